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

Session::Session(const QString &port, QObject *parent) : Session(port, QString(), parent) {}

namespace {
State on_ports(const QString &port, const QString &rehearsal_port)
{
    State state;
    state.port = port;
    state.rehearsal_port = rehearsal_port;
    return state;
}
} // namespace

Session::Session(const QString &port, const QString &rehearsal_port, QObject *parent)
    : Session(on_ports(port, rehearsal_port), parent)
{
    m_state.pattern_enabled = true; // as the panel is laid out
}

Session::Session(const State &initial, QObject *parent) : QObject(parent), m_state(initial)
{
    if (g_the_session)
        qFatal("kinewipe: a second session while one is alive; the serial layer's stop flag and link are the program's own");
    g_the_session = this;
    if (!m_state.rehearsal_port.isEmpty()) {
        m_rehearsalLink = std::make_unique<serial::Link>(m_state.rehearsal_port);
        m_rehearsalLink->setFailureListener([this](const platform::PortFailure &failure) { rehearsalPortLost(failure); });
    }
    m_state.rehearsal = false; // only setRehearsal() switches it on, having opened its port
}

// The ports go with the session that opened them.
Session::~Session()
{
    serial::use_link(nullptr);
    m_link.reset();
    m_rehearsalLink.reset();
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

    const bool port_open = linkOpen();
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
    if (!m_state.start_enabled || !linkOpen())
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
    setAllowed(Control::start, linkOpen());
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
    if (!m_state.rehearsal) {
        standby();
        return;
    }
    // The rehearsal unit has the standby; the unit's own port is opened,
    // which sends it nothing, so that a port that fails says so now. The
    // unit behind it has had no standby yet.
    closeUnitPort();
    openUnitPort();
    m_aside.standby_next = true;
}

QString Session::rehearsalRefusal() const
{
    if (!m_rehearsalLink)
        return tr("there is no rehearsal unit");
    if (m_state.running)
        return tr("a run is on: rehearsal switches between runs (wait for its end, or press STOP!)");
    if (m_state.loading)
        return tr("the panel is starting up");
    if (m_lineWaitOpen[0] || m_lineWaitOpen[1])
        return tr("a LINE button waits for the unit's answer (press STOP! if it does not come)");
    return {};
}

QString Session::setRehearsal(bool on)
{
    if (on == m_state.rehearsal)
        return {};
    if (QString why = rehearsalRefusal(); !why.isEmpty())
        return why;
    if (on && m_rehearsalPortState != PortState::open && !openRehearsalPort())
        return tr("the rehearsal unit's line %1 does not open").arg(m_state.rehearsal_port);
    if (on && !std::exchange(m_rehearsedYet, true)) {
        // Never driven yet: it shows LINE A, the panel's inputs are what it
        // will be sent, and its first step is a standby.
        m_aside = {.line_a_no = m_state.line_a_no, .line_b_no = m_state.line_b_no, .output = Output::a, .standby_next = true};
    }
    swapUnitView();
    m_state.rehearsal = on;
    serial::use_link(linkInUse());
    setAllowed(Control::start, linkOpen()); // nothing runs on a port that is not open
    // What this unit said while the other was in use answers nothing that comes next.
    serial::drain_input();
    Q_EMIT rehearsalChanged(on);
    notify();
    Q_EMIT nextStepDue();
    return {};
}

void Session::swapUnitView()
{
    const UnitView shown {m_state.line_a_no, m_state.line_b_no, m_state.output, m_state.standby_next};
    m_state.line_a_no = m_aside.line_a_no;
    m_state.line_b_no = m_aside.line_b_no;
    m_state.output = m_aside.output;
    m_state.standby_next = m_aside.standby_next;
    m_aside = shown;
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

// Nothing is sent to either unit. A wait still on the stack (a run, or a
// LINE click on a silent unit) ends.
void Session::shutDown()
{
    closeUnitPort();
    if (m_rehearsalLink)
        m_rehearsalLink->close_port();
    m_rehearsalPortState = PortState::closed;
    serial::stop_flag = 1;
}

bool Session::linkOpen() const
{
    return (m_state.rehearsal ? m_rehearsalPortState : m_state.port_state) == PortState::open;
}

serial::Link *Session::linkInUse() const
{
    return m_state.rehearsal ? m_rehearsalLink.get() : m_link.get();
}

// The standby's port: the one the packets go to, made the link in use.
void Session::openPort()
{
    if (m_state.rehearsal)
        openRehearsalPort();
    else
        openUnitPort();
    serial::use_link(linkInUse());
}

void Session::closePort()
{
    if (!m_state.rehearsal) {
        closeUnitPort();
    } else if (m_rehearsalLink) {
        m_rehearsalLink->close_port();
        m_rehearsalPortState = PortState::closed;
    }
}

// The link of the port chosen last, made anew when another port has been
// chosen since.
void Session::openUnitPort()
{
    if (!m_link || m_link->port() != m_state.port) {
        m_link = std::make_unique<serial::Link>(m_state.port);
        m_link->setFailureListener([this](const platform::PortFailure &failure) { portLost(failure); });
    }
    m_link->open_port();
    m_state.port_failure = m_link->failure();
    m_state.port_state = state_after(m_state.port_failure);
    notify();
    if (m_state.port_failure.cause != platform::PortCause::none)
        Q_EMIT portFailed(m_state.port_failure);
}

void Session::closeUnitPort()
{
    if (m_link)
        m_link->close_port();
    if (m_state.port_state == PortState::open) {
        m_state.port_state = PortState::closed;
        notify();
    }
}

bool Session::openRehearsalPort()
{
    m_rehearsalLink->open_port();
    m_rehearsalPortState = state_after(m_rehearsalLink->failure());
    notify();
    return m_rehearsalPortState == PortState::open;
}

// The driver closes the device; reads give nothing until the next standby
// opens it again, which a waiting run leaves disabled until STOP. During
// rehearsal it is the unit's own port that is lost, which the packets do not
// go to: what is known of its output is kept aside.
void Session::portLost(const platform::PortFailure &failure)
{
    m_state.port_state = state_after(failure);
    m_state.port_failure = failure;
    notify();
    if (m_state.rehearsal)
        setAsideLost();
    else
        linkInUseLost();
    Q_EMIT portFailed(failure);
}

// Nothing can run on it: standby, which opens it again, is the next step (a
// run on the stack does the same once it is over).
void Session::linkInUseLost()
{
    m_state.output = Output::unknown;
    notify();
    if (!m_state.running) {
        setAllowed(Control::start, false);
        setStandbyNext(true);
        if (!m_state.loading)
            Q_EMIT nextStepDue();
    }
}

// The unit the packets do not go to now: a standby is its next step once
// they go to it again.
void Session::setAsideLost()
{
    m_aside.output = Output::unknown;
    m_aside.standby_next = true;
}

// The built-in unit's line gone (its program's end, a test pulling it): its
// output is unknown, and a standby in rehearsal opens it again.
void Session::rehearsalPortLost(const platform::PortFailure &failure)
{
    m_rehearsalPortState = state_after(failure);
    notify();
    if (m_state.rehearsal)
        linkInUseLost();
    else
        setAsideLost();
}

} // namespace session
