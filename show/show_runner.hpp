#pragma once
// GO: the standing-by cue run as the operator would run it, through the
// session's own operations, so it sends what the clicks send and is refused
// where a click would be. Then the next cue stands by.
//
// A GO waits the cue's pre-wait, then sets the cue up: STOP! (outside a run
// it only ends the reply waits, so nothing below waits for the unit), LINE A,
// スタンバイ, LINE B, the motion and its scroll values. LINE A goes first so
// that the standby's return to LINE A shows the cue's own LINE A input: with
// LINE A on the picture that is on air, the standby cuts nothing. The runner
// then lets the unit carry out the standby (an operator's pause) and presses
// スタート; the run is over when スタート returns.
//
// The unit runs one wipe at a time and a GO during a run is refused. So an
// auto-continue (the next cue's GO right after this one's start) starts the
// next cue's pre-wait at this cue's start; the next cue goes when its
// pre-wait is over, and is refused, the show stopping there with that cue
// standing by, if this cue still runs then. The pre-show check warns about
// every auto-continue that cannot work. An auto-follow starts the next
// cue's pre-wait at this cue's end. STOP! (from anywhere: the panel, the cue
// window, the remote) ends the run, withdraws a GO still in its pre-wait or
// set-up, and follows with nothing.
//
// Rehearsal: the show rehearsed on the rehearsal unit is the same show, GO by
// GO or following by itself. Switching rehearsal on or off withdraws a GO not
// yet at スタート (it was meant for the other unit; a run on the stack keeps
// the switch refused), and switching it off puts back the cue that stood by
// when it was switched on: the show goes on air from where it was.

#include "show/cue_list.hpp"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

namespace session { class Session; }

namespace show {

class ShowRunner : public QObject {
    Q_OBJECT
public:
    ShowRunner(session::Session &session, CueList &cues, QObject *parent = nullptr);
    ~ShowRunner() override;

    // Rows, or -1: no cue stands by (an empty show, or past its last cue);
    // no cue is being carried out (from the end of its pre-wait to the end
    // of its run); no cue waits its pre-wait.
    int standingBy() const;
    int running() const;
    int waiting() const;
    bool runIsOn() const { return m_runOn; } // the running cue has pressed スタート

    // Each returns why it was refused, or an empty text when it was taken.
    QString go();                        // the standing-by cue
    QString goCue(int row);              // a chosen cue; the one after it then stands by
    QString goNumber(const QString &number);
    QString back();                      // the cue before the standing-by one stands by
    QString standBy(int row);            // a chosen cue stands by
    void stop();                         // STOP!

    // A GO that would be refused now, and why; empty when it would be taken.
    QString refusal(int row) const;

Q_SIGNALS:
    void changed();                              // what stands by, runs or waits
    void refused(const QString &why);            // a GO that could not be carried out, an automatic one too
    void cueStarted(int row);                    // スタート pressed for it
    // Its run is over (or it was withdrawn before スタート: `ran` false).
    void cueEnded(int row, const QString &number, double expected_s, double measured_s, bool ran);

private:
    enum class Follow { none, after_start, after_end };
    void accept(quint64 id);
    void waitOver();
    void setUp();
    void begin();
    void finish(bool ran);
    void sayRefused(const QString &why);
    void setStandingBy(quint64 id);
    QString cueName(quint64 id) const;
    void stopped();
    void withdraw();
    void rehearsalSwitched(bool on);

    session::Session &m_session;
    CueList &m_cues;
    quint64 m_standingBy = 0;  // cue ids; 0: none
    quint64 m_waiting = 0;     // in its pre-wait
    quint64 m_running = 0;     // set up, settling, or running
    bool m_runOn = false;
    bool m_stopped = false;    // STOP! during the running cue: nothing follows
    bool m_ownStop = false;    // the set-up's STOP! is no operator's
    std::optional<quint64> m_onAir; // during rehearsal: what stood by when it began (0: the show's end)
    QTimer m_prewait;
    QTimer m_settle;
    QElapsedTimer m_clock;     // from the running cue's set-up
};

} // namespace show
