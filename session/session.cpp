#include "session/session.hpp"

#include "platform/serial_driver.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "unit/catalogue.hpp"
#include "unit/operations.hpp"

#include <cstdio>

namespace session {
namespace {

// The comm port name the serial link opens; which device it stands for is the
// driver's business (the command line or choosePort may point it elsewhere).
const QString kPortName = QStringLiteral("COM1");

constexpr int kFirstMotion = 1;
constexpr int kLastMotion = 22;
constexpr int kStartUpMotion = 8;

Session *g_listening = nullptr; // the session told about a lost device

void say(const QString &line)
{
    std::fprintf(stderr, "kinewipe: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

template <typename Values>
auto &field_of(Values &values, Scroll which)
{
    switch (which) {
    case Scroll::random_size: return values.random_size;
    case Scroll::system_duration: return values.system_duration;
    case Scroll::random_hold: return values.random_hold;
    case Scroll::rotation_size: return values.rotation_size;
    case Scroll::rotation_shape: break;
    }
    return values.rotation_shape;
}

PortState state_of_failure(std::int16_t code)
{
    switch (code) {
    case platform::IE_OPEN: return PortState::busy;
    case platform::IE_ACCESS: return PortState::denied;
    default: return PortState::missing; // no such device, or none that is a serial port
    }
}

} // namespace

int scroll_value(const motion::ScrollValues &values, Scroll which)
{
    return field_of(values, which);
}

std::pair<int, int> scroll_range(Scroll which)
{
    switch (which) {
    case Scroll::random_size: return {5, 100};
    case Scroll::system_duration: return {1, 8};
    case Scroll::random_hold: return {1, 6};
    case Scroll::rotation_size: return {5, 100};
    case Scroll::rotation_shape: break;
    }
    return {1, 20};
}

Session::Session(QObject *parent) : Session(State {}, parent)
{
    m_state.pattern_enabled = true; // as the panel is laid out
}

Session::Session(const State &initial, QObject *parent) : QObject(parent), m_state(initial)
{
    m_state.port = platform::device_for(kPortName);
    g_listening = this;
    platform::set_loss_listener([](const QString &path) {
        if (g_listening)
            g_listening->portLost(path);
    });
}

// The port goes with the session that opened it, so that its loss is never
// told to a session that comes after.
Session::~Session()
{
    if (m_state.port_state == PortState::open || m_state.port_state == PortState::lost)
        serial::close_port();
    if (g_listening == this) {
        g_listening = nullptr;
        platform::set_loss_listener({});
    }
}

const State &Session::state() const { return m_state; }

void Session::notify() { Q_EMIT changed(); }

void Session::setEnabled(Control which, bool enabled)
{
    bool &flag = which == Control::standby ? m_state.standby_enabled
                 : which == Control::start ? m_state.start_enabled
                                           : m_state.pattern_enabled;
    flag = enabled;
    Q_EMIT controlEnabled(which, enabled);
    notify();
}

void Session::setOutput(Output output)
{
    m_state.output = output;
    Q_EMIT outputChanged(output);
    notify();
}

void Session::setBlinking(bool on)
{
    m_state.blinking = on;
    Q_EMIT blinkingChanged(on);
    notify();
}

void Session::setStandbyNext(bool standby)
{
    m_state.standby_next = standby;
    notify();
}

bool Session::standby()
{
    if (!m_state.standby_enabled)
        return false;
    runStandby();
    return true;
}

// Reopens the port, sends the inputs and the unit's start-up packets without
// waiting for any reply, and makes start the next step.
void Session::runStandby()
{
    setEnabled(Control::standby, false);
    setEnabled(Control::start, false);
    serial::drain_input();
    closePort();
    setStandbyNext(false);
    serial::stop_flag = 1; // from here on no reply wait blocks
    openPort();           // a port that cannot be opened loses the commands, nothing more

    if (m_state.line_a_no >= 1 && m_state.line_a_no <= 3)
        sendInputs(Row::a, m_state.line_a_no);
    if (m_state.line_b_no >= 1 && m_state.line_b_no <= 3)
        sendInputs(Row::b, m_state.line_b_no);
    setOutput(Output::a);

    for (const auto text : unit::catalogue::standby_start_up)
        serial::send_hex(text);
    serial::drain_input();
    unit::select_pattern(0);
    unit::set_level(255);
    serial::read_reply(unit::catalogue::reply_bytes);
    unit::select_pattern(15);
    unit::set_modifier(0);
    unit::set_position(0, 0);
    serial::read_reply(unit::catalogue::reply_bytes);
    unit::select_pattern(0);
    serial::read_reply(unit::catalogue::reply_bytes);
    unit::set_mode_a(0);
    unit::set_mode_b(0);
    unit::send_code_40();

    setEnabled(Control::start, true);
    setEnabled(Control::standby, true);
    if (!m_state.loading)
        Q_EMIT focusNextStep();
}

bool Session::chooseLine(Row row, int n)
{
    if (n < 1 || n > 3)
        return false;
    const std::size_t depth = m_state.running ? 1 : 0;
    auto &pending = m_pendingLine[depth];
    if (m_lineWaitOpen[depth]) {
        pending[std::size_t(row)] = n;
        return true;
    }
    m_lineWaitOpen[depth] = true;
    sendInputs(row, n);
    // The latest click of each row made while the wait was open, LINE A's first.
    for (;;) {
        const Row next = pending[0] != 0 ? Row::a : Row::b;
        const int chosen = std::exchange(pending[std::size_t(next)], 0);
        if (chosen == 0)
            break;
        sendInputs(next, chosen);
    }
    m_lineWaitOpen[depth] = false;
    return true;
}

// Records the choice and sends both lines, LINE A first whichever row was
// chosen; with the stop flag 0 the two reply waits block until the unit
// answers, so the frame moves only then.
void Session::sendInputs(Row row, int n)
{
    (row == Row::a ? m_state.line_a_no : m_state.line_b_no) = std::int16_t(n);
    notify();
    unit::set_line_a(m_state.line_a_no);
    unit::set_line_b(m_state.line_b_no);
    Q_EMIT lineChosen(row, n);
    notify();
    if (!m_state.loading)
        Q_EMIT focusNextStep();
}

bool Session::chooseMotion(int n)
{
    if (!m_state.pattern_enabled || n < kFirstMotion || n > kLastMotion)
        return false;
    selectMotion(n);
    return true;
}

// Nothing is sent: the motion runs only when start is pressed.
void Session::selectMotion(int n)
{
    m_state.motion_no = std::int16_t(n);
    Q_EMIT motionChosen(n);
    notify();
    if (!m_state.loading)
        Q_EMIT focusNextStep();
}

bool Session::setScroll(Scroll which, int value)
{
    const auto [lowest, highest] = scroll_range(which);
    if (!m_state.pattern_enabled || value < lowest || value > highest)
        return false;
    std::int16_t &stored = field_of(m_state.scroll, which);
    if (stored == value)
        return true;
    stored = std::int16_t(value);
    Q_EMIT scrollChanged(which, value);
    notify();
    return true;
}

// Locks what must not change while the wipe runs, runs the motion, lets the
// unit settle, then unlocks the panel with standby as the next step.
bool Session::start()
{
    if (!m_state.start_enabled)
        return false;
    m_state.running = true;
    Q_EMIT runFrameLit(true);
    notify();
    setBlinking(false); // the frames keep the colours they have now
    setEnabled(Control::start, false);
    setEnabled(Control::pattern, false);
    setEnabled(Control::standby, false);
    setStandbyNext(true);
    serial::stop_flag = 0;
    serial::drain_input();

    motion::wipe_motion(m_state.motion_no, m_state.scroll);

    serial::wait_drain(); // let the unit settle; nothing responds meanwhile
    Q_EMIT runFrameLit(false);
    notify();
    setOutput(Output::b);
    // The unit is on LINE B whatever happened meanwhile: a standby started from
    // a LINE label inside the run was followed by the run's closing packets.
    setStandbyNext(true);
    setEnabled(Control::standby, true);
    setBlinking(true);
    Q_EMIT focusNextStep();
    setEnabled(Control::start, true);
    setEnabled(Control::pattern, true);
    m_state.running = false;
    if (m_state.port_state == PortState::lost)
        m_state.port_problem = lossLine(); // STOP! is behind the operator now
    notify();
    return true;
}

// Every reply wait returns at once from here on, and a running motion sends
// its closing packets without pauses.
void Session::stop()
{
    serial::stop_flag = 1;
    Q_EMIT stopRequested();
}

void Session::choosePort(const QString &name)
{
    platform::set_device_for(kPortName, name);
    m_state.port = name;
    notify();
    standby();
}

void Session::startUp()
{
    m_state.line_a_no = 1;
    m_state.line_b_no = 2;
    m_state.loading = true;
    notify();
    selectMotion(kStartUpMotion);
    runStandby();
    sendInputs(Row::a, 1);
    sendInputs(Row::b, 2);
    setStandbyNext(true);
    Q_EMIT focusNextStep();
    setBlinking(true);
    m_state.loading = false;
    notify();
}

// Nothing is sent to the unit. A wait still on the stack (a run, or a LINE
// click on a silent unit) ends.
void Session::shutDown()
{
    closePort();
    serial::stop_flag = 1;
}

void Session::openPort()
{
    m_state.port = platform::device_for(kPortName);
    const std::int16_t result = serial::open_port();
    if (result < 0) {
        m_state.port_state = state_of_failure(result);
        m_state.port_problem = platform::last_open_failure();
    } else {
        m_state.port_state = PortState::open;
        m_state.port_problem.clear();
    }
    notify();
}

void Session::closePort()
{
    serial::close_port();
    if (m_state.port_state == PortState::open) {
        m_state.port_state = PortState::closed;
        notify();
    }
}

// The driver closes the device; reads give nothing until the next standby
// opens it again, which a waiting run leaves disabled until STOP.
void Session::portLost(const QString &path)
{
    m_state.port_state = PortState::lost;
    m_lostDevice = path;
    m_state.port_problem = lossLine();
    say(m_state.port_problem);
    notify();
}

QString Session::lossLine() const
{
    const QString what = m_state.running ? QStringLiteral("press STOP!, then スタンバイ to open it again")
                                         : QStringLiteral("press スタンバイ to open it again");
    return QStringLiteral("lost the connection to %1 (unplugged, or the far end hung up); %2").arg(m_lostDevice, what);
}

} // namespace session
