#pragma once
// The unit's wipe patterns: the two code bytes it accepts, the number the
// panel's pictures call them by, and the shape the preview draws for each.
// Shapes other than the ones the panel's pictures show are guesses.

#include <QString>
#include <QtGlobal>

#include <optional>
#include <span>

namespace sim {

enum class Shape {
    WipeFromLeft,
    WipeFromTop,
    DiagonalFromTopLeft,
    DiagonalFromTopRight,
    CornerTopLeft,
    CornerTopRight,
    CornerBottomRight,
    CornerBottomLeft,
    SplitVertical,
    SplitHorizontal,
    Cross,
    DiagonalCross,
    FourCorners,
    FromEdges,
    Rectangle,
    HorizontalStripes,
    DiagonalStripes,
    Star,
    Heart,
    Diamond,
    Circle,
    Clock,
    DoubleClock,
    Windmill,
    Octagon,
    TurnedSquare,
    Triangle,
    Grid,
    VerticalStripes,
};

struct Pattern {
    int number;       // 1..29
    quint8 high;      // first code byte
    quint8 low;       // second code byte
    Shape shape;
    const char *name; // in the preview's words
    bool known;       // true where the panel's own pictures show the shape
};

std::span<const Pattern> patterns();
const Pattern *pattern_by_code(quint8 high, quint8 low);
const Pattern *pattern_by_number(int number);
// The pattern's name in the language installed.
QString pattern_words(const Pattern &pattern);

} // namespace sim
