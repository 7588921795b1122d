#include "motion/dispatcher.hpp"

#include "motion/routines.hpp"
#include "serial/command_text.hpp"

#include <array>

namespace motion {
namespace {

enum class Routine { random, system, rotate, sp_cross, sp_accel, sp_cycle, sp_flip, sp_flash, pinp };

struct MotionRow {
    std::int16_t motion;
    Routine routine;
    std::int16_t pattern;  // the unit's pattern number, where the routine takes one
    std::int16_t modifier; // System motions only: 1 gives the reversed form ("REV")
};

// Which routine each motion button runs, and with which pattern.
constexpr std::array<MotionRow, 22> kMotions = {{
    {1, Routine::random, 18, 0},   // three stars
    {2, Routine::random, 19, 0},   // three hearts
    {3, Routine::random, 20, 0},   // three diamonds
    {4, Routine::random, 21, 0},   // three circles
    {5, Routine::random, 15, 0},   // three rectangles
    {6, Routine::system, 29, 0},   // vertical stripes
    {7, Routine::system, 29, 1},   // vertical stripes, REV
    {8, Routine::system, 28, 0},   // grid of small squares
    {9, Routine::system, 28, 1},   // grid, REV
    {10, Routine::rotate, 18, 0},  // one star
    {11, Routine::rotate, 19, 0},  // one heart
    {12, Routine::rotate, 20, 0},  // one diamond
    {13, Routine::rotate, 21, 0},  // one circle
    {14, Routine::rotate, 15, 0},  // one rectangle
    {15, Routine::sp_cross, 0, 0},
    {16, Routine::sp_accel, 0, 0},
    {17, Routine::sp_cycle, 0, 0},
    {18, Routine::sp_flip, 0, 0},
    {19, Routine::sp_flash, 0, 0},
    {20, Routine::random, 26, 0},  // turned squares
    {21, Routine::rotate, 26, 0},  // one turned square
    {22, Routine::pinp, 0, 0},     // picture in picture
}};

void run(const MotionRow &row, const ScrollValues &values)
{
    switch (row.routine) {
    case Routine::random: wipe_random(row.pattern, values.random_size, values.random_hold); break;
    case Routine::system: wipe_system(row.pattern, values.system_duration, row.modifier); break;
    case Routine::rotate: wipe_rotate(row.pattern, values.rotation_shape, values.rotation_size); break;
    case Routine::sp_cross: wipe_sp_cross(); break;
    case Routine::sp_accel: wipe_sp_accel(); break;
    case Routine::sp_cycle: wipe_sp_cycle(); break;
    case Routine::sp_flip: wipe_sp_flip(); break;
    case Routine::sp_flash: wipe_sp_flash(); break;
    case Routine::pinp: wipe_pinp(); break;
    }
}

} // namespace

void wipe_motion(std::int16_t n, const ScrollValues &values)
{
    serial::stop_flag = 0;
    for (const MotionRow &row : kMotions) {
        if (row.motion == n) {
            run(row, values);
            break;
        }
    }
    // Replies that no step waited for (closing packets, or all of them after STOP).
    serial::drain_input();
}

} // namespace motion
