#pragma once
// A cue: one operator's cycle prepared in advance (the inputs, the motion and
// its scroll values), with what a show tool keeps beside it: a number, a
// name, a pre-wait, how the next cue follows, and notes.

#include "motion/catalogue.hpp"
#include "motion/dispatcher.hpp"
#include "session/session.hpp"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace show {

// How the next cue's GO comes: from the operator, right after this cue's
// start (its pre-wait counted from there), or right after this cue's end.
enum class ContinueMode { none, auto_continue, auto_follow };

QString continue_name(ContinueMode mode);  // "none", "auto_continue", "auto_follow"
std::optional<ContinueMode> continue_from_name(const QString &name);

inline constexpr int kInputs = motion::kInputCount;   // the unit's video inputs, 1..3
inline constexpr int kMotions = motion::kMotionCount; // the panel's motions, 1..22
inline constexpr double kLongestPrewait = 3600;  // seconds
inline constexpr int kLongestNumber = 16;  // characters

struct Cue {
    QString number;          // "1", "1.5", "12a": unique in a show
    QString name;
    int line_a = 1;          // LINE A input
    int line_b = 2;          // LINE B input
    int motion = 8;
    motion::ScrollValues scroll;
    double prewait_s = 0;
    ContinueMode continue_mode = ContinueMode::none;
    QString notes;
    // Fields this program does not know, kept as read so that a save by an
    // older Kinewipe loses nothing a newer one wrote.
    QJsonObject unknown;
    QJsonObject unknown_scroll;

    bool operator==(const Cue &other) const;
};

// One change of a cue list, which can be turned round for undo.
struct Edit {
    enum class Kind { replace, insert, remove, move };
    Kind kind = Kind::replace;
    int row = 0;  // the cue; for insert, where it goes
    int to = 0;   // move: where it ends up (its row once moved)
    Cue before;   // replace, remove: the cue as it was
    Cue after;    // replace, insert: the cue as it becomes
};
Edit inverse(const Edit &edit);

// Why a text cannot be a cue number, or empty when it can. A number goes into
// URLs and OSC addresses, so it keeps to letters, digits, '.', '-' and '_'.
QString number_problem(const QString &number);

// Why a value cannot stand in the cue, or empty when it can. The field names
// are those of the show file.
QString input_problem(int input);
QString motion_problem(int motion);
QString prewait_problem(double seconds);

// Whether a motion reads the scroll value when it runs: Random the size and
// the hold, System the speed, Rotation the shape and the size (by the
// motion's family in the catalogue).
bool uses_scroll(int motion, session::Scroll which);

} // namespace show
