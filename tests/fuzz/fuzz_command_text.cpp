// Any text at all through the command-text conversion: the byte count is the
// length / 3 rounded, well-formed pairs read as their hex value, and nothing
// reads outside the text.
#include "serial/command_text.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    const auto bytes = serial::command_bytes(text);
    if (bytes.size() != (size + 1) / 3)
        std::abort();
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        const int high = hex_value(text[3 * k]);
        const int low = hex_value(text[3 * k + 1]);
        if (high >= 0 && low >= 0 && bytes[k] != high * 16 + low)
            std::abort();
        if (high < 0 && bytes[k] != 0)
            std::abort();
    }
    return 0;
}
