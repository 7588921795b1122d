#pragma once
// Packets written as command text: two hex digits per byte, separated by
// single spaces ("81 01 00 01 FF"), with or without a trailing space. Replies
// are only counted, never interpreted.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace serial {

// 1 makes every reply wait return at once; 0 lets reply waits block until
// their bytes arrive. Written by the panel and the motion dispatcher.
extern std::int16_t stop_flag;

// The bytes a command text stands for: byte k is read from its characters
// 3k-2 and 3k-1, and there are length/3 (rounded) of them. A pair is read as
// far as it holds hex digits (either case): "1G" reads as 0x01, "G1" as 0.
std::vector<std::uint8_t> command_bytes(std::string_view text);

// Sends the bytes of a command text, in order, without waiting for a reply.
void send_hex(std::string_view text);

// Waits until `wanted` reply bytes have arrived, or until stop_flag is 1, and
// returns them as text ("90 41 FF "). Window events are processed while it
// waits, so handlers run nested inside it.
std::string read_reply(std::int16_t wanted);

// Reads and discards bytes until none is waiting, or until it has read all
// that was waiting when it began. Processes no events.
void drain_input();

// Waits a little over half a second, without processing events, then drains.
void wait_drain();
inline constexpr double kSettleSeconds = 0.5;

} // namespace serial
