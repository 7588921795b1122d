#pragma once

#include <cstdint>

namespace motion {

// The five parameter scroll bars as they stand when a run starts. The
// defaults are the scroll bars' initial values.
struct ScrollValues {
    std::int16_t random_size = 20;     // HScroll1, 5..100: level = 255 - size
    std::int16_t system_duration = 1;  // HScroll2, 1..8: the unit's own transition time
    std::int16_t random_hold = 2;      // HScroll3, 1..6: steps between two random places
    std::int16_t rotation_size = 20;   // HScroll4, 5..100: level = 255 - size
    std::int16_t rotation_shape = 10;  // HScroll5, 1..20: the path of the centre
};

// Runs motion n (1..22) to its end: clears the stop flag first, drains the
// input last. A number without a motion starts nothing.
void wipe_motion(std::int16_t n, const ScrollValues &values);

} // namespace motion
