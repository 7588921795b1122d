#include "session/session.hpp"

#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "unit/operations.hpp"

#include <QtGlobal>

namespace session {
namespace {

constexpr int kStartUpMotion = 8;

const Session *g_the_session = nullptr;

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

} // namespace

PortState state_after(const platform::PortFailure &failure)
{
    using platform::PortCause;
    switch (failure.cause) {
    case PortCause::none: return PortState::open;
    case PortCause::busy: return PortState::busy;
    case PortCause::permission_denied: return PortState::denied;
    case PortCause::unplugged:
    case PortCause::closed_by_far_end:
    case PortCause::protocol_failure: return PortState::lost;
    default: return PortState::missing; // nothing there to open, or to connect to
    }
}

int scroll_value(const motion::ScrollValues &values, Scroll which)
{
    return field_of(values, which);
}

std::pair<int, int> scroll_range(Scroll which)
{
    const motion::ScrollParameter &bar = motion::scroll_parameter(which);
    return {bar.lowest, bar.highest};
}

Session::Session(const QString &port, QObject *parent) : Session(State {.port = port}, parent)
{
    m_state.pattern_enabled = true; // as the panel is laid out
}

Session::Session(const State &initial, QObject *parent) : QObject(parent), m_state(initial)
{
    if (g_the_session)
        qFatal("kinewipe: a second session while one is alive; the serial layer's stop flag and link are the program's own");
    g_the_session = this;
}

// The port goes with the session that opened it.
Session::~Session()
{
    m_link.reset();
    g_the_session = nullptr;
}

const State &Session::state() const { return m_state; }

void Session::notify() { Q_EMIT changed(); }

void Session::setAllowed(Control which, bool allowed)
{
    bool &flag = which == Control::standby ? m_state.standby_enabled
                 : which == Control::start ? m_state.start_enabled
                                           : m_state.pattern_enabled;
    flag = allowed;
    Q_EMIT allowedChanged(which, allowed);
    notify();
}

// Where the unit was sent. After a failure of the port nobody knows whether
// it got there: the state says so until a standby sends it to LINE A again.
void Session::sendOutput(Output output)
{
    if (output == Output::a || m_state.output != Output::unknown)
        m_state.output = output;
    Q_EMIT outputSent(output);
    notify();
}

void Session::setGuidance(bool on)
{
    m_state.blinking = on;
    Q_EMIT guidanceChanged(on);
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
// waiting for any reply, and makes start the next step. On a port that did
// not open nothing can run: start stays disabled and standby stays the next
// step, for after the problem the notice names is fixed.
void Session::runStandby()
{
    setAllowed(Control::standby, false);
    setAllowed(Control::start, false);
    serial::drain_input();
    closePort();
    setStandbyNext(false);
    serial::stop_flag = 1; // from here on no reply wait blocks
    openPort();           // a port that cannot be opened loses the commands, nothing more

    if (m_state.line_a_no >= 1 && m_state.line_a_no <= 3)
        sendInputs(Row::a, m_state.line_a_no);
    if (m_state.line_b_no >= 1 && m_state.line_b_no <= 3)
        sendInputs(Row::b, m_state.line_b_no);
    sendOutput(Output::a);
    unit::send_standby();

    const bool port_open = m_state.port_state == PortState::open;
    if (!port_open)
        setStandbyNext(true);
    setAllowed(Control::start, port_open);
    setAllowed(Control::standby, true);
    if (!m_state.loading)
        Q_EMIT nextStepDue();
}

bool Session::chooseLine(Row row, int n)
{
    if (n < 1 || n > motion::kInputCount)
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
    Q_EMIT inputSent(row, n);
    notify();
    if (!m_state.loading)
        Q_EMIT nextStepDue();
}

bool Session::chooseMotion(int n)
{
    if (!m_state.pattern_enabled || !motion::motion_numbered(n))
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
        Q_EMIT nextStepDue();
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
    if (!m_state.start_enabled || m_state.port_state != PortState::open)
        return false;
    m_state.running = true;
    Q_EMIT motionRunning(true);
    notify();
    setGuidance(false); // the frames keep the colours they have now
    setAllowed(Control::start, false);
    setAllowed(Control::pattern, false);
    setAllowed(Control::standby, false);
    setStandbyNext(true);
    Q_EMIT nextStepDue(); // STOP! is the one step there is now
    serial::stop_flag = 0;
    serial::drain_input();

    motion::wipe_motion(m_state.motion_no, m_state.scroll);

    serial::wait_drain(); // let the unit settle; nothing responds meanwhile
    Q_EMIT motionRunning(false);
    notify();
    // The unit was sent to LINE B whatever happened meanwhile: a standby
    // started from a LINE label inside the run was followed by the run's
    // closing packets.
    sendOutput(Output::b);
    setStandbyNext(true);
    setAllowed(Control::standby, true);
    setGuidance(true);
    m_state.running = false;
    Q_EMIT nextStepDue();
    setAllowed(Control::start, m_state.port_state == PortState::open);
    setAllowed(Control::pattern, true);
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

void Session::choosePort(const QString &port)
{
    m_state.port = port;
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
    Q_EMIT nextStepDue();
    setGuidance(true);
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

// The link of the port chosen last: made anew when another port has been
// chosen since, and the one the packets go through.
void Session::openPort()
{
    if (!m_link || m_link->port() != m_state.port) {
        m_link = std::make_unique<serial::Link>(m_state.port);
        m_link->setFailureListener([this](const platform::PortFailure &failure) { portLost(failure); });
    }
    serial::use_link(m_link.get());
    m_link->open_port();
    m_state.port_failure = m_link->failure();
    m_state.port_state = state_after(m_state.port_failure);
    notify();
    if (m_state.port_failure.cause != platform::PortCause::none)
        Q_EMIT portFailed(m_state.port_failure);
}

void Session::closePort()
{
    if (m_link)
        m_link->close_port();
    if (m_state.port_state == PortState::open) {
        m_state.port_state = PortState::closed;
        notify();
    }
}

// The driver closes the device; reads give nothing until the next standby
// opens it again, which a waiting run leaves disabled until STOP.
void Session::portLost(const platform::PortFailure &failure)
{
    m_state.port_state = state_after(failure);
    m_state.port_failure = failure;
    m_state.output = Output::unknown;
    notify();
    // Nothing can run on it: standby, which opens it again, is the next step
    // (a run on the stack does the same once it is over).
    if (!m_state.running) {
        setAllowed(Control::start, false);
        setStandbyNext(true);
        if (!m_state.loading)
            Q_EMIT nextStepDue();
    }
    Q_EMIT portFailed(failure);
}

} // namespace session
