/*
 * Tells the user in words that the port failed to open or was lost. report answers the session's
 * portFailed with a line on standard error and, for a failure not just shown, the notice beside
 * the panel; follow answers changed by closing the notice once the port is open, or by refreshing
 * its words. Both take the words from the session's state through textFor and lineFor.
 * m_lastFailure holds back repeats until a port opens. The notice deletes itself when closed, so
 * its labels may be touched only while m_window is not null.
 */
#include "ui/port_notice.hpp"

#include "platform/serial_ports.hpp"
#include "platform/tcp_port.hpp"
#include "ui/accessibility.hpp"
#include "ui/layout.hpp"
#include "ui/panel_menu.hpp"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace ui {
namespace {

// The narrowest the notice's words and the notice itself become, so that it
// stands beside the panel on a screen of 1280 by 800.
constexpr int kNarrowestText = 220;
// Leaves 100 pixels beside the narrowest text for the form's field names and the margins.
constexpr int kNarrowestNotice = 320;

using platform::PortCause;

// A path as the user can read it in one line: as it is when it holds only
// printable characters, otherwise quoted with its control characters escaped.
QString printable(const QString &path)
{
    // An empty path does not count as plain: it comes out as '' instead of leaving a gap in the
    // sentence.
    bool plain = !path.isEmpty();
    // A space, a quote and a backslash are printable but would blur where the path ends or what is
    // an escape, so they call for quotes too: my port becomes 'my port'.
    for (const QChar c : path)
        plain = plain && c.isPrint() && c != QLatin1Char(' ') && c != QLatin1Char('\'') && c != QLatin1Char('\\');
    if (plain)
        return path;
    QString quoted = QStringLiteral("'");
    for (const QChar c : path) {
        if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            quoted += QStringLiteral("\\t");
        else if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + c;
        else if (!c.isPrint() && c != QLatin1Char(' '))
            quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('\'');
}

// A udev rule that gives the device to the serial ports' group: by the
// adapter's USB ids where udev knows them, else by the device's own name
// (never a link's, which udev does not match).
QString udev_rule(const platform::PortFailure &failure)
{
    // Without a name from udev the last part of the path has to do: /dev/ttyUSB0 gives ttyUSB0.
    const QString kernel_name = failure.kernel_name.isEmpty() ? QFileInfo(failure.device).fileName() : failure.kernel_name;
    // The ids come as vendor:product, so 1a2b:3c4d is split into idVendor 1a2b and idProduct 3c4d.
    // ATTRS also looks at the parent devices, which is needed because the ids belong to the USB
    // adapter and not to its tty. They are preferred since they stay the same when the adapter is
    // replugged, while a kernel name such as ttyUSB0 may become ttyUSB1.
    const QString match = failure.usb_ids.isEmpty()
                              ? QStringLiteral("KERNEL==\"%1\"").arg(kernel_name)
                              : QStringLiteral("ATTRS{idVendor}==\"%1\", ATTRS{idProduct}==\"%2\"")
                                    .arg(failure.usb_ids.section(QLatin1Char(':'), 0, 0),
                                         failure.usb_ids.section(QLatin1Char(':'), 1, 1));
    // The tty subsystem is named so that the rule leaves the adapter's other device nodes alone.
    // Mode 0660 lets the owner and the group read and write, and nobody else.
    return QStringLiteral("SUBSYSTEM==\"tty\", %1, GROUP=\"%2\", MODE=\"0660\"").arg(match, platform::serial_ports_group());
}

} // namespace

PortNotice::PortNotice(QWidget &panel, session::Session &session, PanelMenu &menu)
    : QObject(&panel), m_panel(panel), m_session(session), m_menu(menu)
{
    // Both handlers read the session's state, so the session has to have stored the failure before
    // it signals.
    connect(&session, &session::Session::portFailed, this, &PortNotice::report);
    connect(&session, &session::Session::changed, this, [this] { follow(m_session.state()); });
}

PortNotice::~PortNotice()
{
    // The notice is a child of the panel, and its button calls back into this object, so it must
    // not stay behind. Where it was closed or never made the pointer is null and nothing happens.
    delete m_window;
}

QDialog *PortNotice::window() const { return m_window; }

// Works from the state alone and changes nothing, so it can be called again whenever the state
// changes. The title and heading depend on whether an open connection was lost and whether it was
// a network one; the reason and remedy depend on the cause.
PortNotice::Text PortNotice::textFor(const session::State &state)
{
    const platform::PortFailure &failure = state.port_failure;
    const bool network = platform::is_network_port(state.port);
    const bool lost = platform::is_loss(failure.cause);
    Text text;
    // The port as it was chosen, while lineFor names the device in the failure, with its control
    // characters escaped.
    text.device = state.port;
    if (lost) {
        text.title = network ? tr("Kinewipe: the connection to the serial server was lost")
                             : tr("Kinewipe: the serial port was lost");
        text.heading = tr("Kinewipe lost the connection to the unit.");
    } else if (network) {
        text.title = tr("Kinewipe: cannot connect to the serial server");
        text.heading = tr("Kinewipe cannot reach the unit: the connection to the serial server could not be made.");
    } else {
        text.title = tr("Kinewipe: cannot open the serial port");
        text.heading = tr("Kinewipe cannot reach the unit: the serial port did not open.");
    }
    // Matters only to the causes that break an open connection: a run may then be waiting for the
    // unit, and it has to be ended with STOP! before スタンバイ. For the causes that keep a port from
    // opening the remedy is the same either way.
    const bool running = state.running;
    // There is no default, so that a compiler can warn when a new cause is added without words for
    // it.
    switch (failure.cause) {
    case PortCause::no_such_device:
        text.reason = tr("There is no such device: the adapter is not plugged in, or the unit is on another port.");
        text.remedy = tr("Plug in the adapter and press スタンバイ, or choose the port the unit is on.");
        break;
    case PortCause::not_a_terminal:
        text.reason = tr("It is a device, but not a serial port.");
        text.remedy = tr("Choose the serial port the unit is on.");
        break;
    case PortCause::folder:
        text.reason = tr("It is a folder, not a serial device.");
        text.remedy = tr("Choose the serial port the unit is on.");
        break;
    case PortCause::regular_file:
        text.reason = tr("It is a regular file, not a serial device.");
        text.remedy = tr("Choose the serial port the unit is on.");
        break;
    case PortCause::own_terminal:
        text.reason = tr("It is a terminal of this computer's own (the one this program runs in, the console), not a serial port.");
        text.remedy = tr("Choose the serial port the unit is on.");
        break;
    case PortCause::busy:
        text.reason = tr("The device is busy: another program holds it.");
        text.remedy = tr("Close that program, then press スタンバイ.");
        break;
    case PortCause::permission_denied:
        text.reason = tr("Permission denied: this user may not open the device.");
        // Where the device belongs to root's group, the usual advice would put the user into that
        // group. The remedy is then a udev rule that moves the device to the serial ports' group,
        // and the user joins that one. Otherwise joining the group the device already has is
        // enough.
        text.remedy = failure.roots_group
                          ? tr("Only root can open it, as it belongs to root's group. A udev rule such as `%1` in "
                               "/etc/udev/rules.d/60-kinewipe.rules gives it to the serial ports' usual group '%2'; "
                               "then replug the adapter, run `sudo usermod -aG %2 $USER` and log in again.")
                                .arg(udev_rule(failure), platform::serial_ports_group())
                          : tr("Add your user to the group '%1' with `sudo usermod -aG %1 $USER`, then log in again.")
                                .arg(failure.group);
        break;
    case PortCause::host_not_found:
        text.reason = tr("There is no such host, or the address is not written as tcp://HOST:PORT or rfc2217://HOST:PORT.");
        text.remedy = tr("Check the address and press スタンバイ, or choose another port.");
        break;
    case PortCause::connection_refused:
        text.reason = tr("The server refused the connection: nothing listens on that port.");
        text.remedy = tr("Start the serial server or check the port number, then press スタンバイ.");
        break;
    case PortCause::timed_out:
        text.reason = tr("The server did not answer: the connection could not be made in time.");
        text.remedy = tr("Check that the server is on and the network reaches it, then press スタンバイ.");
        break;
    case PortCause::unplugged:
        text.reason = tr("The connection was lost: the adapter was unplugged, or the device hung up.");
        text.remedy = running
                          ? tr("Plug the adapter back in, press STOP! to end the waiting run, then スタンバイ; or choose another port.")
                          : tr("Plug the adapter back in and press スタンバイ, or choose another port.");
        break;
    case PortCause::closed_by_far_end:
        text.reason = network ? tr("The connection was lost: the server closed it, or the network broke.")
                              : tr("The connection was lost: the far end closed the line.");
        text.remedy = running ? tr("Press STOP! to end the waiting run, then スタンバイ to connect again; or choose another port.")
                              : tr("Press スタンバイ to connect again, or choose another port.");
        break;
    case PortCause::protocol_failure:
        text.reason = tr("The server does not speak Telnet as RFC 2217 asks: it keeps negotiating instead of passing data.");
        text.remedy = running ? tr("Press STOP! to end the waiting run. Check that the server's port is an RFC 2217 "
                                   "(Telnet) one, or use tcp:// for a raw one; then press スタンバイ.")
                              : tr("Check that the server's port is an RFC 2217 (Telnet) one, or use tcp:// for a raw "
                                   "one; then press スタンバイ.");
        break;
    // Leaves the reason and remedy empty; follow does not refresh the notice for it.
    case PortCause::none: break;
    }
    return text;
}

// Says in one line what the notice says in several fields. It serves both standard error and the
// notice's details, so the two agree when they come from the same state.
QString PortNotice::lineFor(const session::State &state)
{
    const platform::PortFailure &failure = state.port_failure;
    const QString device = printable(failure.device);
    const bool network = platform::is_network_port(state.port);
    const QString list = tr("kinewipe --list-ports shows the serial ports");
    // Chosen from four by whether a run has to be stopped first and whether one connects or opens.
    // A network port that is lost during a run gives "press STOP!, then スタンバイ to connect again".
    const QString again = state.running ? (network ? tr("press STOP!, then スタンバイ to connect again")
                                                   : tr("press STOP!, then スタンバイ to open it again"))
                                        : (network ? tr("press スタンバイ to connect again")
                                                   : tr("press スタンバイ to open it again"));
    switch (failure.cause) {
    case PortCause::no_such_device:
        // Both values go in with one call of arg. Chained calls would search the device's name for
        // placeholders as well, and a path containing %2 would be torn apart.
        return tr("cannot open %1: no such device (%2; choose one with --port)").arg(device, list);
    case PortCause::not_a_terminal:
        return tr("%1 is a device but not a serial port; not opening it (%2)").arg(device, list);
    case PortCause::folder:
        return tr("%1 is a folder, not a serial device; not opening it (%2)").arg(device, list);
    case PortCause::regular_file:
        return tr("%1 is a regular file, not a serial device; not opening it (%2)").arg(device, list);
    case PortCause::own_terminal:
        return tr("%1 is a terminal of this computer's own (the one this program runs in, the console), not a serial "
                  "port; not opening it (%2)")
            .arg(device, list);
    case PortCause::busy:
        return tr("cannot open %1: the device is busy (another program holds it; close that program, then press スタンバイ)")
            .arg(device);
    case PortCause::permission_denied:
        // Takes the remedy from the notice, so that the choice between the udev rule and the group
        // is made in one place.
        return tr("cannot open %1: permission denied. %2").arg(device, textFor(state).remedy);
    case PortCause::host_not_found:
        return tr("cannot connect to %1: no such host, or no address of the form tcp://HOST:PORT or "
                  "rfc2217://HOST:PORT; %2")
            .arg(device, again);
    case PortCause::connection_refused:
        return tr("cannot connect to %1: the connection was refused (does a serial server listen on that port?); %2")
            .arg(device, again);
    case PortCause::timed_out:
        return tr("cannot connect to %1: no answer (is the server on, and does the network reach it?); %2").arg(device, again);
    case PortCause::unplugged:
        return tr("lost the connection to %1 (unplugged, or the device hung up); %2").arg(device, again);
    case PortCause::closed_by_far_end:
        return network ? tr("lost the connection to %1 (the server closed it, or the network broke); %2").arg(device, again)
                       : tr("lost the connection to %1 (the far end closed the line); %2").arg(device, again);
    case PortCause::protocol_failure:
        return tr("lost the connection to %1 (the server keeps negotiating Telnet options instead of passing data: "
                  "is it an RFC 2217 port?); %2")
            .arg(device, again);
    case PortCause::none: break;
    }
    // Reached for no failure, and gives an empty line.
    return {};
}

// Every failure is a line on standard error; a new one is a notice too.
void PortNotice::report(const platform::PortFailure &failure)
{
    // The words come from the state, which also knows the port chosen and whether a run is on; the
    // argument serves only to tell one failure from another.
    const session::State &state = m_session.state();
    // The converted bytes are a temporary that lives to the end of this statement, long enough for
    // fprintf. Local 8-bit is the encoding a terminal expects.
    std::fprintf(stderr, "kinewipe: %s\n", lineFor(state).toLocal8Bit().constData());
    std::fflush(stderr);
    // The same device failing the same way is no new failure, even where the
    // words change (a lost port once its run is over).
    const QString key = QStringLiteral("%1\n%2").arg(state.port).arg(int(failure.cause));
    // This also keeps a notice closed by the user from coming back each time the same attempt
    // fails.
    if (key == m_lastFailure)
        return;
    m_lastFailure = key;
    showNotice(state);
}

void PortNotice::follow(const session::State &state)
{
    if (state.port_state == session::PortState::open) {
        // Once a port has opened, the same failure later on is news again and gets its notice.
        m_lastFailure.clear();
        if (m_window)
            m_window->close(); // the problem is gone
        return;
    }
    // Refreshes only a notice on show and opens none. When a run ends after a loss, for example,
    // the remedy no longer asks for STOP!. With no failure in the state the words stay as they
    // were, rather than going blank.
    if (state.port_failure.cause != PortCause::none && m_window && m_window->isVisible())
        fill(state);
}

void PortNotice::showNotice(const session::State &state)
{
    // Null on the first failure and again after the notice was closed and deleted. A notice that
    // still exists keeps its widgets and only gets new words.
    if (!m_window) {
        m_window = new QDialog(&m_panel, Qt::Dialog);
        m_window->setObjectName(QStringLiteral("port_notice"));
        // Read out as it comes up: it takes no focus that would tell it.
        accessibility::make_alert(m_window);
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        m_window->setWindowModality(Qt::NonModal);
        // The panel keeps the keyboard: the operator's next step stays where it was.
        m_window->setAttribute(Qt::WA_ShowWithoutActivating);
        m_heading = new QLabel(m_window);
        m_heading->setObjectName(QStringLiteral("heading"));
        m_heading->setWordWrap(true); // the notice may have to be narrow to stand beside the panel
        QFont bold = m_heading->font();
        bold.setBold(true);
        m_heading->setFont(bold);
        // Makes the four value labels alike. Their text can be selected with the mouse, so that a
        // path or a command can be copied out.
        const auto wrapped = [this](const char *name) {
            auto *label = new QLabel(m_window);
            label->setObjectName(QString::fromLatin1(name));
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // A wrapping label can be squeezed until it holds hardly a word per line; this sets
            // the limit.
            label->setMinimumWidth(kNarrowestText);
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
        // The action role leaves the notice open when the button is pressed, so the reason can
        // still be read while a port is chosen.
        m_choose = buttons->addButton(tr("Choose a port…"), QDialogButtonBox::ActionRole);
        m_choose->setObjectName(QStringLiteral("choose_port"));
        // The Close button has the reject role, so its click arrives as rejected.
        connect(buttons, &QDialogButtonBox::rejected, m_window, &QDialog::close);
        connect(m_choose, &QPushButton::clicked, this, [this] {
            // The point below the button's left edge, in screen coordinates, so that the menu
            // drops down from the button.
            m_menu.popupPorts(m_choose->mapToGlobal(QPoint(0, m_choose->height())));
        });
        auto *layout = new QVBoxLayout(m_window);
        layout->addWidget(m_heading);
        layout->addLayout(form);
        layout->addWidget(buttons);
    }
    // The words go in before the notice is placed, because the size it needs depends on them.
    fill(state);
    // A notice already on show is not placed again, so it stays where the user may have moved it.
    if (!m_window->isVisible()) {
        // Beside the panel on its screen, narrower where that is what lets
        // it stand there; again once a window manager has framed it.
        layout::fit_beside(m_window, &m_panel, kNarrowestNotice);
        // The panel keeps the keyboard also where the platform activates a
        // new window regardless, and at start-up, before anything is active.
        const bool panel_keeps_keyboard = m_panel.isActiveWindow() || !QApplication::activeWindow();
        // Which window is active was read before this line, since showing the notice may change
        // the answer.
        m_window->show();
        // Where another of the program's windows had the keyboard, such as a dialog being typed
        // in, the panel does not take it away.
        if (panel_keeps_keyboard && m_panel.isVisible())
            m_panel.activateWindow();
    }
    // Brings the notice to the front, also when it was already open behind another window, without
    // asking for the keyboard.
    m_window->raise();
    // Comes after fill, so that the description read out is that of this failure and not of the
    // one before.
    accessibility::announce(m_window);
    Q_EMIT shown();
}

// Needs the notice to exist, as it writes straight to the labels; showNotice makes it first, and
// follow tests for it.
void PortNotice::fill(const session::State &state)
{
    const Text text = textFor(state);
    m_window->setWindowTitle(text.title);
    m_heading->setText(text.heading);
    m_device->setText(text.device);
    m_reason->setText(text.reason);
    m_remedy->setText(text.remedy);
    // The same wording as on standard error, so that what the user reads here can be matched with
    // the terminal's output.
    m_details->setText(lineFor(state));
    // What a screen reader reads out with the title when the notice comes.
    m_window->setAccessibleDescription(QStringList {text.heading, text.reason, text.remedy}.join(u' '));
}

} // namespace ui
