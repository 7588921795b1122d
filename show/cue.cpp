/*
 * Holds the rules a single cue value must meet and the fixed names of the continue modes. The
 * problem functions share one convention: an empty string means the value is fine, other text is
 * the reason to show. They see one value at a time; CueList::problem calls them together and adds
 * what needs the whole list, such as unique numbers.
 */
#include "show/cue.hpp"

#include <QCoreApplication>

#include <array>
#include <cmath>
#include <tuple>
#include <utility>

namespace show {

// The words of what cannot stand in a cue, in the panel's language.
struct CueProblems {
    Q_DECLARE_TR_FUNCTIONS(show::CueProblems)
};

namespace {

// Both lookups walk this table, so a name given out by continue_name is always read back as the
// same mode.
constexpr std::array<std::pair<ContinueMode, const char *>, 3> kContinueNames {{
    {ContinueMode::none, "none"},
    {ContinueMode::auto_continue, "auto_continue"},
    {ContinueMode::auto_follow, "auto_follow"},
}};

// Plain ASCII ranges, because QChar's own letter and digit tests would also let in accented
// letters and other scripts' digits.
bool number_character(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.'
           || c == u'-' || c == u'_';
}

} // namespace

// A new field of Cue or ScrollValues must be added here too: CueList::setData drops an edit whose
// result compares equal.
bool Cue::operator==(const Cue &o) const
{
    const auto values = [](const motion::ScrollValues &v) {
        return std::tuple(v.random_size, v.system_duration, v.random_hold, v.rotation_size, v.rotation_shape);
    };
    return number == o.number && name == o.name && line_a == o.line_a && line_b == o.line_b && motion == o.motion
           && values(scroll) == values(o.scroll) && prewait_s == o.prewait_s && continue_mode == o.continue_mode
           && notes == o.notes && unknown == o.unknown && unknown_scroll == o.unknown_scroll;
}

QString continue_name(ContinueMode mode)
{
    for (const auto &[value, name] : kContinueNames) {
        if (value == mode)
            return QString::fromLatin1(name);
    }
    return {};
}

// The match is exact and case-sensitive, so "Auto_Follow" gives nullopt.
std::optional<ContinueMode> continue_from_name(const QString &name)
{
    for (const auto &[value, text] : kContinueNames) {
        if (name == QLatin1StringView(text))
            return value;
    }
    return std::nullopt;
}

QString number_problem(const QString &number)
{
    if (number.isEmpty())
        return CueProblems::tr("a cue needs a number");
    if (number.size() > kLongestNumber)
        return CueProblems::tr("\"%1\" is longer than %2 characters").arg(number.left(kLongestNumber) + u'…').arg(kLongestNumber);
    for (const QChar c : number) {
        if (!number_character(c))
            return CueProblems::tr("\"%1\" may hold only letters, digits, '.', '-' and '_'").arg(number);
    }
    return {};
}

QString input_problem(int input)
{
    if (input < 1 || input > kInputs)
        return CueProblems::tr("%1 is no input (1 to %2)").arg(input).arg(kInputs);
    return {};
}

QString motion_problem(int motion)
{
    if (motion < 1 || motion > kMotions)
        return CueProblems::tr("%1 is no motion (1 to %2)").arg(motion).arg(kMotions);
    return {};
}

QString prewait_problem(double seconds)
{
    // NaN is neither below 0 nor above the limit, so without isfinite it would pass.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > kLongestPrewait)
        return CueProblems::tr("%1 s is out of range (0 to %2 s)").arg(seconds).arg(kLongestPrewait);
    return {};
}

bool uses_scroll(int motion, session::Scroll which)
{
    // A number the catalogue does not have reads no scroll value.
    const motion::MotionRow *row = motion::motion_numbered(motion);
    if (!row)
        return false;
    switch (motion::family_of(row->routine)) {
    case motion::Family::random: return which == session::Scroll::random_size || which == session::Scroll::random_hold;
    case motion::Family::system: return which == session::Scroll::system_duration;
    case motion::Family::rotation: return which == session::Scroll::rotation_size || which == session::Scroll::rotation_shape;
    case motion::Family::special:
    case motion::Family::pinp: break;
    }
    return false;
}

} // namespace show
