/*
 * Carries out remote commands on the session and decides when each caller hears back. request()
 * executes a command at once or parks it in m_waiting, which the single-shot m_pacer drains
 * through runWaiting(). execute() calls perform() and sorts the answers: given now, or held in
 * m_untilStarted or m_untilRunOver. Changes of the session, the runner and the cue list are
 * gathered into one queued flush(), which compares the state with m_shown, raises m_rev,
 * publishes, and releases the answers that are due. There are no locks: all of it counts on
 * running in one thread's event loop.
 */
#include "remote/controls.hpp"

#include "motion/catalogue.hpp"
#include "serial/link.hpp"
#include "show/cue_list.hpp"
#include "show/show_runner.hpp"

#include <QCoreApplication>
#include <QJsonObject>
#include <QMetaObject>

#include <algorithm>
#include <iterator>
#include <utility>

namespace remote {
namespace {

QString port_state_name(session::PortState state)
{
    // Without a default, a compiler that warns about unhandled enumerators points here when a
    // state is added. The return after the switch serves lost and also a value outside the enum.
    switch (state) {
    case session::PortState::open: return QStringLiteral("open");
    case session::PortState::closed: return QStringLiteral("closed");
    case session::PortState::missing: return QStringLiteral("missing");
    case session::PortState::denied: return QStringLiteral("denied");
    case session::PortState::busy: return QStringLiteral("busy");
    case session::PortState::lost: break;
    }
    return QStringLiteral("lost");
}

QString port_cause_name(platform::PortCause cause)
{
    using platform::PortCause;
    switch (cause) {
    // Leads to the empty string below, so port_cause is present but empty in the state when there
    // is no cause.
    case PortCause::none: break;
    case PortCause::no_such_device: return QStringLiteral("no_such_device");
    case PortCause::not_a_terminal: return QStringLiteral("not_a_terminal");
    case PortCause::folder: return QStringLiteral("folder");
    case PortCause::regular_file: return QStringLiteral("regular_file");
    case PortCause::own_terminal: return QStringLiteral("own_terminal");
    case PortCause::busy: return QStringLiteral("busy");
    case PortCause::permission_denied: return QStringLiteral("permission_denied");
    case PortCause::host_not_found: return QStringLiteral("host_not_found");
    case PortCause::connection_refused: return QStringLiteral("connection_refused");
    case PortCause::timed_out: return QStringLiteral("timed_out");
    case PortCause::unplugged: return QStringLiteral("unplugged");
    case PortCause::closed_by_far_end: return QStringLiteral("closed_by_far_end");
    case PortCause::protocol_failure: return QStringLiteral("protocol_failure");
    }
    return {};
}

QString output_name(session::Output output)
{
    switch (output) {
    case session::Output::a: return QStringLiteral("A");
    case session::Output::b: return QStringLiteral("B");
    case session::Output::unknown: break;
    }
    return QStringLiteral("unknown");
}

Outcome refused(const char *control)
{
    return {409, QStringLiteral("%1 is disabled now (as on the panel)").arg(QLatin1String(control))};
}

Outcome bad(const QString &what) { return {400, what}; }

} // namespace

Controls::Controls(session::Session &session, ShowAccess show, QObject *parent)
    : QObject(parent), m_session(session), m_show(std::move(show))
{
    // runWaiting() arms the timer again itself while requests wait; a repeating timer would go on
    // firing with an empty queue.
    m_pacer.setSingleShot(true);
    connect(&m_pacer, &QTimer::timeout, this, &Controls::runWaiting);
    connect(&m_session, &session::Session::changed, this, &Controls::scheduleFlush);
    // What stands by and runs, and the cues' names and times.
    if (m_show.runner)
        connect(m_show.runner, &show::ShowRunner::changed, this, &Controls::scheduleFlush);
    if (m_show.cues)
        connect(m_show.cues, &show::CueList::checked, this, &Controls::scheduleFlush);
}

Controls::~Controls() = default;

// Values are checked before the session is asked, so a motion number out of range gets 400 even
// while the pattern panel is disabled. Success shows in the empty error, not in the status: an
// accepted start returns 202.
Outcome Controls::perform(const Command &command)
{
    switch (command.action) {
    case Action::standby:
        return m_session.standby() ? Outcome {} : refused("the standby button");
    case Action::stop:
        // A start still queued would begin after this STOP and clear its flag:
        // it is withdrawn, as a click on STOP! before スタート would leave no run.
        if (std::exchange(m_startQueued, false)) {
            // The withdrawn start's answers go out with the next flush, still with the 202 they
            // were given. Left in m_untilStarted, they would wait for some later start.
            std::move(m_untilStarted.begin(), m_untilStarted.end(), std::back_inserter(m_untilFlush));
            m_untilStarted.clear();
            scheduleFlush();
        }
        m_session.stop();
        return {};
    case Action::start:
        // As on the panel: nothing runs on a port that is not open (in
        // rehearsal the unit's own port is not the one a run goes to).
        if (m_session.state().port_state != session::PortState::open && !m_session.state().running
            && !m_session.state().rehearsal)
            return {409, QStringLiteral("the port %1 is not open (%2): put it right, then standby")
                             .arg(m_session.state().port, port_state_name(m_session.state().port_state))};
        // m_startQueued covers the gap between accepting a start and running it, so a second start
        // in that gap gets 409 instead of queueing a second run.
        if (!m_session.state().start_enabled || m_startQueued)
            return refused("the start button");
        m_startQueued = true;
        // The queued call cannot run before control is back in the event loop, so execute() has
        // put this start's answers into m_untilStarted by then.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_startQueued)
                    return; // withdrawn by a STOP
                // Cleared before start(), which lasts as long as the run: a STOP arriving during
                // the run must not find a start to withdraw.
                m_startQueued = false;
                // Answered at the end of the first turn of the run, inside it.
                std::move(m_untilStarted.begin(), m_untilStarted.end(), std::back_inserter(m_untilFlush));
                m_untilStarted.clear();
                // Queued ahead of start() so that the run's own event loop turns deliver it; after
                // that call it would wait for the run's end.
                scheduleFlush();
                m_session.start();
            },
            Qt::QueuedConnection);
        return {202, {}};
    case Action::motion:
        if (!motion::motion_numbered(command.number))
            return bad(QStringLiteral("motion %1 does not exist (1 to %2)").arg(command.number).arg(motion::kMotionCount));
        return m_session.chooseMotion(command.number) ? Outcome {} : refused("the pattern panel");
    case Action::line:
        if (command.number < 1 || command.number > motion::kInputCount)
            return bad(QStringLiteral("input %1 does not exist (1 to %2)").arg(command.number).arg(motion::kInputCount));
        m_session.chooseLine(command.row, command.number);
        return {};
    case Action::scroll: {
        const motion::ScrollParameter &bar = motion::scroll_parameter(command.scroll);
        if (command.number < bar.lowest || command.number > bar.highest)
            return bad(QStringLiteral("%1 goes from %2 to %3")
                           .arg(scroll_name(command.scroll))
                           .arg(bar.lowest)
                           .arg(bar.highest));
        return m_session.setScroll(command.scroll, command.number) ? Outcome {} : refused("the pattern panel");
    }
    case Action::go:
    case Action::back:
    case Action::cue_go:
        return perform_show(m_show, command);
    case Action::rehearsal:
        // setRehearsal() returns the reason for a refusal; an empty string means the switch was
        // made.
        if (const QString why = m_session.setRehearsal(command.number != 0); !why.isEmpty())
            return {409, QStringLiteral("rehearsal cannot be switched now: %1").arg(why)};
        return {};
    }
    return bad(QStringLiteral("unknown request"));
}

void Controls::request(const Command &command, Answer answer)
{
    // A LINE request with a number out of range is no write: it gets its 400 from perform() at
    // once and cannot overwrite a good choice that is waiting.
    const bool writes = command.action == Action::standby || command.action == Action::start
                        || (command.action == Action::line && command.number >= 1 && command.number <= motion::kInputCount);
    const bool in_turn = command.action == Action::rehearsal && m_waiting.empty();
    // An expired deadline alone does not let a write through: while others wait, it goes to the
    // queue too, so as not to overtake them.
    if ((!writes && command.action != Action::rehearsal) || in_turn || (m_unitBusy.hasExpired() && m_waiting.empty())) {
        execute(command, {std::move(answer)});
        return;
    }
    // A joining request takes over the place of the one it joins. With LINE A input 1 waiting, a
    // request for LINE A input 3 changes the number to 3: one choice is made, and both callers get
    // its outcome.
    for (Waiting &waiting : m_waiting) {
        if (waiting.command.action == command.action && (command.action != Action::line || waiting.command.row == command.row)) {
            waiting.command.number = command.number; // the latest LINE choice of the row
            waiting.answers.push_back(std::move(answer));
            return;
        }
    }
    m_waiting.push_back({command, {std::move(answer)}});
    if (!m_pacer.isActive())
        m_pacer.start(std::chrono::milliseconds(std::max<qint64>(0, m_unitBusy.remainingTime())));
}

void Controls::execute(const Command &command, std::vector<Answer> answers)
{
    const std::uint64_t before = serial::packets_written();
    const Outcome outcome = perform(command);
    // The growth of the packet counter across perform() is what this command sent. Two packets
    // keep the unit busy for 2 x 17 = 34 ms from now; with none sent, the earlier deadline stands.
    if (const std::uint64_t sent = serial::packets_written() - before; sent > 0)
        m_unitBusy.setRemainingTime(qint64(sent) * kUnitMsPerPacket);
    std::vector<Held> held;
    for (Answer &answer : answers)
        held.push_back({outcome, std::move(answer)});
    // Failed requests have nothing to wait for and are answered at once. So is a STOP that leaves
    // no run going, since running is read after perform().
    const bool done = outcome.error.isEmpty();
    if (done && command.action == Action::start)
        std::move(held.begin(), held.end(), std::back_inserter(m_untilStarted));
    else if (done && command.action == Action::stop && m_session.state().running)
        std::move(held.begin(), held.end(), std::back_inserter(m_untilRunOver));
    else
        answerAll(held);
}

void Controls::runWaiting()
{
    // The deadline is checked again because a coarse Qt timer can fire slightly early, and a
    // request that did not wait may have moved the deadline meanwhile.
    if (!m_unitBusy.hasExpired()) {
        m_pacer.start(std::chrono::milliseconds(m_unitBusy.remainingTime()));
        return;
    }
    if (m_waiting.empty())
        return;
    // Taken off the queue before it is executed, so that a request made from one of its answers
    // cannot join a command already under way.
    Waiting next = std::move(m_waiting.front());
    m_waiting.pop_front();
    execute(next.command, std::move(next.answers));
    if (!m_waiting.empty() && !m_pacer.isActive())
        m_pacer.start(std::chrono::milliseconds(std::max<qint64>(0, m_unitBusy.remainingTime())));
}

void Controls::answerAll(std::vector<Held> &held)
{
    // The list is emptied first because state() calls flush(), which comes back here. The inner
    // call finds the list empty and returns before reaching state(), which ends the recursion.
    const std::vector<Held> due = std::exchange(held, {});
    if (due.empty())
        return;
    const QJsonObject now = state();
    for (const Held &one : due)
        one.answer(one.outcome, now);
}

void Controls::scheduleFlush()
{
    // exchange() returns the old flag, so ten changes in one turn queue a single flush.
    if (std::exchange(m_flushQueued, true))
        return;
    QMetaObject::invokeMethod(this, &Controls::flush, Qt::QueuedConnection);
}

void Controls::flush()
{
    // Lowered first, so that a change made by a slot or an answer below can queue another flush.
    m_flushQueued = false;
    QJsonObject now = state_json(m_session.state());
    add_show_state(now, m_show);
    // m_shown starts empty, so the first flush publishes rev 1. Both members are set before the
    // signal: a slot that calls state() gets the new revision, and its nested flush finds nothing
    // new. The rev goes into a copy, as inside m_shown it would make the next comparison differ.
    if (now != m_shown) {
        m_shown = now;
        ++m_rev;
        QJsonObject told = m_shown;
        told.insert(QStringLiteral("rev"), m_rev);
        Q_EMIT published(told);
    }
    answerAll(m_untilFlush);
    if (!m_session.state().running)
        answerAll(m_untilRunOver);
}

QJsonObject Controls::state()
{
    // A flush already queued still runs later; if nothing has changed by then, it publishes
    // nothing.
    flush();
    QJsonObject told = m_shown;
    told.insert(QStringLiteral("rev"), m_rev);
    return told;
}

std::optional<session::Scroll> scroll_named(const QString &name)
{
    for (const motion::ScrollParameter &bar : motion::kScrollParameters)
        if (name == QLatin1String(bar.key))
            return bar.which;
    return std::nullopt;
}

QString scroll_name(session::Scroll which)
{
    return QLatin1String(motion::scroll_parameter(which).key);
}

// flush() compares this object, so a field added here raises the revision whenever its value
// changes, while session state left out changes without the remotes being told.
QJsonObject state_json(const session::State &state)
{
    QJsonObject scroll;
    for (const motion::ScrollParameter &bar : motion::kScrollParameters)
        scroll.insert(QLatin1String(bar.key), session::scroll_value(state.scroll, bar.which));
    return {
        {QStringLiteral("version"), QCoreApplication::applicationVersion()},
        {QStringLiteral("port"), state.port},
        {QStringLiteral("port_state"), port_state_name(state.port_state)},
        {QStringLiteral("port_cause"), port_cause_name(state.port_failure.cause)},
        {QStringLiteral("motion"), state.motion_no},
        {QStringLiteral("line_a"), state.line_a_no},
        {QStringLiteral("line_b"), state.line_b_no},
        {QStringLiteral("running"), state.running},
        {QStringLiteral("next"), state.standby_next ? QStringLiteral("standby") : QStringLiteral("start")},
        {QStringLiteral("output"), output_name(state.output)},
        {QStringLiteral("scroll"), scroll},
        {QStringLiteral("rehearsal"), state.rehearsal},
    };
}

} // namespace remote
