// Special motions: five scripted effects with fixed patterns and numbers. They
// do not test the stop flag: after STOP they run to their end without pauses.
#include "motion/routines.hpp"
#include "motion/steps.hpp"
#include "serial/command_text.hpp"
#include "unit/operations.hpp"

#include <array>

namespace motion {

using serial::read_reply;
using unit::select_pattern;
using unit::set_level;
using unit::set_modifier;
using unit::set_position;

// The centre hops round four points at the edges, two steps at each.
void wipe_sp_cross()
{
    struct Point { std::int16_t x, y; };
    constexpr std::array<Point, 4> kPoints = {{{63, 0}, {0, -63}, {-63, 0}, {0, 63}}}; // by b mod 4
    select_pattern(20);
    set_modifier(0);
    std::int16_t a = 0;
    std::int16_t b = 0;
    for (;;) {
        ++a;
        if (a % 2 == 0)
            ++b;
        const Point &point = kPoints[std::size_t(b % 4)];
        set_position(point.x, point.y);
        set_level(62);
        read_reply(2 * reply_bytes);
        if (a > 28)
            break;
    }
    close_special();
}

// An accelerating wipe that keeps switching between two patterns; the one
// with the larger shape is shown 15 levels further towards LINE B.
void wipe_sp_accel()
{
    // The starting increment sets the pace: with 1 the run has 48 steps.
    constexpr double kInitialIncrement = 1.0;
    select_pattern(20);
    set_modifier(1);
    double increment = kInitialIncrement;
    std::int16_t s = 0;
    std::int16_t n = 0;
    std::int16_t t = 0;
    for (;;) {
        ++n;
        if (n % 5 == 0)
            increment += 1;
        s = std::min<std::int16_t>(round_half_even(s + increment), 255);
        if (n % 2 == 0)
            ++t;
        std::int16_t offset = 0;
        if (t % 2 == 0) {
            select_pattern(20);
        } else {
            select_pattern(18);
            offset = 15;
        }
        set_level(std::int16_t((255 - s) - offset)); // clamped to 0 by set_level
        read_reply(reply_bytes);
        if (s == 255)
            break;
    }
    close_special();
}

// Six patterns flashed in turn at one level.
void wipe_sp_cycle()
{
    constexpr std::int16_t kLevel = 86;
    const auto flash = [](std::int16_t pattern) {
        select_pattern(pattern);
        set_level(kLevel);
        read_reply(reply_bytes);
    };
    select_pattern(20);
    set_modifier(0);
    for (int pass = 0; pass < 2; ++pass)
        for (const std::int16_t pattern : {1, 3, 2})
            flash(pattern);
    for (int pass = 0; pass < 2; ++pass)
        for (const std::int16_t pattern : {4, 12, 8})
            flash(pattern);
    close_special();
}

// Two patterns alternating while the level steps from LINE A towards LINE B.
void wipe_sp_flip()
{
    select_pattern(20);
    set_modifier(1);
    for (std::int16_t i = 0; i <= 240; i += 20) {
        for (const std::int16_t pattern : {16, 29}) {
            select_pattern(pattern);
            set_level(std::int16_t(255 - i));
            read_reply(reply_bytes);
        }
    }
    close_special();
}

// A flickering pattern, a stepped close-in, then the unit's own transition.
void wipe_sp_flash()
{
    select_pattern(25);
    set_modifier(1);
    set_level(64);
    read_reply(reply_bytes);
    for (std::int16_t i = 1; i <= 16; ++i) {
        set_modifier(i % 2);
        set_level(64);
        read_reply(reply_bytes);
    }
    select_pattern(27);
    set_modifier(1);
    for (std::int16_t i = 128; i >= 5; i -= 16) {
        set_level(i);
        read_reply(reply_bytes);
    }
    wipe_system(28, 1, 1);
    close_special();
}

} // namespace motion
