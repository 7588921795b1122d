#pragma once
// Where remote requests meet the session: the HTTP API and OSC both turn a
// request into a Command and perform it here, through the session's
// operations, so a request does what the click does and is refused where the
// button is disabled.

#include "session/session.hpp"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace remote {

enum class Action { standby, start, stop, motion, line, scroll };

struct Command {
    Action action = Action::stop;
    session::Row row = session::Row::a; // line
    int number = 0;                     // motion, input or scroll value
    session::Scroll scroll = session::Scroll::random_size;
};

struct Outcome {
    int status = 200;   // 200 done, 202 start accepted, 400 bad value, 409 refused
    QString error;      // empty unless refused or bad
};

class Controls {
public:
    explicit Controls(session::Session &session);

    session::Session &session() const { return m_session; }
    // Checks the value, then does what the click does. A start is answered
    // before the run begins: it runs from a queued call, so no answer waits
    // for a run and the event loop keeps serving requests (STOP included).
    Outcome perform(const Command &command);

private:
    session::Session &m_session;
    bool m_startQueued = false;
};

// The scroll bars by the names the API uses: random_size, system_duration,
// random_hold, rotation_size, rotation_shape.
std::optional<session::Scroll> scroll_named(const QString &name);
QString scroll_name(session::Scroll which);

// The state as the API shows it.
QJsonObject state_json(const session::State &state);

} // namespace remote
