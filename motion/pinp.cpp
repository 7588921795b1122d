// Picture in picture: not a moving wipe. One run sets the unit up to show a
// small fixed inset of LINE B in the LINE A picture, and leaves it there.
#include "motion/routines.hpp"
#include "motion/steps.hpp"
#include "serial/command_text.hpp"
#include "unit/operations.hpp"

namespace motion {

void wipe_pinp()
{
    unit::send_code_40();
    unit::select_pattern(15);
    unit::set_modifier(1);
    unit::set_mode_a(0);
    unit::set_mode_b(1);
    unit::send_code_41(0x40, 0x03, 0x03);
    unit::set_position(41, -39);
    unit::set_level(212);
    serial::read_reply(2 * reply_bytes);
}

} // namespace motion
