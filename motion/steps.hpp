#pragma once
// Small pieces the motion families share.

#include "unit/catalogue.hpp"

#include <cstdint>

namespace motion {

// Reply bytes per packet, as the catalogue states them.
using unit::catalogue::reply_bytes;

// How every Special motion ends: LINE B only, then the end-of-wipe packet.
void close_special();

// To the nearest integer, halves to the even neighbour.
std::int16_t round_half_even(double value);

} // namespace motion
