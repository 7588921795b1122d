// Rotation motions: the pattern at a fixed level while its centre travels an
// inward-winding curve, the radius shrinking by one a step from 64 to 1
// (65 positions), then the unit's own transition to LINE B.
#include "motion/routines.hpp"
#include "motion/steps.hpp"
#include "serial/command_text.hpp"
#include "unit/operations.hpp"

#include <algorithm>
#include <cmath>

namespace motion {
namespace {

constexpr std::int16_t kStartRadius = 64; // one beyond the edge; clamped when sent
constexpr std::int16_t kClosingDuration = 2;
constexpr double kPi = 3.14; // the curves are drawn with this value, drift included

struct Shape {
    double fx = 1;     // x angle factor
    double fy = 1;     // y angle factor
    double phase = 0;  // degrees added to the y angle
    double gx = 1;     // x gain, 1 or 0
    double gy = 1;     // y gain, 1 or 0
    std::int16_t start = 0;  // start angle, degrees
    std::int16_t delta = 10; // angle step, degrees
    bool swap = false;       // exchange x and y after computing them
};

// Shape k of the pattern scroll bar (1..20). The 180-degree phase goes to the
// odd shapes above 14 (15, 17, 19), where it only mirrors their jumps; the
// Lissajous figures 1..13 keep their natural sense of rotation.
Shape shape_for(std::int16_t k)
{
    Shape shape;
    shape.fy = k / 10.0;
    switch (k) {
    case 3: case 4: case 7: case 8: shape.swap = true; break;
    case 14: shape.fx = 270; shape.fy = 1.4; break;
    case 15: shape.fy = 90; break;
    case 16: shape.fx = 45; shape.fy = 1.6; break;
    case 17: shape.fy = 135; break;
    case 18: shape.fy = 1.8; shape.gx = 0; break;
    case 19: shape.fy = 1.9; shape.gy = 0; shape.start = 90; break;
    case 20: shape.fy = 1; shape.delta = 40; break;
    default: break;
    }
    if (k >= 15 && k % 2 == 1)
        shape.phase = 180;
    return shape;
}

struct Centre {
    std::int16_t x;
    std::int16_t y;
};

Centre centre_at(const Shape &shape, std::int16_t angle, std::int16_t radius)
{
    std::int16_t x = round_half_even(std::cos(angle * shape.fx * kPi / 180) * radius * shape.gx);
    std::int16_t y = round_half_even(std::sin((angle * shape.fy + shape.phase) * kPi / 180) * radius * shape.gy);
    if (shape.swap)
        std::swap(x, y);
    return {std::clamp<std::int16_t>(x, -63, 63), std::clamp<std::int16_t>(y, -63, 63)};
}

} // namespace

void wipe_rotate(std::int16_t p, std::int16_t k, std::int16_t s)
{
    const Shape shape = shape_for(k);
    std::int16_t angle = shape.start;
    std::int16_t radius = kStartRadius;

    unit::select_pattern(p);
    unit::set_modifier(1);

    angle = std::int16_t(angle + shape.delta);
    Centre c = centre_at(shape, angle, radius);
    unit::set_position(c.x, c.y);
    serial::read_reply(reply_bytes);
    unit::set_level(std::int16_t(255 - s)); // the only level of the run
    serial::read_reply(reply_bytes);

    for (;;) {
        angle = std::int16_t(angle + shape.delta);
        c = centre_at(shape, angle, radius);
        --radius;
        if (radius < 0)
            break; // the radius is used up
        unit::set_position(c.x, c.y);
        serial::read_reply(reply_bytes);
        if (serial::stop_flag == 1)
            break;
    }
    unit::send_transition(kClosingDuration);
}

} // namespace motion
