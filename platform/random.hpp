#pragma once

#include <cstdint>

namespace platform {

// A uniform random number in [0, 1) on every call.
double uniform_random();

// Restarts the sequence; the same seed gives the same numbers.
void seed_random(std::uint64_t seed);

} // namespace platform
