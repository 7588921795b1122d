#pragma once
// Where remote requests meet the session: the HTTP API and OSC both turn a
// request into a Command and hand it here, where it goes through the
// session's operations, so a request does what the click does and is refused
// where the button is disabled. The remotes' state comes from here too, as
// the session stands at the end of each event loop turn, with a revision
// that goes up by one for each change.

#include "remote/show_routes.hpp"
#include "session/session.hpp"

#include <QDeadlineTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace remote {

enum class Action {
    standby, start, stop, motion, line, scroll,
    go, back, cue_go, // the show's
    rehearsal,
};

struct Command {
    Action action = Action::stop;
    session::Row row = session::Row::a; // line
    int number = 0;                     // motion, input or scroll value; rehearsal: 1 on, 0 off
    session::Scroll scroll = session::Scroll::random_size;
    QString cue {};                     // cue_go: the cue's number
};

struct Outcome {
    int status = 200;   // 200 done, 202 start or GO accepted, 400 bad value, 404 no such cue, 409 refused
    QString error;      // empty unless refused or bad
};

// How long the unit takes for one packet that a remote request sent: one
// command is carried out a video field (16.7 ms) after it arrives, and a
// packet's wire time at 9600 baud is shorter than that.
inline constexpr int kUnitMsPerPacket = 17;

class Controls : public QObject {
    Q_OBJECT
public:
    // `show`: the cue list and runner that GO, back and the cue routes drive.
    explicit Controls(session::Session &session, ShowAccess show = {}, QObject *parent = nullptr);
    ~Controls() override;

    session::Session &session() const { return m_session; }
    const ShowAccess &show() const { return m_show; }

    // Checks the value, then does what the click does, at once. A start runs
    // from a queued call, so no caller waits for a run and the event loop
    // keeps serving requests (STOP included).
    Outcome perform(const Command &command);

    // A remote's request. Those that write to the unit (standby, start, a
    // LINE button) wait their turn while the unit is still carrying out what
    // the remotes sent before; while one waits, a later request of the same
    // kind (of the same LINE row) joins it. The answer comes once the request
    // has taken effect, with the state after it: a start's once its run has
    // begun, a STOP's during a run once the run is over. A rehearsal switch
    // sends nothing, but waits behind the requests still waiting, so that
    // each goes to the unit it was meant for.
    using Answer = std::function<void(const Outcome &outcome, const QJsonObject &state)>;
    void request(const Command &command, Answer answer);

    // The state now, with its "rev" (a change not yet told is told first).
    QJsonObject state();

Q_SIGNALS:
    // Once for each change of the state, as it stands at the end of an event
    // loop turn; never the same state twice in a row.
    void published(const QJsonObject &state);

private:
    struct Waiting {
        Command command;
        std::vector<Answer> answers;
    };
    struct Held {
        Outcome outcome;
        Answer answer;
    };

    void scheduleFlush();
    void flush();
    void execute(const Command &command, std::vector<Answer> answers);
    void runWaiting();
    void answerAll(std::vector<Held> &held);

    session::Session &m_session;
    ShowAccess m_show;
    bool m_startQueued = false;

    qint64 m_rev = 0;
    QJsonObject m_shown; // the last state told, without its rev
    bool m_flushQueued = false;

    QDeadlineTimer m_unitBusy {0}; // until the unit has carried out what the remotes sent
    QTimer m_pacer;
    std::deque<Waiting> m_waiting;
    std::vector<Held> m_untilStarted; // a start's answers, until its run has begun (or was withdrawn)
    std::vector<Held> m_untilFlush;   // answered at the next turn's end
    std::vector<Held> m_untilRunOver; // STOP's during a run
};

// The scroll bars by the names the API uses: random_size, system_duration,
// random_hold, rotation_size, rotation_shape.
std::optional<session::Scroll> scroll_named(const QString &name);
QString scroll_name(session::Scroll which);

// The state as the API shows it, without its rev.
QJsonObject state_json(const session::State &state);

} // namespace remote
