#pragma once
// The show as the remotes see it: the cues for GET /api/show, the standing-by
// and running cue in every state, and GO, back and GO on a cue by number,
// each through the runner's own calls, as the cue window makes them.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace show {
class CueList;
class ShowRunner;
} // namespace show

namespace remote {

struct Command;
struct Outcome;

// The show the remote drives, handed down by the program; all empty where
// the program has none (the routes then answer as for an empty show).
struct ShowAccess {
    show::CueList *cues = nullptr;
    show::ShowRunner *runner = nullptr;
    std::function<QString()> file; // the show file's path, empty while it has none
};

// GET /api/show: {"file", "cues": [...], "total_s", "standing_by": index|null}.
QJsonObject show_json(const ShowAccess &show);

// "standing_by" and "running_cue", each null or {"number", "name", "expected_s"}, put into `state`.
void add_show_state(QJsonObject &state, const ShowAccess &show);

// The command a path under /api/ asks for ("go", "back", "cue/N/go"), if it
// is one of the show's.
std::optional<Command> show_command(const QStringList &parts);

// GO, back, GO on a cue: 202 taken, 200 back done, 400 N cannot be a cue
// number, 404 no such cue, 409 refused.
Outcome perform_show(const ShowAccess &show, const Command &command);

} // namespace remote
