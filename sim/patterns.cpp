/*
 * Holds the fixed table of wipe patterns and the lookups into it. A pattern can be found by its
 * two code bytes or by its number, and both lookups return a pointer into the same table, or null
 * when nothing matches. The renderer goes from a state's number to a row and draws that row's
 * shape, taking null to mean a plain mix of the two lines. The table is constant, so returned
 * pointers and spans stay valid while the program runs and need no freeing.
 */
#include "sim/patterns.hpp"

#include <QCoreApplication>

#include <array>

namespace sim {

namespace {

// Rows must stay in number order without gaps, since pattern_by_number() takes row n - 1 for
// number n. The code bytes follow no such order: 29 has 01 08, between the codes of 16 and 17.
// QT_TRANSLATE_NOOP only marks a name for extraction and leaves the source text here.
constexpr std::array<Pattern, 29> kPatterns {{
    {1, 0x00, 0x01, Shape::WipeFromLeft, QT_TRANSLATE_NOOP("sim::Patterns", "wipe from the left"), false},
    {2, 0x00, 0x02, Shape::WipeFromTop, QT_TRANSLATE_NOOP("sim::Patterns", "wipe from the top"), false},
    {3, 0x00, 0x03, Shape::DiagonalFromTopLeft, QT_TRANSLATE_NOOP("sim::Patterns", "diagonal from top left"), false},
    {4, 0x00, 0x04, Shape::DiagonalFromTopRight, QT_TRANSLATE_NOOP("sim::Patterns", "diagonal from top right"), false},
    {5, 0x00, 0x05, Shape::CornerTopLeft, QT_TRANSLATE_NOOP("sim::Patterns", "box from top left"), false},
    {6, 0x00, 0x06, Shape::CornerTopRight, QT_TRANSLATE_NOOP("sim::Patterns", "box from top right"), false},
    {7, 0x00, 0x07, Shape::CornerBottomRight, QT_TRANSLATE_NOOP("sim::Patterns", "box from bottom right"), false},
    {8, 0x00, 0x08, Shape::CornerBottomLeft, QT_TRANSLATE_NOOP("sim::Patterns", "box from bottom left"), false},
    {9, 0x00, 0x09, Shape::SplitVertical, QT_TRANSLATE_NOOP("sim::Patterns", "vertical split"), false},
    {10, 0x00, 0x0A, Shape::SplitHorizontal, QT_TRANSLATE_NOOP("sim::Patterns", "horizontal split"), false},
    {11, 0x00, 0x0B, Shape::Cross, QT_TRANSLATE_NOOP("sim::Patterns", "cross"), false},
    {12, 0x00, 0x0C, Shape::DiagonalCross, QT_TRANSLATE_NOOP("sim::Patterns", "diagonal cross"), false},
    {13, 0x00, 0x0D, Shape::FourCorners, QT_TRANSLATE_NOOP("sim::Patterns", "four corners"), false},
    {14, 0x00, 0x0E, Shape::FromEdges, QT_TRANSLATE_NOOP("sim::Patterns", "from the edges"), false},
    {15, 0x00, 0x0F, Shape::Rectangle, QT_TRANSLATE_NOOP("sim::Patterns", "rectangle"), true},
    {16, 0x01, 0x03, Shape::HorizontalStripes, QT_TRANSLATE_NOOP("sim::Patterns", "horizontal stripes"), false},
    {17, 0x01, 0x0F, Shape::DiagonalStripes, QT_TRANSLATE_NOOP("sim::Patterns", "diagonal stripes"), false},
    {18, 0x02, 0x00, Shape::Star, QT_TRANSLATE_NOOP("sim::Patterns", "star"), true},
    {19, 0x02, 0x01, Shape::Heart, QT_TRANSLATE_NOOP("sim::Patterns", "heart"), true},
    {20, 0x02, 0x02, Shape::Diamond, QT_TRANSLATE_NOOP("sim::Patterns", "diamond"), true},
    {21, 0x02, 0x03, Shape::Circle, QT_TRANSLATE_NOOP("sim::Patterns", "circle"), true},
    {22, 0x03, 0x01, Shape::Clock, QT_TRANSLATE_NOOP("sim::Patterns", "clock"), false},
    {23, 0x03, 0x10, Shape::DoubleClock, QT_TRANSLATE_NOOP("sim::Patterns", "double clock"), false},
    {24, 0x03, 0x70, Shape::Windmill, QT_TRANSLATE_NOOP("sim::Patterns", "windmill"), false},
    {25, 0x04, 0x01, Shape::Octagon, QT_TRANSLATE_NOOP("sim::Patterns", "octagon"), false},
    {26, 0x04, 0x04, Shape::TurnedSquare, QT_TRANSLATE_NOOP("sim::Patterns", "turned square"), true},
    {27, 0x04, 0x02, Shape::Triangle, QT_TRANSLATE_NOOP("sim::Patterns", "triangle"), false},
    {28, 0x04, 0x03, Shape::Grid, QT_TRANSLATE_NOOP("sim::Patterns", "grid of small squares"), true},
    {29, 0x01, 0x08, Shape::VerticalStripes, QT_TRANSLATE_NOOP("sim::Patterns", "vertical stripes"), true},
}};

} // namespace

std::span<const Pattern> patterns()
{
    return kPatterns;
}

// Both bytes must match, as low bytes repeat between groups: 00 01 is number 1 but 02 01 is number
// 19.
const Pattern *pattern_by_code(quint8 high, quint8 low)
{
    for (const Pattern &pattern : kPatterns) {
        if (pattern.high == high && pattern.low == low)
            return &pattern;
    }
    return nullptr;
}

const Pattern *pattern_by_number(int number)
{
    // Checked before the cast below, where number 0 would turn into a huge index.
    if (number < 1 || number > int(kPatterns.size()))
        return nullptr;
    return &kPatterns[size_t(number - 1)];
}

QString pattern_words(const Pattern &pattern)
{
    // Looked up on each call, so a language change takes effect at once. The context must equal
    // the one in the table's marks; a name without a translation comes back as it stands.
    return QCoreApplication::translate("sim::Patterns", pattern.name);
}

} // namespace sim
