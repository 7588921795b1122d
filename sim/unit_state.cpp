#include "sim/unit_state.hpp"

#include "sim/patterns.hpp"

#include <QStringList>

#include <cmath>

namespace sim {

Time transition_length(int duration_byte)
{
    return kFieldTime * (std::int64_t(duration_byte) * kFieldsPerDurationStep);
}

int Transition::levelAt(Time t) const
{
    if (t <= start)
        return from;
    if (t >= end() || length <= Time::zero())
        return to;
    const double done = double((t - start).count()) / double(length.count());
    return int(std::lround(from + (to - from) * done));
}

UnitState UnitState::at(Time t) const
{
    UnitState moved = *this;
    if (moved.transition) {
        moved.level = moved.transition->levelAt(t);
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

} // namespace

QString UnitState::describe() const
{
    QStringList lines;
    lines << QStringLiteral("LINE A: input %1, setting %2").arg(input_a).arg(line_setting_a);
    lines << QStringLiteral("LINE B: input %1, setting %2").arg(input_b).arg(line_setting_b);
    if (const Pattern *p = pattern_by_number(pattern))
        lines << QStringLiteral("Pattern: %1 %2 (%3 %4)")
                     .arg(QString::number(pattern), QString::fromLatin1(p->name))
                     .arg(QString::number(p->high, 16).rightJustified(2, QLatin1Char('0')).toUpper(),
                          QString::number(p->low, 16).rightJustified(2, QLatin1Char('0')).toUpper());
    else
        lines << QStringLiteral("Pattern: none (end of wipe: level mixes)");
    lines << QStringLiteral("Modifier: %1").arg(modifier ? QStringLiteral("reversed") : QStringLiteral("normal"));
    lines << QStringLiteral("Level: %1").arg(level);
    lines << QStringLiteral("Centre: (%1, %2)").arg(centre_x).arg(centre_y);
    if (transition)
        lines << QStringLiteral("Transition: %1 → %2 over %3 s (duration byte %4)")
                     .arg(transition->from)
                     .arg(transition->to)
                     .arg(double(transition->length.count()) / 1e9, 0, 'f', 2)
                     .arg(transition->duration_byte);
    else
        lines << QStringLiteral("Transition: none");
    lines << QStringLiteral("Picture in picture: %1").arg(pictureInPicture() ? QStringLiteral("on") : QStringLiteral("off"));
    lines << QStringLiteral("Set-up: 00 [%1]  40 [%2]  41 [%3]").arg(hex_bytes(setup00), hex_bytes(setup40), hex_bytes(setup41));
    return lines.join(QLatin1Char('\n'));
}

} // namespace sim
