#include "sim/patterns.hpp"

#include <array>

namespace sim {

namespace {

constexpr std::array<Pattern, 29> kPatterns {{
    {1, 0x00, 0x01, Shape::WipeFromLeft, "wipe from the left", false},
    {2, 0x00, 0x02, Shape::WipeFromTop, "wipe from the top", false},
    {3, 0x00, 0x03, Shape::DiagonalFromTopLeft, "diagonal from top left", false},
    {4, 0x00, 0x04, Shape::DiagonalFromTopRight, "diagonal from top right", false},
    {5, 0x00, 0x05, Shape::CornerTopLeft, "box from top left", false},
    {6, 0x00, 0x06, Shape::CornerTopRight, "box from top right", false},
    {7, 0x00, 0x07, Shape::CornerBottomRight, "box from bottom right", false},
    {8, 0x00, 0x08, Shape::CornerBottomLeft, "box from bottom left", false},
    {9, 0x00, 0x09, Shape::SplitVertical, "vertical split", false},
    {10, 0x00, 0x0A, Shape::SplitHorizontal, "horizontal split", false},
    {11, 0x00, 0x0B, Shape::Cross, "cross", false},
    {12, 0x00, 0x0C, Shape::DiagonalCross, "diagonal cross", false},
    {13, 0x00, 0x0D, Shape::FourCorners, "four corners", false},
    {14, 0x00, 0x0E, Shape::FromEdges, "from the edges", false},
    {15, 0x00, 0x0F, Shape::Rectangle, "rectangle", true},
    {16, 0x01, 0x03, Shape::HorizontalStripes, "horizontal stripes", false},
    {17, 0x01, 0x0F, Shape::DiagonalStripes, "diagonal stripes", false},
    {18, 0x02, 0x00, Shape::Star, "star", true},
    {19, 0x02, 0x01, Shape::Heart, "heart", true},
    {20, 0x02, 0x02, Shape::Diamond, "diamond", true},
    {21, 0x02, 0x03, Shape::Circle, "circle", true},
    {22, 0x03, 0x01, Shape::Clock, "clock", false},
    {23, 0x03, 0x10, Shape::DoubleClock, "double clock", false},
    {24, 0x03, 0x70, Shape::Windmill, "windmill", false},
    {25, 0x04, 0x01, Shape::Octagon, "octagon", false},
    {26, 0x04, 0x04, Shape::TurnedSquare, "turned square", true},
    {27, 0x04, 0x02, Shape::Triangle, "triangle", false},
    {28, 0x04, 0x03, Shape::Grid, "grid of small squares", true},
    {29, 0x01, 0x08, Shape::VerticalStripes, "vertical stripes", true},
}};

} // namespace

std::span<const Pattern> patterns()
{
    return kPatterns;
}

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
    if (number < 1 || number > int(kPatterns.size()))
        return nullptr;
    return &kPatterns[size_t(number - 1)];
}

} // namespace sim
