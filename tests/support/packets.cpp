/*
 * Builds the byte strings that the tests expect the unit to be sent, and cuts a received stream
 * into the same form for comparison. Each builder in the packet namespace returns one packet
 * closed by 0xFF, the byte that split_packets cuts after. standby_packets strings the builders
 * into a sequence, and readable turns a list of packets into hex lines for a failure message.
 */
#include "tests/support/packets.hpp"

namespace test_support {

Packets split_packets(const QByteArray &stream)
{
    Packets packets;
    QByteArray current;
    for (const char byte : stream) {
        current.append(byte);
        if (quint8(byte) == 0xFF) {
            packets.append(current);
            current.clear();
        }
    }
    // Bytes after the last 0xFF become a last entry without a terminator, so a cut-off packet
    // shows in a comparison: 81 01 FF 81 gives 81 01 FF and 81.
    if (!current.isEmpty())
        packets.append(current);
    return packets;
}

QString spaced_hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QStringList readable(const Packets &packets)
{
    QStringList lines;
    for (const QByteArray &p : packets)
        lines.append(spaced_hex(p));
    return lines;
}

Packets standby_packets(int a, int b)
{
    using namespace packet;
    return {input(1, a),  input(2, b), input(1, a),        input(2, b),        code_40(),   code_00(),
            address_set(), interface_clear(), pattern(0), level(255),        pattern(15), modifier(0),
            centre(0, 0),  pattern(0),  line_setting(1, 0), line_setting(2, 0), code_40()};
}

namespace packet {
namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

// Bit 0x40 holds the sign and the bits below it the size, so -5 becomes 0x45 and 5 stays 0x05. The
// size has to stay below 64 to keep clear of the sign bit.
int sign_magnitude(int v) { return v < 0 ? 0x40 | -v : v; }

// The unit's pattern codes by number, from its command table.
constexpr int kCodes[30][2] = {
    {0, 0},       {0x00, 0x01}, {0x00, 0x02}, {0x00, 0x03}, {0x00, 0x04}, {0x00, 0x05},
    {0x00, 0x06}, {0x00, 0x07}, {0x00, 0x08}, {0x00, 0x09}, {0x00, 0x0A}, {0x00, 0x0B},
    {0x00, 0x0C}, {0x00, 0x0D}, {0x00, 0x0E}, {0x00, 0x0F}, {0x01, 0x03}, {0x01, 0x0F},
    {0x02, 0x00}, {0x02, 0x01}, {0x02, 0x02}, {0x02, 0x03}, {0x03, 0x01}, {0x03, 0x10},
    {0x03, 0x70}, {0x04, 0x01}, {0x04, 0x04}, {0x04, 0x02}, {0x04, 0x03}, {0x01, 0x08},
};

} // namespace

QByteArray pattern(int number)
{
    // Zero has a packet of its own, so the first row of kCodes only keeps the numbering straight.
    // Other numbers index the table directly and must lie in 1 to 29.
    if (number == 0)
        return bytes({0x81, 0x01, 0x03, 0x22, 0x02, 0x00, 0xFF});
    return bytes({0x81, 0x01, 0x03, 0x23, 0x02, 0x01, kCodes[number][0], kCodes[number][1], 0xFF});
}
QByteArray modifier(int flag) { return bytes({0x81, 0x01, 0x03, 0x23, 0x02, 0x10, flag, 0x00, 0xFF}); }
QByteArray level(int level)
{
    // The level goes out as two half-bytes, which keeps 0xFF out of the data: 235 (0xEB) is sent
    // as 0E 0B.
    return bytes({0x81, 0x01, 0x03, 0x21, 0x02, 0x11, level >> 4, level & 0xF, 0x00, 0x00, 0xFF});
}
QByteArray transition(int duration)
{
    return bytes({0x81, 0x01, 0x03, 0x21, 0x02, 0x11, 0x00, 0x00, duration, 0x00, 0xFF});
}
QByteArray centre(int x, int y)
{
    return bytes({0x81, 0x01, 0x03, 0x23, 0x02, 0x1F, sign_magnitude(x), sign_magnitude(y), 0xFF});
}
QByteArray input(int line, int source)
{
    return bytes({0x81, 0x01, 0x03, 0x11, 0x01, line, source, line, source, 0xFF});
}
QByteArray line_setting(int line, int value) { return bytes({0x81, 0x01, 0x03, 0x43, line, value, 0xFF}); }
QByteArray code_40() { return bytes({0x81, 0x01, 0x03, 0x40, 0x00, 0xFF}); }
QByteArray code_00() { return bytes({0x81, 0x01, 0x03, 0x00, 0x02, 0xFF}); }
QByteArray code_41(int a, int b, int c) { return bytes({0x81, 0x01, 0x03, 0x41, 0x00, a, b, c, 0xFF}); }
QByteArray address_set() { return bytes({0x88, 0x30, 0x01, 0xFF}); }
QByteArray interface_clear() { return bytes({0x81, 0x01, 0x00, 0x01, 0xFF}); }

} // namespace packet
} // namespace test_support
