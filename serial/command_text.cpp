#include "serial/command_text.hpp"

#include "platform/clock.hpp"
#include "platform/events.hpp"
#include "serial/link.hpp"

#include <algorithm>

namespace serial {

std::int16_t stop_flag = 0;

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::size_t byte_count(std::string_view text)
{
    return (text.size() + 1) / 3; // length / 3 rounded; the fraction is never a half
}

std::uint8_t byte_at(std::string_view text, std::size_t k)
{
    const int high = hex_digit(text[3 * k]);
    if (high < 0)
        return 0;
    const int low = hex_digit(text[3 * k + 1]);
    return std::uint8_t(low < 0 ? high : high * 16 + low);
}

void append_hex(std::string &text, std::int16_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    text += kDigits[(value >> 4) & 0xF];
    text += kDigits[value & 0xF];
    text += ' ';
}

} // namespace

std::vector<std::uint8_t> command_bytes(std::string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(byte_count(text));
    for (std::size_t k = 0; k < byte_count(text); ++k)
        bytes.push_back(byte_at(text, k));
    return bytes;
}

void send_hex(std::string_view text)
{
    for (std::size_t k = 0; k < byte_count(text); ++k)
        write_byte(byte_at(text, k));
}

std::string read_reply(std::int16_t wanted)
{
    std::int16_t received = 0;
    std::string text;
    for (;;) {
        if (stop_flag == 1)
            break;
        const std::int16_t b = read_byte();
        if (b != -1) {
            ++received;
            append_hex(text, b);
            if (received == wanted)
                break;
            platform::process_pending_events();
        } else {
            // Nothing waiting: sleep until a byte, a click or a tick arrives.
            platform::wait_for_events();
        }
    }
    return text;
}

void drain_input()
{
    // What was waiting when the drain began, at least a receive queue's worth,
    // and no more: a far end that never stops sending cannot hold it.
    const int limit = std::max(waiting_bytes(), kReceiveQueue);
    for (int n = 0; n < limit && read_byte() != -1; ++n) {
    }
}

void wait_drain()
{
    const double t0 = platform::monotonic_seconds();
    for (double waited = 0; waited <= kSettleSeconds; waited = platform::monotonic_seconds() - t0)
        platform::sleep_seconds(kSettleSeconds - waited + 0.001);
    drain_input();
}

} // namespace serial
