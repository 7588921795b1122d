#pragma once
// The motion routines, one family per file. Each sends its packets through the
// unit operations and paces itself by the unit's replies, 6 bytes a packet.

#include <cstdint>

namespace motion {

void wipe_random(std::int16_t p, std::int16_t s, std::int16_t h);  // pattern, size, hold
void wipe_system(std::int16_t p, std::int16_t d, std::int16_t r);  // pattern, duration, modifier
void wipe_rotate(std::int16_t p, std::int16_t k, std::int16_t s);  // pattern, shape, size
void wipe_sp_cross();
void wipe_sp_accel();
void wipe_sp_cycle();
void wipe_sp_flip();
void wipe_sp_flash();
void wipe_pinp();

} // namespace motion
