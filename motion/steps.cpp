#include "motion/steps.hpp"

#include "serial/command_text.hpp"
#include "unit/operations.hpp"

#include <cmath>

namespace motion {

void close_special()
{
    unit::set_level(0);
    unit::select_pattern(0);
    serial::read_reply(reply_bytes);
}

std::int16_t round_half_even(double value)
{
    // nearbyint rounds in the current mode, which is to nearest, ties to even.
    return static_cast<std::int16_t>(std::nearbyint(value));
}

} // namespace motion
