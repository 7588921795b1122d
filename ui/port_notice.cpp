#include "ui/port_notice.hpp"

#include "platform/serial_ports.hpp"
#include "ui/panel_menu.hpp"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {
namespace {

bool is_failure(session::PortState state)
{
    switch (state) {
    case session::PortState::missing:
    case session::PortState::denied:
    case session::PortState::busy:
    case session::PortState::lost: return true;
    case session::PortState::open:
    case session::PortState::closed: break;
    }
    return false;
}

QString sentence(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// Beside the panel rather than over it: of the places above, below, left and
// right of the panel's frame, kept on the screen, the one that covers least
// of it.
QPoint place_beside(const QWidget &panel, QSize notice)
{
    const QRect frame = panel.frameGeometry();
    const QRect area = panel.screen() ? panel.screen()->availableGeometry() : frame;
    constexpr int kGap = 8;
    const QPoint centred(frame.center().x() - notice.width() / 2, frame.center().y() - notice.height() / 2);
    const QPoint candidates[] = {
        {centred.x(), frame.bottom() + kGap},
        {centred.x(), frame.top() - kGap - notice.height()},
        {frame.right() + kGap, centred.y()},
        {frame.left() - kGap - notice.width(), centred.y()},
    };
    QPoint best;
    qint64 least = -1;
    for (QPoint at : candidates) {
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - notice.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - notice.height())));
        const QRect covered = QRect(at, notice).intersected(frame);
        const qint64 overlap = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (least < 0 || overlap < least) {
            least = overlap;
            best = at;
        }
    }
    return best;
}

} // namespace

PortNotice::PortNotice(QWidget &panel, session::Session &session, PanelMenu &menu)
    : QObject(&panel), m_panel(panel), m_session(session), m_menu(menu)
{
    connect(&session, &session::Session::changed, this, [this] { follow(m_session.state()); });
}

PortNotice::~PortNotice()
{
    delete m_window;
}

QDialog *PortNotice::window() const { return m_window; }

PortNotice::Text PortNotice::textFor(const session::State &state)
{
    const QString device = state.port;
    Text text;
    text.device = device;
    text.title = state.port_state == session::PortState::lost ? tr("Kinewipe: the serial port was lost")
                                                              : tr("Kinewipe: cannot open the serial port");
    switch (state.port_state) {
    case session::PortState::missing: {
        const QFileInfo file(device);
        if (!file.exists()) {
            text.reason = tr("There is no such device: the adapter is not plugged in, or the unit is on another port.");
            text.remedy = tr("Plug in the adapter and press スタンバイ, or choose the port the unit is on.");
        } else if (file.isDir() || file.isFile()) {
            text.reason = file.isDir() ? tr("It is a folder, not a serial device.")
                                       : tr("It is a regular file, not a serial device.");
            text.remedy = tr("Choose the serial port the unit is on.");
        } else {
            text.reason = tr("The device could not be opened as a serial port.");
            text.remedy = tr("Check the adapter, then press スタンバイ, or choose another port.");
        }
        break;
    }
    case session::PortState::denied:
        text.reason = tr("Permission denied: this user may not open the device.");
        text.remedy = sentence(platform::permission_remedy(device));
        break;
    case session::PortState::busy:
        text.reason = tr("The device is busy: another program holds it.");
        text.remedy = tr("Close that program, then press スタンバイ.");
        break;
    case session::PortState::lost:
        text.reason = tr("The connection was lost: the adapter was unplugged, or the far end hung up.");
        text.remedy = state.running
                          ? tr("Plug the adapter back in, press STOP! to end the waiting run, then スタンバイ; or choose another port.")
                          : tr("Plug the adapter back in and press スタンバイ, or choose another port.");
        break;
    case session::PortState::open:
    case session::PortState::closed: break;
    }
    return text;
}

void PortNotice::follow(const session::State &state)
{
    if (state.port_state == session::PortState::open) {
        m_lastFailure.clear();
        if (m_window)
            m_window->close(); // the problem is gone
        return;
    }
    if (!is_failure(state.port_state))
        return; // closed for a moment inside the standby sequence
    // The same device failing the same way is no new failure, even where the
    // line's wording changes (a lost port once its run is over).
    const QString failure = QStringLiteral("%1\n%2").arg(state.port).arg(int(state.port_state));
    if (failure == m_lastFailure) {
        if (m_window && m_window->isVisible())
            fill(state);
        return;
    }
    m_lastFailure = failure;
    showNotice(state);
}

void PortNotice::showNotice(const session::State &state)
{
    if (!m_window) {
        m_window = new QDialog(&m_panel, Qt::Dialog);
        m_window->setObjectName(QStringLiteral("port_notice"));
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setWindowModality(Qt::NonModal);
        // The panel keeps the keyboard: the operator's next step stays where it was.
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_heading = new QLabel(m_window);
        m_heading->setObjectName(QStringLiteral("heading"));
        QFont bold = m_heading->font();
        bold.setBold(true);
        m_heading->setFont(bold);
        const auto wrapped = [this](const char *name) {
            auto *label = new QLabel(m_window);
            label->setObjectName(QString::fromLatin1(name));
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            label->setMinimumWidth(360);
            return label;
        };
        m_device = wrapped("device");
        m_reason = wrapped("reason");
        m_remedy = wrapped("remedy");
        m_details = wrapped("details");
        QFont small = m_details->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        m_details->setFont(small);

        auto *form = new QFormLayout;
        form->addRow(tr("Device:"), m_device);
        form->addRow(tr("Reason:"), m_reason);
        form->addRow(tr("Remedy:"), m_remedy);
        form->addRow(tr("Details:"), m_details);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, m_window);
        m_choose = buttons->addButton(tr("Choose a port…"), QDialogButtonBox::ActionRole);
        m_choose->setObjectName(QStringLiteral("choose_port"));
        connect(buttons, &QDialogButtonBox::rejected, m_window, &QDialog::close);
        connect(m_choose, &QPushButton::clicked, this, [this] {
            m_menu.popupPorts(m_choose->mapToGlobal(QPoint(0, m_choose->height())));
        });
        auto *layout = new QVBoxLayout(m_window);
        layout->addWidget(m_heading);
        layout->addLayout(form);
        layout->addWidget(buttons);
    }
    fill(state);
    if (!m_window->isVisible()) {
        // The frame is not known yet: allow for a title bar.
        constexpr int kTitleBarGuess = 28;
        m_window->adjustSize();
        m_window->move(place_beside(m_panel, m_window->size() + QSize(0, kTitleBarGuess)));
        // The panel keeps the keyboard also where the platform activates a
        // new window regardless, and at start-up, before anything is active.
        const bool panel_keeps_keyboard = m_panel.isActiveWindow() || !QApplication::activeWindow();
        m_window->show();
        if (panel_keeps_keyboard && m_panel.isVisible())
            m_panel.activateWindow();
    }
    m_window->raise();
    Q_EMIT shown();
}

void PortNotice::fill(const session::State &state)
{
    const Text text = textFor(state);
    m_window->setWindowTitle(text.title);
    m_heading->setText(state.port_state == session::PortState::lost
                           ? tr("Kinewipe lost the connection to the unit.")
                           : tr("Kinewipe cannot reach the unit: the serial port did not open."));
    m_device->setText(text.device);
    m_reason->setText(text.reason);
    m_remedy->setText(text.remedy);
    m_details->setText(state.port_problem);
}

} // namespace ui
