#include "ui/panel_menu.hpp"

#include "session/session.hpp"
#include "ui/language_menu.hpp"
#include "ui/port_settings.hpp"
#include "version.hpp"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace ui {
namespace {

QString same_device(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

QString about_text()
{
    return QStringLiteral(
               "<h3>Kinewipe %1</h3>"
               "<p>Motion wipes for the XV-D1000 digital video effects unit over its VISCA serial input.</p>"
               "<p>Kinewipe is free software: you can redistribute it and/or modify it under the terms of the "
               "GNU General Public License as published by the Free Software Foundation, either version 3 of "
               "the License, or (at your option) any later version (GPL-3.0-or-later). It comes with "
               "ABSOLUTELY NO WARRANTY.</p>"
               "<p>Built with Qt %2, running on Qt %3.</p>")
        .arg(QStringLiteral(KINEWIPE_VERSION), QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion()));
}

} // namespace

PanelMenu::PanelMenu(QWidget &window, session::Session &session)
    : QObject(&window), m_window(window), m_session(session), m_portSource([] { return platform::known_serial_ports(); })
{
}

PanelMenu::~PanelMenu()
{
    delete m_menu;
    delete m_other;
    delete m_about;
}

QMenu *PanelMenu::menu() const { return m_menu; }
QInputDialog *PanelMenu::otherPortDialog() const { return m_other; }
QDialog *PanelMenu::aboutBox() const { return m_about; }

void PanelMenu::popup(const QPoint &global)
{
    fill(false);
    m_menu->popup(global);
}

void PanelMenu::popupPorts(const QPoint &global)
{
    fill(true);
    m_menu->popup(global);
}

void PanelMenu::fill(bool ports_only)
{
    if (!m_menu)
        m_menu = new QMenu(&m_window);
    m_menu->clear();
    addPorts();
    if (ports_only)
        return;
    m_menu->addSeparator();
    add_language_entries(m_menu);
    m_menu->addSeparator();
    m_menu->addAction(tr("Cue list…"), this, &PanelMenu::cueListRequested);
    addRehearsal();
    m_menu->addAction(tr("About Kinewipe…"), this, &PanelMenu::showAbout);
}

// Shown only where there is a rehearsal unit.
void PanelMenu::addRehearsal()
{
    const session::State &now = m_session.state();
    if (now.rehearsal_port.isEmpty())
        return;
    const QString why = m_session.rehearsalRefusal();
    QString text = tr("Rehearsal on the virtual unit (R)");
    if (!why.isEmpty())
        text += QStringLiteral("  —  ") + why;
    QAction *action = m_menu->addAction(text);
    action->setObjectName(QStringLiteral("rehearsal"));
    action->setCheckable(true);
    action->setChecked(now.rehearsal);
    action->setEnabled(why.isEmpty());
    connect(action, &QAction::triggered, this, &PanelMenu::rehearsalToggled);
}

void PanelMenu::addPorts()
{
    const QString in_use = m_session.state().port;
    const QString in_use_device = same_device(in_use);
    m_menu->addSection(tr("Serial port"));
    bool ticked = false;
    for (const platform::KnownPort &port : m_portSource()) {
        QString text = port.path;
        if (!port.description.isEmpty())
            text += QStringLiteral("  —  ") + port.description;
        else if (port.device != port.path)
            text += QStringLiteral("  —  ") + port.device;
        QAction *action = m_menu->addAction(text);
        action->setCheckable(true);
        const bool current = !ticked && (port.path == in_use || port.device == in_use_device);
        action->setChecked(current);
        ticked = ticked || current;
        connect(action, &QAction::triggered, this, [this, path = port.path] { choose(path); });
    }
    // A port in use that the system does not list (a path typed under
    // "Other…", a pseudo-terminal) is shown too, so that the tick says which.
    if (!ticked && !in_use.isEmpty()) {
        QAction *action = m_menu->addAction(in_use);
        action->setCheckable(true);
        action->setChecked(true);
        connect(action, &QAction::triggered, this, [this, in_use] { choose(in_use); });
    }
    m_menu->addAction(tr("Other…"), this, &PanelMenu::askForOtherPort);
}

void PanelMenu::choose(const QString &port)
{
    if (port.isEmpty())
        return;
    remember_port(port);
    m_session.choosePort(port);
}

void PanelMenu::askForOtherPort()
{
    if (!m_other) {
        m_other = new QInputDialog(&m_window, Qt::Dialog);
        m_other->setWindowTitle(tr("Kinewipe: serial port"));
        m_other->setLabelText(tr("The serial device the unit is on, for example /dev/ttyUSB0:"));
        m_other->setInputMode(QInputDialog::TextInput);
        m_other->setWindowModality(Qt::NonModal);
        m_other->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_other, &QInputDialog::textValueSelected, this,
                [this](const QString &text) { choose(text.trimmed()); });
    }
    m_other->setTextValue(m_session.state().port);
    m_other->show();
    m_other->raise();
    m_other->activateWindow();
}

void PanelMenu::showAbout()
{
    if (!m_about) {
        m_about = new QDialog(&m_window, Qt::Dialog);
        m_about->setWindowTitle(tr("About Kinewipe"));
        m_about->setAttribute(Qt::WA_DeleteOnClose);
        auto *icon = new QLabel(m_about);
        icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
        auto *text = new QLabel(about_text(), m_about);
        text->setObjectName(QStringLiteral("about_text"));
        text->setWordWrap(true);
        text->setTextFormat(Qt::RichText);
        text->setMinimumWidth(360);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_about);
        QPushButton *about_qt = buttons->addButton(tr("About Qt"), QDialogButtonBox::ActionRole);
        about_qt->setObjectName(QStringLiteral("about_qt"));
        connect(buttons, &QDialogButtonBox::rejected, m_about, &QDialog::close);
        // Qt's own box waits in an event loop of its own, which would hold up
        // a run underneath: it is offered only while no run is on the stack.
        connect(about_qt, &QPushButton::clicked, this, [this] {
            if (!m_session.state().running)
                QMessageBox::aboutQt(m_about, tr("About Qt"));
        });
        const auto follow_run = [this, about_qt] { about_qt->setEnabled(!m_session.state().running); };
        connect(&m_session, &session::Session::changed, about_qt, follow_run);
        follow_run();
        auto *layout = new QGridLayout(m_about);
        layout->addWidget(icon, 0, 0, Qt::AlignTop);
        layout->addWidget(text, 0, 1);
        layout->addWidget(buttons, 1, 0, 1, 2);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

} // namespace ui
