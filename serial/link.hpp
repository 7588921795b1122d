#pragma once
// The one serial port to the unit: "COM1", 9600 baud, no parity, 8 data bits,
// 1 stop bit. Nothing here waits; failures show only in the results.

#include <cstdint>

namespace serial {

// Opens "COM1" and applies the line settings: 0, or the driver's negative code
// when the device could not be opened.
std::int16_t open_port();

// Closes what open_port opened; does nothing when nothing is open.
void close_port();

// The next received byte (0 to 255), or -1 when none is waiting.
std::int16_t read_byte();

// Queues one byte (0 to 255) for sending: the driver's answer, 1 when queued.
std::int16_t write_byte(std::int16_t value);

} // namespace serial
