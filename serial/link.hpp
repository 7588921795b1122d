#pragma once
// The one serial port to the unit: "COM1", 9600 baud, no parity, 8 data bits,
// 1 stop bit. Nothing here waits; failures show only in the results.

#include <cstdint>

namespace serial {

// The driver's queues: what it holds of the unit's replies between polls, and
// of the bytes not yet on the wire.
inline constexpr int kReceiveQueue = 2000;
inline constexpr int kTransmitQueue = 1000;

// Opens "COM1" and applies the line settings: 0, or the driver's negative code
// when the device could not be opened.
std::int16_t open_port();

// Closes what open_port opened; does nothing when nothing is open.
void close_port();

// The next received byte (0 to 255), or -1 when none is waiting.
std::int16_t read_byte();

// Queues one byte (0 to 255) for sending: the driver's answer, 1 when queued.
// A packet goes to the driver whole or not at all: when the transmit queue has
// no room for a whole one (the far end has stopped reading), it is dropped from
// its first byte to its 0xFF terminator, and 0 is returned for each of them.
std::int16_t write_byte(std::int16_t value);

// How many whole packets have been queued for the unit since the program
// started (the remote paces its requests by them).
std::uint64_t packets_written();

// How many received bytes are waiting, as the driver counts them (0 when the
// port is not open).
int waiting_bytes();

} // namespace serial
