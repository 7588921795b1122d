#include "show/show_runner.hpp"

#include "session/session.hpp"
#include "show/durations.hpp"


namespace show {
namespace {

int milliseconds(double seconds) { return int(seconds * 1000 + 0.5); }

} // namespace

ShowRunner::ShowRunner(session::Session &session, CueList &cues, QObject *parent)
    : QObject(parent), m_session(session), m_cues(cues)
{
    for (QTimer *timer : {&m_prewait, &m_settle}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_prewait, &QTimer::timeout, this, &ShowRunner::waitOver);
    connect(&m_settle, &QTimer::timeout, this, &ShowRunner::begin);
    connect(&m_session, &session::Session::stopRequested, this, &ShowRunner::stopped);
    connect(&m_session, &session::Session::rehearsalChanged, this, &ShowRunner::rehearsalSwitched);

    // The standing-by cue follows its cue through moves; when it is deleted,
    // the cue that takes its row stands by.
    auto gone_row = std::make_shared<int>(-1);
    connect(&m_cues, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this, gone_row](const QModelIndex &, int first, int last) {
        const int row = standingBy();
        *gone_row = row >= first && row <= last ? first : -1;
    });
    connect(&m_cues, &QAbstractItemModel::rowsRemoved, this, [this, gone_row] {
        if (*gone_row >= 0)
            setStandingBy(*gone_row < m_cues.size() ? m_cues.idAt(*gone_row) : 0);
        *gone_row = -1;
    });
    connect(&m_cues, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first) {
        // Into an empty show, or after its end: the new cue stands by.
        if (m_standingBy == 0 && first == m_cues.size() - 1)
            setStandingBy(m_cues.idAt(first));
    });
    connect(&m_cues, &QAbstractItemModel::rowsMoved, this, &ShowRunner::changed);
    connect(&m_cues, &QAbstractItemModel::modelReset, this, [this] {
        setStandingBy(m_cues.size() > 0 ? m_cues.idAt(0) : 0);
    });
    if (m_cues.size() > 0)
        m_standingBy = m_cues.idAt(0);
}

ShowRunner::~ShowRunner() = default;

int ShowRunner::standingBy() const { return m_standingBy ? m_cues.rowOf(m_standingBy) : -1; }
int ShowRunner::running() const { return m_running ? m_cues.rowOf(m_running) : -1; }
int ShowRunner::waiting() const { return m_waiting ? m_cues.rowOf(m_waiting) : -1; }

QString ShowRunner::cueName(quint64 id) const
{
    const int row = m_cues.rowOf(id);
    return row < 0 ? tr("a deleted cue") : tr("cue %1").arg(m_cues.cue(row).number);
}

QString ShowRunner::refusal(int row) const
{
    if (row < 0 || row >= m_cues.size())
        return m_cues.size() == 0 ? tr("the show has no cue") : tr("no cue stands by: the show is at its end");
    if (m_running)
        return m_runOn ? tr("%1 is running: one wipe at a time (wait for its end, or press STOP!)").arg(cueName(m_running))
                       : tr("%1 is being set up").arg(cueName(m_running));
    if (m_waiting)
        return tr("%1 waits its pre-wait (STOP! withdraws it)").arg(cueName(m_waiting));
    const session::State &state = m_session.state();
    if (state.running)
        return tr("a run is on: one wipe at a time (wait for its end, or press STOP!)");
    if (!state.standby_enabled)
        return tr("スタンバイ is disabled now");
    return {};
}

QString ShowRunner::go()
{
    return goCue(standingBy());
}

QString ShowRunner::goCue(int row)
{
    if (const QString why = refusal(row); !why.isEmpty()) {
        sayRefused(row >= 0 && row < m_cues.size() ? tr("GO on cue %1 refused: %2").arg(m_cues.cue(row).number, why)
                                                   : tr("GO refused: %1").arg(why));
        return why;
    }
    accept(m_cues.idAt(row));
    return {};
}

QString ShowRunner::goNumber(const QString &number)
{
    const int row = m_cues.rowOfNumber(number);
    if (row < 0) {
        const QString why = tr("no cue has the number \"%1\"").arg(number);
        sayRefused(tr("GO refused: %1").arg(why));
        return why;
    }
    return goCue(row);
}

QString ShowRunner::back()
{
    const int row = standingBy();
    if (m_cues.size() == 0)
        return tr("the show has no cue");
    if (row == 0)
        return tr("the first cue stands by already");
    setStandingBy(m_cues.idAt(row < 0 ? m_cues.size() - 1 : row - 1));
    return {};
}

QString ShowRunner::standBy(int row)
{
    if (row < 0 || row >= m_cues.size())
        return tr("no such cue");
    setStandingBy(m_cues.idAt(row));
    return {};
}

void ShowRunner::stop()
{
    m_session.stop(); // told back through stopRequested, as a STOP! from anywhere else
}

void ShowRunner::setStandingBy(quint64 id)
{
    m_standingBy = id;
    Q_EMIT changed();
}

void ShowRunner::sayRefused(const QString &why)
{
    Q_EMIT refused(why);
}

// Taken: its pre-wait begins, and the cue after it stands by.
void ShowRunner::accept(quint64 id)
{
    const int row = m_cues.rowOf(id);
    m_waiting = id;
    m_standingBy = row + 1 < m_cues.size() ? m_cues.idAt(row + 1) : 0;
    m_prewait.start(milliseconds(m_cues.cue(row).prewait_s));
    Q_EMIT changed();
}

void ShowRunner::waitOver()
{
    const quint64 id = std::exchange(m_waiting, 0);
    const int row = m_cues.rowOf(id);
    if (row < 0) {
        Q_EMIT changed();
        return;
    }
    // What a GO would meet now; an auto-continue's GO meets the run it came from.
    if (const QString why = refusal(row); !why.isEmpty()) {
        sayRefused(tr("GO on cue %1 refused: %2").arg(m_cues.cue(row).number, why));
        setStandingBy(id);
        return;
    }
    m_running = id;
    m_stopped = false;
    m_clock.start();
    m_ownStop = true;
    m_session.stop();
    m_ownStop = false;
    // A reply wait still open on the stack (a LINE click on a silent unit)
    // ends first: the set-up runs once the stack is back at the event loop.
    QTimer::singleShot(0, this, [this, id] {
        if (m_running == id)
            setUp();
    });
    Q_EMIT changed();
}

void ShowRunner::setUp()
{
    const int row = m_cues.rowOf(m_running);
    if (row < 0)
        return finish(false);
    const Cue cue = m_cues.cue(row);
    m_session.chooseLine(session::Row::a, cue.line_a);
    if (!m_session.standby()) {
        sayRefused(tr("GO on cue %1 refused: %2").arg(cue.number, tr("スタンバイ is disabled now")));
        return finish(false);
    }
    m_session.chooseLine(session::Row::b, cue.line_b);
    m_session.chooseMotion(cue.motion);
    for (const session::Scroll which : {session::Scroll::random_size, session::Scroll::system_duration,
                                        session::Scroll::random_hold, session::Scroll::rotation_size,
                                        session::Scroll::rotation_shape})
        m_session.setScroll(which, session::scroll_value(cue.scroll, which));
    // Counted from the set-up's start, so that its own time (the standby
    // reopens the port) is part of the settle; but a set-up held up on the
    // way still leaves the unit the time it needs for its packets.
    const qint64 spent = m_clock.elapsed();
    m_settle.start(int(std::max<qint64>(milliseconds(kSetUpSettleSeconds) - spent, milliseconds(setup_busy_seconds()))));
}

void ShowRunner::begin()
{
    const int row = m_cues.rowOf(m_running);
    if (row < 0)
        return finish(false);
    const Cue cue = m_cues.cue(row);
    // The motion and its values again: a click in the panel meanwhile changes
    // no packet, but would change what スタート runs.
    bool set = m_session.chooseMotion(cue.motion);
    for (const session::Scroll which : {session::Scroll::random_size, session::Scroll::system_duration,
                                        session::Scroll::random_hold, session::Scroll::rotation_size,
                                        session::Scroll::rotation_shape})
        set = m_session.setScroll(which, session::scroll_value(cue.scroll, which)) && set;
    if (!set || !m_session.state().start_enabled) {
        sayRefused(tr("GO on cue %1 refused: %2").arg(cue.number, tr("スタート is disabled now")));
        return finish(false);
    }
    if (cue.continue_mode == ContinueMode::auto_continue && row + 1 < m_cues.size() && !m_waiting)
        accept(m_cues.idAt(row + 1)); // its pre-wait from this start
    m_runOn = true;
    Q_EMIT cueStarted(row);
    Q_EMIT changed();
    const bool ran = m_session.start();
    m_runOn = false;
    finish(ran);
}

void ShowRunner::finish(bool ran)
{
    m_settle.stop();
    const double measured = double(m_clock.nsecsElapsed()) / 1e9;
    const quint64 id = std::exchange(m_running, 0);
    const int row = m_cues.rowOf(id);
    if (row >= 0) {
        const Cue &cue = m_cues.cue(row);
        Q_EMIT cueEnded(row, cue.number, m_cues.checkOf(row).timing.expected_s(), measured, ran);
        if (!ran) {
            setStandingBy(id); // it never ran: GO takes it again
        } else if (!m_stopped && cue.continue_mode == ContinueMode::auto_follow && row + 1 < m_cues.size() && !m_waiting) {
            if (const QString why = refusal(row + 1); why.isEmpty())
                accept(m_cues.idAt(row + 1));
            else
                sayRefused(tr("GO on cue %1 refused: %2").arg(m_cues.cue(row + 1).number, why));
        }
    }
    Q_EMIT changed();
}

// STOP! from anywhere: the run ends by itself; a GO not yet at スタート is withdrawn.
void ShowRunner::stopped()
{
    if (m_ownStop)
        return;
    withdraw();
    if (m_running)
        m_stopped = true;
    Q_EMIT changed();
}

// A GO in its pre-wait or its set-up goes no further; its cue stands by again.
void ShowRunner::withdraw()
{
    if (m_waiting) {
        m_prewait.stop();
        m_standingBy = std::exchange(m_waiting, 0);
    }
    if (m_running && !m_runOn)
        finish(false);
}

void ShowRunner::rehearsalSwitched(bool on)
{
    withdraw();
    if (on) {
        if (m_standingBy != 0 || m_cues.size() > 0)
            m_onAir = m_standingBy;
    } else if (const std::optional<quint64> back = std::exchange(m_onAir, std::nullopt);
               back && (*back == 0 || m_cues.rowOf(*back) >= 0)) {
        m_standingBy = *back;
    }
    Q_EMIT changed();
}

} // namespace show
