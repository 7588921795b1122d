/*
 * Starts a motion by its number: finds its row in the catalogue and calls the routine named there
 * with the row's pattern and the scroll values that routine uses.
 */
#include "motion/dispatcher.hpp"

#include "motion/routines.hpp"
#include "serial/command_text.hpp"

namespace motion {
namespace {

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
    // Has to come before the routine starts, or a flag left set by an earlier STOP would still
    // stand during this run.
    serial::stop_flag = 0;
    if (const MotionRow *row = motion_numbered(n))
        run(*row, values);
    // Replies that no step waited for (closing packets, or all of them after STOP).
    serial::drain_input();
}

} // namespace motion
