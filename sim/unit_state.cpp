/*
 * Computes the level during a timed transition and puts the unit's state into words. No clock is
 * read here: UnitState::at() copies the state and asks Transition::levelAt() for the level at the
 * given time, leaving the original untouched. describe() prints the stored fields as they are, so
 * to show a running transition's current level, call at() first.
 */
#include "sim/unit_state.hpp"

#include "sim/patterns.hpp"

#include <QCoreApplication>
#include <QStringList>

#include <cmath>

namespace sim {

Time transition_length(int duration_byte)
{
    // Byte 1 gives 15 × 16,683,333 = 250,249,995 ns; byte 0 gives a zero length.
    return kFieldTime * (std::int64_t(duration_byte) * kFieldsPerDurationStep);
}

int Transition::levelAt(Time t) const
{
    if (t <= start)
        return from;
    // Testing the length as well keeps a zero from reaching the division below.
    if (t >= end() || length <= Time::zero())
        return to;
    const double done = double((t - start).count()) / double(length.count());
    // Works in both directions, since to - from may be negative. Halfway from 255 to 0 is 127.5,
    // which lround turns into 128.
    return int(std::lround(from + (to - from) * done));
}

UnitState UnitState::at(Time t) const
{
    UnitState moved = *this;
    if (moved.transition) {
        moved.level = moved.transition->levelAt(t);
        // By now levelAt() has returned the final level, so dropping the transition loses nothing.
        if (t >= moved.transition->end())
            moved.transition.reset();
    }
    return moved;
}

namespace {

QString hex_bytes(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QStringLiteral("—") : QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString says(const char *text)
{
    return QCoreApplication::translate("sim::UnitState", text);
}

} // namespace

QString UnitState::describe() const
{
    QStringList lines;
    lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "LINE A: input %1, setting %2")).arg(input_a).arg(line_setting_a);
    lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "LINE B: input %1, setting %2")).arg(input_b).arg(line_setting_b);
    // A number without a pattern, such as 0, yields a null pointer and takes the other branch.
    if (const Pattern *p = pattern_by_number(pattern))
        lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Pattern: %1 %2 (%3 %4)"))
                     .arg(QString::number(pattern), pattern_words(*p))
                     .arg(QString::number(p->high, 16).rightJustified(2, QLatin1Char('0')).toUpper(),
                          QString::number(p->low, 16).rightJustified(2, QLatin1Char('0')).toUpper());
    else
        lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Pattern: none (end of wipe: level mixes)"));
    lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Modifier: %1")).arg(modifier ? says(QT_TRANSLATE_NOOP("sim::UnitState", "reversed")) : says(QT_TRANSLATE_NOOP("sim::UnitState", "normal")));
    lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Level: %1")).arg(level);
    lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Centre: (%1, %2)")).arg(centre_x).arg(centre_y);
    // The length is in nanoseconds, so 1e9 converts it to seconds: duration byte 1 reads 0.25.
    if (transition)
        lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Transition: %1 → %2 over %3 s (duration byte %4)"))
                     .arg(transition->from)
                     .arg(transition->to)
                     .arg(double(transition->length.count()) / 1e9, 0, 'f', 2)
                     .arg(transition->duration_byte);
    else
        lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Transition: none"));
    lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Picture in picture: %1")).arg(pictureInPicture() ? says(QT_TRANSLATE_NOOP("sim::UnitState", "on")) : says(QT_TRANSLATE_NOOP("sim::UnitState", "off")));
    lines << says(QT_TRANSLATE_NOOP("sim::UnitState", "Set-up: 00 [%1]  40 [%2]  41 [%3]")).arg(hex_bytes(setup00), hex_bytes(setup40), hex_bytes(setup41));
    return lines.join(QLatin1Char('\n'));
}

} // namespace sim
