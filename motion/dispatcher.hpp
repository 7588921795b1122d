#pragma once

#include "motion/catalogue.hpp"

#include <cstdint>

namespace motion {

// The five parameter scroll bars as they stand when a run starts. The
// defaults are the scroll bars' initial values.
struct ScrollValues {
    std::int16_t random_size = scroll_parameter(Scroll::random_size).initial;
    std::int16_t system_duration = scroll_parameter(Scroll::system_duration).initial;
    std::int16_t random_hold = scroll_parameter(Scroll::random_hold).initial;
    std::int16_t rotation_size = scroll_parameter(Scroll::rotation_size).initial;
    std::int16_t rotation_shape = scroll_parameter(Scroll::rotation_shape).initial;
};

// Runs motion n to its end: clears the stop flag first, drains the input
// last. A number without a motion starts nothing.
void wipe_motion(std::int16_t n, const ScrollValues &values);

} // namespace motion
