#pragma once
// Every packet Kinewipe sends to the XV-D1000, as command text. Packets that
// carry a number are either chosen whole from a table below (input source,
// line setting, pattern, modifier) or sent as a head followed by single bytes
// (level, centre, the three bytes of code 0x41, the self-run transition).
//
// Framing: 0x81 controller to unit 1 (0x88 broadcast), 0x01 command, category
// 0x00 interface or 0x03 video, item and values, 0xFF terminator. The unit
// answers every command with an ACK and a completion, 3 bytes each.

#include <array>
#include <cstdint>
#include <string_view>

namespace unit::catalogue {

using Text = std::string_view;

// Interface set-up, sent only by standby.
inline constexpr Text address_set = "88 30 01 FF";        // first device takes address 1
inline constexpr Text interface_clear = "81 01 00 01 FF";

// Unit set-up. Standby sends code 0x40 with a trailing space, which sends nothing more.
inline constexpr Text code_40_at_standby = "81 01 03 40 00 FF ";
inline constexpr Text code_40 = "81 01 03 40 00 FF";
inline constexpr Text code_00 = "81 01 03 00 02 FF";
inline constexpr Text code_41_head = "81 01 03 41 00 ";       // + a, b, c, FF

// The four command texts standby sends right after the input selection.
inline constexpr std::array<Text, 4> standby_start_up = {code_40_at_standby, code_00, address_set, interface_clear};

enum Line { line_a = 0, line_b = 1 };

// Input selection, item 0x11: [line][source - 1]; line and source stand twice.
inline constexpr std::array<std::array<Text, 3>, 2> input_select = {{
    {"81 01 03 11 01 01 01 01 01 FF ", "81 01 03 11 01 01 02 01 02 FF ", "81 01 03 11 01 01 03 01 03 FF "},
    {"81 01 03 11 01 02 01 02 01 FF ", "81 01 03 11 01 02 02 02 02 FF ", "81 01 03 11 01 02 03 02 03 FF "},
}};

// Line setting, item 0x43: [line][m].
inline constexpr std::array<std::array<Text, 3>, 2> line_setting = {{
    {"81 01 03 43 01 00 FF ", "81 01 03 43 01 01 FF ", "81 01 03 43 01 02 FF "},
    {"81 01 03 43 02 00 FF ", "81 01 03 43 02 01 FF ", "81 01 03 43 02 02 FF "},
}};

// Wipe pattern by number: 0 is the end-of-wipe packet (item 0x22), 1 to 29 the
// pattern packets (item 0x23 0x02 0x01 hh ll). The codes do not follow the numbers.
inline constexpr std::array<Text, 30> pattern = {
    "81 01 03 22 02 00 FF ",
    "81 01 03 23 02 01 00 01 FF ", "81 01 03 23 02 01 00 02 FF ", "81 01 03 23 02 01 00 03 FF ",
    "81 01 03 23 02 01 00 04 FF ", "81 01 03 23 02 01 00 05 FF ", "81 01 03 23 02 01 00 06 FF ",
    "81 01 03 23 02 01 00 07 FF ", "81 01 03 23 02 01 00 08 FF ", "81 01 03 23 02 01 00 09 FF ",
    "81 01 03 23 02 01 00 0A FF ", "81 01 03 23 02 01 00 0B FF ", "81 01 03 23 02 01 00 0C FF ",
    "81 01 03 23 02 01 00 0D FF ", "81 01 03 23 02 01 00 0E FF ", "81 01 03 23 02 01 00 0F FF ",
    "81 01 03 23 02 01 01 03 FF ", "81 01 03 23 02 01 01 0F FF ", "81 01 03 23 02 01 02 00 FF ",
    "81 01 03 23 02 01 02 01 FF ", "81 01 03 23 02 01 02 02 FF ", "81 01 03 23 02 01 02 03 FF ",
    "81 01 03 23 02 01 03 01 FF ", "81 01 03 23 02 01 03 10 FF ", "81 01 03 23 02 01 03 70 FF ",
    "81 01 03 23 02 01 04 01 FF ", "81 01 03 23 02 01 04 04 FF ", "81 01 03 23 02 01 04 02 FF ",
    "81 01 03 23 02 01 04 03 FF ", "81 01 03 23 02 01 01 08 FF ",
};
inline constexpr Text end_of_wipe = pattern[0];

// Wipe modifier, item 0x23 0x02 0x10: [0] normal form, [1] reversed form.
inline constexpr std::array<Text, 2> modifier = {"81 01 03 23 02 10 00 00 FF ", "81 01 03 23 02 10 01 00 FF "};

// Wipe centre, item 0x23 0x02 0x1F: the head, then 0x02 0x1F x y 0xFF as single bytes.
inline constexpr Text position_head = "81 01 03 23 ";
inline constexpr std::uint8_t position_item = 0x02;
inline constexpr std::uint8_t position_sub_item = 0x1F;

// Wipe level, item 0x21 0x02 0x11 0p 0q dd 00: the level as a nibble pair and
// the duration of a transition the unit runs by itself (0: take the level at once).
inline constexpr Text level_head = "81 01 03 21 02 11 ";         // + 0p 0q 00 00 FF
inline constexpr Text transition_head = "81 01 03 21 02 11 00 00 "; // level 0, + dd 00 FF

inline constexpr std::uint8_t terminator = 0xFF;

// What the unit answers to every command: an ACK and a completion, 3 bytes each.
inline constexpr std::int16_t reply_bytes = 6;

// A level 0..255 as two bytes: its high and its low four bits.
constexpr std::array<std::int16_t, 2> nibble_pair(std::int16_t level)
{
    return {std::int16_t(level / 16), std::int16_t(level % 16)};
}

// A centre coordinate -63..63 as one byte: the magnitude, plus 0x40 when negative.
constexpr std::int16_t sign_magnitude(std::int16_t value)
{
    return value < 0 ? std::int16_t(-value + 0x40) : value;
}

} // namespace unit::catalogue
