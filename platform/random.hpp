#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// A uniform random number in [0, 1) on every call.
double uniform_random();

// Restarts the sequence; the same seed gives the same numbers.
void seed_random(std::uint64_t seed);

// Replaces the generator behind uniform_random, so that a test can choose the
// numbers; an empty function puts the generator back. Returns the source it
// replaces (empty: the generator), for whoever puts it back afterwards.
std::function<double()> set_random_source(std::function<double()> source);

} // namespace platform
