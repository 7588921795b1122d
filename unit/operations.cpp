/*
 * Builds the command packets for the unit and writes them to the serial link. Selections with a
 * fixed set of choices look up a complete text and wait for the reply, while those carrying free
 * values write a head, the value bytes and a terminator. Some of the latter return without
 * waiting, so the caller must read that reply before counting on the next one.
 */
#include "unit/operations.hpp"

#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "unit/catalogue.hpp"

#include <algorithm>

namespace unit {
namespace {

namespace cat = catalogue;
using serial::read_reply;
using serial::send_hex;
using serial::write_byte;

// Sends one complete text of a table and waits for its reply; a value outside
// the table sends nothing and waits for nothing.
template <std::size_t N>
void send_from_table(const std::array<cat::Text, N> &table, int index)
{
    // Tested while still signed: a negative index cast to size_t would become huge.
    if (index < 0 || index >= int(N))
        return;
    send_hex(table[std::size_t(index)]);
    read_reply(cat::reply_bytes);
}

} // namespace

// Inputs count from 1 but the table from 0, so 3 picks entry 2, and 0 becomes -1 and sends
// nothing.
void set_line_a(std::int16_t n) { send_from_table(cat::input_select[cat::line_a], n - 1); }
void set_line_b(std::int16_t n) { send_from_table(cat::input_select[cat::line_b], n - 1); }
void set_mode_a(std::int16_t m) { send_from_table(cat::line_setting[cat::line_a], m); }
void set_mode_b(std::int16_t m) { send_from_table(cat::line_setting[cat::line_b], m); }
void select_pattern(std::int16_t n) { send_from_table(cat::pattern, n); }
void set_modifier(std::int16_t flag) { send_from_table(cat::modifier, flag); }

void set_level(std::int16_t v)
{
    v = std::clamp<std::int16_t>(v, 0, 255);
    send_hex(cat::level_head);
    // Sent whole, level 255 would be 0xFF and end the packet early.
    for (const std::int16_t nibble : cat::nibble_pair(v))
        write_byte(nibble);
    write_byte(0x00);
    write_byte(0x00);
    write_byte(cat::terminator);
}

void set_position(std::int16_t x, std::int16_t y)
{
    // Callers keep the centre in range; clamping anyway keeps a stray value
    // from producing 0xFF, which would end the packet early.
    const auto byte_of = [](std::int16_t v) { return cat::sign_magnitude(std::clamp<std::int16_t>(v, -63, 63)); };
    send_hex(cat::position_head);
    write_byte(cat::position_item);
    write_byte(cat::position_sub_item);
    write_byte(byte_of(x));
    write_byte(byte_of(y));
    write_byte(cat::terminator);
}

void send_code_40()
{
    send_hex(cat::code_40);
    read_reply(cat::reply_bytes);
}

void send_code_41(std::int16_t a, std::int16_t b, std::int16_t c)
{
    // The three values go out unclamped, so callers must keep them off 0xFF.
    send_hex(cat::code_41_head);
    write_byte(a);
    write_byte(b);
    write_byte(c);
    write_byte(cat::terminator);
    read_reply(cat::reply_bytes);
}

void send_transition(std::int16_t duration)
{
    send_hex(cat::transition_head);
    write_byte(duration);
    write_byte(0x00);
    write_byte(cat::terminator);
}

void send_standby()
{
    for (const auto text : cat::standby_start_up)
        send_hex(text);
    // The start-up texts were sent without reading replies.
    serial::drain_input();
    select_pattern(0);
    set_level(255);
    // Takes the reply to set_level, since select_pattern has already waited for its own.
    read_reply(cat::reply_bytes);
    select_pattern(15);
    set_modifier(0);
    set_position(0, 0);
    read_reply(cat::reply_bytes);
    select_pattern(0);
    read_reply(cat::reply_bytes);
    set_mode_a(0);
    set_mode_b(0);
    send_code_40();
}

} // namespace unit
