// System motions: the unit runs the whole transition to LINE B itself, at the
// chosen speed; the engine only prepares it.
#include "motion/routines.hpp"
#include "motion/steps.hpp"
#include "serial/command_text.hpp"
#include "unit/operations.hpp"

namespace motion {

void wipe_system(std::int16_t p, std::int16_t d, std::int16_t r)
{
    unit::select_pattern(p);
    unit::set_modifier(r);
    unit::set_level(255);
    serial::read_reply(reply_bytes);
    unit::send_transition(d);
    serial::read_reply(reply_bytes);
}

} // namespace motion
