/*
 * Builds the panel's context menu from the session's state each time it is asked for, and carries
 * out the entry chosen. The popup methods call fill, which empties and refills one QMenu, and then
 * show it without waiting. A port from the menu or from the path dialog goes through choose to the
 * session, and its name waits in m_toRemember until rememberOnceOpen, also run on each change of
 * the session, finds it open. The dialogs are made on demand and delete themselves when closed,
 * which sets their QPointer to null.
 */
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

// Follows links, so that a by-id name and the /dev/ttyUSB0 it points to compare as equal. The
// canonical path is empty for anything that is not an existing file, such as a network address or
// an unplugged adapter. The text itself is then kept, or all such names would count as one device.
QString same_device(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

QString about_text()
{
    // The texts go in with one call of arg, so a percent sign inside one of them is not taken for
    // a placeholder. The last text names two Qt versions because the one compiled against and the
    // one loaded at run time can differ.
    return QStringLiteral("<h3>Kinewipe %1</h3><p>%2</p><p>%3</p><p>%4</p>")
        .arg(QStringLiteral(KINEWIPE_VERSION),
             PanelMenu::tr("Motion wipes for the XV-D1000 digital video effects unit over its VISCA serial input."),
             PanelMenu::tr("Kinewipe is free software: you can redistribute it and/or modify it under the terms of the "
                           "GNU General Public License as published by the Free Software Foundation, either version 3 of "
                           "the License, or (at your option) any later version (GPL-3.0-or-later). It comes with "
                           "ABSOLUTELY NO WARRANTY."),
             PanelMenu::tr("Built with Qt %1, running on Qt %2.")
                 .arg(QStringLiteral(QT_VERSION_STR), QString::fromLatin1(qVersion())));
}

} // namespace

// The window is the parent and destroys this object with itself. The session is held by reference
// and has to stay alive for as long as an entry can be used.
PanelMenu::PanelMenu(QWidget &window, session::Session &session)
    : QObject(&window), m_window(window), m_session(session), m_portSource([] { return platform::known_serial_ports(); })
{
    connect(&session, &session::Session::changed, this, &PanelMenu::rememberOnceOpen);
}

PanelMenu::~PanelMenu()
{
    // These belong to the window, not to this object, so they would stay behind if it went first.
    // Deleting a null pointer does nothing, which covers those not made, already closed or already
    // destroyed by the window.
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

void PanelMenu::popupFromKeyboard(const QPoint &global)
{
    fill(false);
    m_menu->popup(global);
    // The section heading that addPorts puts first is a separator and is passed over, so the
    // active entry is the first one that Enter can trigger.
    for (QAction *action : m_menu->actions()) {
        if (!action->isSeparator() && action->isEnabled() && action->isVisible()) {
            m_menu->setActiveAction(action);
            break;
        }
    }
}

void PanelMenu::popupPorts(const QPoint &global)
{
    fill(true);
    m_menu->popup(global);
}

// clear deletes the actions made for the menu, so no pointer to an action may be kept from one
// fill to the next. With ports_only it stops after "Other…".
void PanelMenu::fill(bool ports_only)
{
    if (!m_menu)
        m_menu = new QMenu(&m_window);
    m_menu->clear();
    addPorts();
    if (ports_only)
        return;
    // An empty std::function throws when called, so the entry is offered only where there is
    // something to call.
    if (m_builtIn && m_builtIn->showPicture)
        m_menu->addAction(tr("The virtual unit's picture"), this, [this] { m_builtIn->showPicture(); });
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
    // The reason is also the switch: an empty text means that rehearsal can be switched now.
    const QString why = m_session.rehearsalRefusal();
    QString text = tr("Rehearsal on the virtual unit (R)");
    if (!why.isEmpty())
        text += QStringLiteral("  —  ") + why;
    QAction *action = m_menu->addAction(text);
    action->setObjectName(QStringLiteral("rehearsal"));
    action->setCheckable(true);
    action->setChecked(now.rehearsal);
    action->setEnabled(why.isEmpty());
    // Qt flips the tick on the click, but this signal only asks for the change. The next fill
    // reads the tick from the session again, so a request that came to nothing leaves no false
    // tick.
    connect(action, &QAction::triggered, this, &PanelMenu::rehearsalToggled);
}

void PanelMenu::addPorts()
{
    const QString in_use = m_session.state().port;
    const QString in_use_device = same_device(in_use);
    m_menu->addSection(tr("Serial port"));
    bool ticked = false;
    // The built-in unit first: the way back to it whatever was chosen since.
    if (m_builtIn && !m_builtIn->device.isEmpty()) {
        const bool current = same_device(m_builtIn->device) == in_use_device;
        addPort(tr("Built-in virtual unit  —  %1").arg(m_builtIn->device), m_builtIn->device, current);
        ticked = current;
    }
    for (const platform::KnownPort &port : m_portSource()) {
        QString text = port.path;
        if (!port.description.isEmpty())
            text += QStringLiteral("  —  ") + port.description;
        else if (port.device != port.path)
            text += QStringLiteral("  —  ") + port.device;
        // Compared by name and then by device, and only while nothing is ticked, so that one entry
        // at most carries the tick. With /dev/ttyUSB0 in use, a by-id entry whose device is
        // /dev/ttyUSB0 is ticked by the second test.
        const bool current = !ticked && (port.path == in_use || port.device == in_use_device);
        addPort(text, port.path, current);
        ticked = ticked || current;
    }
    // A port in use that the system does not list (a path typed under
    // "Other…", a pseudo-terminal) is shown too, so that the tick says which.
    if (!ticked && !in_use.isEmpty())
        addPort(in_use, in_use, true);
    m_menu->addAction(tr("Other…"), this, &PanelMenu::askForOtherPort);
}

void PanelMenu::addPort(const QString &text, const QString &port, bool ticked)
{
    QAction *action = m_menu->addAction(text);
    action->setCheckable(true);
    action->setChecked(ticked);
    // The name is captured by value, as the action is triggered long after the caller's string has
    // gone.
    connect(action, &QAction::triggered, this, [this, port] { choose(port); });
}

void PanelMenu::choose(const QString &port)
{
    // A name that cannot be a port is dropped without a word; the path dialog gives the reason
    // before it comes to this.
    if (!port_name_problem(port).isEmpty())
        return;
    // The old name goes first, so that a change signalled during choosePort finds nothing to save.
    m_toRemember.clear();
    m_session.choosePort(port); // runs the standby sequence on it
    // A try-out on the built-in unit leaves the user's settings alone.
    m_toRemember = m_builtIn ? QString() : port;
    // A port that opened inside choosePort signalled while m_toRemember was still empty, so it is
    // looked at once more here. If yet another port was chosen meanwhile, this call drops the
    // name.
    rememberOnceOpen();
}

// A port is remembered only once it has opened: one that never did would be
// tried again at every start.
void PanelMenu::rememberOnceOpen()
{
    if (m_toRemember.isEmpty())
        return;
    const session::State &now = m_session.state();
    if (now.port != m_toRemember) {
        m_toRemember.clear(); // another port was chosen since
        return;
    }
    // In any other state the name stays and waits for the next change. It is cleared only after it
    // has been passed on, as clearing it first would save an empty name.
    if (now.port_state == session::PortState::open) {
        remember_port(m_toRemember);
        m_toRemember.clear();
    }
}

void PanelMenu::askForOtherPort()
{
    if (!m_other) {
        m_other = new QInputDialog(&m_window, Qt::Dialog);
        m_other->setObjectName(QStringLiteral("other_port"));
        m_other->setWindowTitle(tr("Kinewipe: serial port"));
        m_other->setInputMode(QInputDialog::TextInput);
        m_other->setOkButtonText(tr("Use this port"));
        m_other->setCancelButtonText(tr("Cancel"));
        m_other->setWindowModality(Qt::NonModal);
        m_other->setAttribute(Qt::WA_DeleteOnClose);
        // A name that cannot be a port is not taken: the dialog says why.
        const auto check = [this](const QString &text) {
            const QString problem = port_name_problem(text.trimmed());
            const QString prompt = tr("The serial device the unit is on, for example /dev/ttyUSB0:");
            m_other->setLabelText(problem.isEmpty() ? prompt : prompt + u'\n' + problem);
            // QInputDialog gives no access to its buttons, so the button box is looked up among
            // its children.
            if (auto *buttons = m_other->findChild<QDialogButtonBox *>())
                buttons->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
        };
        connect(m_other, &QInputDialog::textValueChanged, this, check);
        connect(m_other, &QInputDialog::textValueSelected, this,
                [this](const QString &text) { choose(text.trimmed()); });
        m_other->setTextValue(m_session.state().port);
        // Called by hand, because setting a text equal to the present one signals nothing: with no
        // port in use the field stays empty, and the prompt would be missing.
        check(m_other->textValue());
    } else {
        // A dialog still open is used again. What was typed gives way to the port in use, and the
        // check follows from the change of text.
        m_other->setTextValue(m_session.state().port);
    }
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
            // Asked again at the click, so that this does not rest on the button having been
            // disabled in time.
            if (!m_session.state().running)
                QMessageBox::aboutQt(m_about, tr("About Qt"));
        });
        const auto follow_run = [this, about_qt] { about_qt->setEnabled(!m_session.state().running); };
        // With the button as the context, the connection ends when the About window is deleted.
        connect(&m_session, &session::Session::changed, about_qt, follow_run);
        // The signal tells only of later changes; a window opened during a run has to start with
        // the button disabled.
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
