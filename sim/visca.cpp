/*
 * Turns the bytes a client sends into commands, and commands into state changes and reply packets.
 * FrameSplitter::push takes one byte at a time and hands out a piece when a packet is whole or
 * refused; decode reads such a packet into a Command, whose kind stays Unknown unless the bytes
 * fit a known form. From that Command reply_for picks the answers, apply changes the UnitState it
 * is given, and describe words the log entry. Only the splitter carries anything from one call to
 * the next, so it needs the bytes in order, while address, socket and time come from the caller.
 */
#include "sim/visca.hpp"

#include "sim/patterns.hpp"

#include <QCoreApplication>

namespace sim::visca {

namespace {

// The values are cast to char because QByteArray stores plain char, which may be signed. A 0x00
// among them is kept like any other byte.
QByteArray bytes(std::initializer_list<quint8> values)
{
    QByteArray out;
    out.reserve(qsizetype(values.size()));
    for (quint8 v : values)
        out.append(char(v));
    return out;
}

// This lies inside the range that is_header accepts, so the splitter cuts broadcasts like other
// packets and decode tells them apart.
constexpr quint8 kHeaderBroadcast = 0x88;
constexpr quint8 kCommand = 0x01;
constexpr quint8 kInquiry = 0x09;
constexpr quint8 kCancel = 0x20;
constexpr quint8 kAddressSet = 0x30;
// Address 7 is still accepted, and its reply then carries 8 as the next address.
constexpr int kHighestAddress = 7;
constexpr quint8 kCategoryInterface = 0x00;
constexpr quint8 kCategoryVideo = 0x03;

// Any value but 1 reads as LINE B; decode lets only 1 and 2 through.
QString line_name(int line)
{
    return line == 1 ? QStringLiteral("LINE A") : QStringLiteral("LINE B");
}

// The log's words in the language installed (the panel's, when the unit is
// built into it; as written in kinewipe-unit).
QString says(const char *text)
{
    return QCoreApplication::translate("sim::Log", text);
}

// Address 1 gives (1 + 8) << 4 = 0x90, and address 7 gives 0xF0.
quint8 reply_header(int address)
{
    return quint8((address + 8) << 4);
}

// The mask keeps the socket out of the high nibble, which says what kind of answer it is: 0x50
// with socket 2 gives 0x52.
quint8 with_socket(quint8 kind, int socket)
{
    return quint8(kind | (socket & 0x0F));
}

} // namespace

QByteArray ack(int socket, int address) { return bytes({reply_header(address), with_socket(0x40, socket), 0xFF}); }
QByteArray completion(int socket, int address) { return bytes({reply_header(address), with_socket(0x50, socket), 0xFF}); }
QByteArray syntax_error(int address) { return bytes({reply_header(address), 0x60, 0x02, 0xFF}); }
QByteArray length_error(int address) { return bytes({reply_header(address), 0x60, 0x01, 0xFF}); }
QByteArray buffer_full(int address) { return bytes({reply_header(address), 0x60, 0x03, 0xFF}); }
QByteArray cancelled(int socket, int address) { return bytes({reply_header(address), with_socket(0x60, socket), 0x04, 0xFF}); }
QByteArray no_socket(int socket, int address) { return bytes({reply_header(address), with_socket(0x60, socket), 0x05, 0xFF}); }
// The socket nibble is 0 here, since an interface clear takes no socket.
QByteArray interface_clear_done(int address) { return bytes({reply_header(address), 0x50, 0xFF}); }
QByteArray interface_clear_broadcast() { return bytes({kHeaderBroadcast, 0x01, 0x00, 0x01, 0xFF}); }
QByteArray address_set_reply(int address) { return bytes({kHeaderBroadcast, kAddressSet, quint8(address + 1), 0xFF}); }

// Each 16-bit value goes out high byte first, so with address 1 the answer is 90 50 4B 57 10 00 01
// 00 02 FF. None of these constants may hold an FF byte, which would end the packet early.
QByteArray version_reply(int address)
{
    const auto high = [](quint16 v) { return quint8(v >> 8); };
    const auto low = [](quint16 v) { return quint8(v & 0xFF); };
    return bytes({reply_header(address), 0x50, high(kVendorId), low(kVendorId), high(kModelId), low(kModelId),
                  high(kRomVersion), low(kRomVersion), quint8(kSockets), 0xFF});
}

// A kind not listed here counts as a socket command. reply_for draws the same line with its own
// default case, so a new kind that is answered at once must be added to both.
bool Command::usesSocket() const
{
    switch (kind) {
    case Kind::AddressSet:
    case Kind::InterfaceClear:
    case Kind::VersionInquiry:
    case Kind::Cancel:
    case Kind::NotForThisUnit:
    case Kind::Unknown:
        return false;
    default:
        return true;
    }
}

// Returns a piece on the byte that completes or refuses it, and nothing on the others. The buffer
// is emptied only when the next piece begins, and the piece returned has its own copy.
std::optional<FrameSplitter::Piece> FrameSplitter::push(quint8 byte)
{
    // What is kept of refused or skipped bytes, for the log.
    constexpr int kKeep = kMaxPacket;
    switch (m_mode) {
    case Mode::Idle:
        m_bytes.clear();
        m_count = 1;
        m_bytes.append(char(byte));
        if (is_header(byte)) {
            m_mode = Mode::Packet;
            return std::nullopt;
        }
        // A lone FF between packets is a whole skipped piece of one byte; entering Skipping on it
        // would swallow the packet that follows.
        if (byte == kTerminator)
            return Piece {Kind::Skipped, m_bytes, m_count};
        m_mode = Mode::Skipping;
        return std::nullopt;
    // A header byte in here is taken as data: a packet that lost its FF runs on into the next one.
    case Mode::Packet:
        m_bytes.append(char(byte));
        ++m_count;
        // The length is tested before the terminator, so 16 bytes with the FF pass and the 17th is
        // refused whatever it is. If that 17th byte is the FF, the packet is already over and the
        // splitter goes straight to Idle; Refusing would eat the next packet.
        if (m_count > kMaxPacket) {
            m_mode = byte == kTerminator ? Mode::Idle : Mode::Refusing;
            return Piece {Kind::TooLong, m_bytes, m_count};
        }
        if (byte == kTerminator) {
            m_mode = Mode::Idle;
            return Piece {Kind::Packet, m_bytes, m_count};
        }
        return std::nullopt;
    // The count goes on after the buffer is full: 40 stray bytes and their FF are reported as 41,
    // with the first 16 kept.
    case Mode::Skipping:
        if (m_bytes.size() < kKeep)
            m_bytes.append(char(byte));
        ++m_count;
        if (byte == kTerminator) {
            m_mode = Mode::Idle;
            return Piece {Kind::Skipped, m_bytes, m_count};
        }
        return std::nullopt;
    // Nothing is reported at the end of the rest, because the TooLong piece has already gone out.
    case Mode::Refusing:
        if (byte == kTerminator)
            m_mode = Mode::Idle;
        return std::nullopt;
    }
    return std::nullopt;
}

// 0x4B gives -11 and 0x40 gives plain 0. The top bit is ignored, so decode refuses bytes from 0x80
// up before it calls this.
int from_sign_magnitude(quint8 byte)
{
    const int magnitude = byte & 0x3F;
    return (byte & 0x40) ? -magnitude : magnitude;
}

// Fills in the command only when a form matches in length and content. The early returns leave the
// kind Unknown, which reply_for answers with a syntax error.
Command decode(QByteArrayView packet, int address)
{
    using Kind = Command::Kind;
    Command command;
    const auto at = [&](qsizetype i) { return quint8(packet[i]); };
    const qsizetype n = packet.size();
    // The length comes first, since the lambda `at` does not check its index.
    if (n < 2 || !is_header(at(0)) || at(n - 1) != kTerminator)
        return command;

    // This has to come before the address test, which would take 0x88 for another device's header.
    // A broadcast of another form stays Unknown, with the flag set.
    if (at(0) == kHeaderBroadcast) {
        command.broadcast = true;
        if (n == 4 && at(1) == kAddressSet && at(2) >= 1 && at(2) <= kHighestAddress) {
            command.kind = Kind::AddressSet;
            command.value = at(2);
        } else if (n == 5 && at(1) == kCommand && at(2) == kCategoryInterface && at(3) == 0x01) {
            command.kind = Kind::InterfaceClear;
        }
        return command;
    }
    // With address 1, a packet that starts with 82 is marked as meant for device 2 and its
    // contents are not looked at.
    if (at(0) != quint8(0x80 | address)) {
        command.kind = Kind::NotForThisUnit;
        command.address = at(0) & 0x0F;
        return command;
    }
    // 81 21 FF names socket 1. The nibble is passed on unchecked, even if it names a socket the
    // unit does not have.
    if (n == 3 && (at(1) & 0xF0) == kCancel) {
        command.kind = Kind::Cancel;
        command.value = at(1) & 0x0F;
        return command;
    }
    if (n == 5 && at(1) == kInquiry && at(2) == kCategoryInterface && at(3) == 0x02) {
        command.kind = Kind::VersionInquiry;
        return command;
    }
    if (n < 4 || at(1) != kCommand)
        return command;
    if (at(2) == kCategoryInterface) {
        if (n == 5 && at(3) == 0x01)
            command.kind = Kind::InterfaceClear;
        return command;
    }
    if (at(2) != kCategoryVideo || n < 5)
        return command;

    const quint8 item = at(3);
    // Drops the four leading bytes and the terminator, so a five-byte packet leaves no arguments.
    // This is a view into the packet; what the command keeps is copied with toByteArray.
    const QByteArrayView args = packet.sliced(4, n - 5);
    const auto arg = [&](qsizetype i) { return quint8(args[i]); };
    const qsizetype count = args.size();

    // In the cases below the count is tested before an argument is read, as `arg` has no bounds
    // check either. A wrong count leaves the kind Unknown.
    switch (item) {
    case 0x00:
    case 0x40:
        if (count == 1) {
            command.kind = item == 0x00 ? Kind::Setup00 : Kind::Setup40;
            command.values = args.toByteArray();
        }
        break;
    case 0x41:
        if (count == 4) {
            command.kind = Kind::Setup41;
            command.values = args.toByteArray();
        }
        break;
    case 0x11:
        // 01 LL 0n LL 0n: line and source stand twice.
        if (count == 5 && arg(0) == 0x01 && (arg(1) == 1 || arg(1) == 2) && arg(2) >= 1 && arg(2) <= 3
            && arg(3) == arg(1) && arg(4) == arg(2)) {
            // 81 01 03 11 01 02 03 02 03 FF puts input 3 on LINE B.
            command.kind = Kind::Input;
            command.line = arg(1);
            command.value = arg(2);
        }
        break;
    case 0x43:
        if (count == 2 && (arg(0) == 1 || arg(0) == 2) && arg(1) <= 2) {
            command.kind = Kind::LineSetting;
            command.line = arg(0);
            command.value = arg(1);
        }
        break;
    case 0x21:
        // 02 11 0p 0q dd 00: level as a nibble pair, then the duration byte.
        if (count == 6 && arg(0) == 0x02 && arg(1) == 0x11 && arg(2) <= 0x0F && arg(3) <= 0x0F && arg(5) == 0x00) {
            command.kind = Kind::Level;
            // 0E 0B gives 0xEB, level 235.
            command.value = (arg(2) << 4) | arg(3);
            command.duration = arg(4);
        }
        break;
    case 0x22:
        if (count == 2 && arg(0) == 0x02 && arg(1) == 0x00)
            command.kind = Kind::EndOfWipe;
        break;
    case 0x23:
        if (count != 4 || arg(0) != 0x02)
            break;
        switch (arg(1)) {
        case 0x01:
            // A code pair that the pattern table does not know gives a null pointer, and the
            // command stays Unknown.
            if (const Pattern *pattern = pattern_by_code(arg(2), arg(3))) {
                command.kind = Kind::Pattern;
                command.value = pattern->number;
            }
            break;
        case 0x10:
            if (arg(2) <= 1 && arg(3) == 0x00) {
                command.kind = Kind::Modifier;
                command.value = arg(2);
            }
            break;
        case 0x1F:
            if (arg(2) < 0x80 && arg(3) < 0x80) {
                command.kind = Kind::Centre;
                // 3F 4B gives the centre (63, -11).
                command.x = from_sign_magnitude(arg(2));
                command.y = from_sign_magnitude(arg(3));
            }
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return command;
}

// The texts are marked with the context that says() looks them up in; with another context they
// would stay untranslated. The switch has no default, so a compiler can warn when a new kind has
// no words.
QString describe(const Command &command)
{
    using Kind = Command::Kind;
    const auto hex = [](const QByteArray &b) { return QString::fromLatin1(b.toHex(' ').toUpper()); };
    switch (command.kind) {
    case Kind::AddressSet:
        return says(QT_TRANSLATE_NOOP("sim::Log", "address set: takes %1")).arg(command.value);
    case Kind::InterfaceClear:
        return command.broadcast ? says(QT_TRANSLATE_NOOP("sim::Log", "interface clear, broadcast")) : says(QT_TRANSLATE_NOOP("sim::Log", "interface clear"));
    case Kind::VersionInquiry:
        return says(QT_TRANSLATE_NOOP("sim::Log", "interface inquiry"));
    case Kind::Cancel:
        return says(QT_TRANSLATE_NOOP("sim::Log", "cancel socket %1")).arg(command.value);
    case Kind::Input:
        return says(QT_TRANSLATE_NOOP("sim::Log", "%1 input %2")).arg(line_name(command.line)).arg(command.value);
    case Kind::LineSetting:
        return says(QT_TRANSLATE_NOOP("sim::Log", "%1 setting %2")).arg(line_name(command.line)).arg(command.value);
    case Kind::Pattern:
        return says(QT_TRANSLATE_NOOP("sim::Log", "pattern %1")).arg(command.value);
    case Kind::EndOfWipe:
        return says(QT_TRANSLATE_NOOP("sim::Log", "end of wipe"));
    case Kind::Modifier:
        return command.value ? says(QT_TRANSLATE_NOOP("sim::Log", "modifier reversed")) : says(QT_TRANSLATE_NOOP("sim::Log", "modifier normal"));
    case Kind::Centre:
        return says(QT_TRANSLATE_NOOP("sim::Log", "centre (%1, %2)")).arg(command.x).arg(command.y);
    case Kind::Level:
        if (command.duration == 0)
            return says(QT_TRANSLATE_NOOP("sim::Log", "level %1")).arg(command.value);
        return says(QT_TRANSLATE_NOOP("sim::Log", "level %1 by the unit, duration %2 (%3 s)"))
            .arg(command.value)
            .arg(command.duration)
            .arg(double(transition_length(command.duration).count()) / 1e9, 0, 'f', 2);
    case Kind::Setup00:
        return says(QT_TRANSLATE_NOOP("sim::Log", "set-up 00: %1")).arg(hex(command.values));
    case Kind::Setup40:
        return says(QT_TRANSLATE_NOOP("sim::Log", "set-up 40: %1")).arg(hex(command.values));
    case Kind::Setup41:
        return says(QT_TRANSLATE_NOOP("sim::Log", "set-up 41: %1")).arg(hex(command.values));
    case Kind::NotForThisUnit:
        return says(QT_TRANSLATE_NOOP("sim::Log", "for device %1: ignored")).arg(command.address);
    case Kind::Unknown:
        return says(QT_TRANSLATE_NOOP("sim::Log", "syntax error sent"));
    }
    return {};
}

// The plan holds the bytes for now, the bytes for later and whether there is something to carry
// out. Socket commands fall to the default: an ACK at once and the completion afterwards, both
// naming the same socket.
ReplyPlan reply_for(const Command &command, int address, int socket)
{
    using Kind = Command::Kind;
    switch (command.kind) {
    case Kind::AddressSet:
        return {address_set_reply(command.value), {}, false};
    case Kind::InterfaceClear:
        return {command.broadcast ? interface_clear_broadcast() : interface_clear_done(address), {}, false};
    case Kind::VersionInquiry:
        return {version_reply(address), {}, false};
    case Kind::Cancel:
        // No queue is visible from here, so a cancel gets the "no socket" answer whichever socket
        // it names.
        return {no_socket(command.value, address), {}, false};
    case Kind::NotForThisUnit:
        return {};
    case Kind::Unknown:
        return {syntax_error(address), {}, false};
    default:
        return {ack(socket, address), completion(socket, address), true};
    }
}

// Brings the state up to `now` before it changes anything, so that the Level case starts from the
// level that holds at that moment.
void apply(const Command &command, UnitState &state, Time now, bool own_transitions)
{
    using Kind = Command::Kind;
    state = state.at(now);
    switch (command.kind) {
    case Kind::AddressSet:
        state.address_set = true;
        // Only the state takes the new address here. decode and reply_for go by the address they
        // are passed.
        state.address = command.value;
        break;
    case Kind::InterfaceClear:
        ++state.interface_clears;
        break;
    case Kind::VersionInquiry:
    case Kind::Cancel:
        break;
    case Kind::Input:
        (command.line == 1 ? state.input_a : state.input_b) = command.value;
        break;
    case Kind::LineSetting:
        (command.line == 1 ? state.line_setting_a : state.line_setting_b) = command.value;
        break;
    case Kind::Pattern:
        state.pattern = command.value;
        break;
    case Kind::EndOfWipe:
        state.pattern = 0;
        break;
    case Kind::Modifier:
        state.modifier = command.value != 0;
        break;
    case Kind::Centre:
        state.centre_x = command.x;
        state.centre_y = command.y;
        break;
    case Kind::Level:
        // A new level always ends a transition that is still running.
        state.transition.reset();
        // Jumps when no duration is given, when the unit runs no transitions of its own, or when
        // the level is already there and nothing is left to move.
        if (command.duration == 0 || !own_transitions || state.level == command.value) {
            state.level = command.value;
        } else {
            // The level itself is left at its starting value; the target, start time and length go
            // into the transition.
            state.transition = Transition {state.level, command.value, command.duration, now,
                                           transition_length(command.duration)};
        }
        break;
    case Kind::Setup00:
        state.setup00 = command.values;
        break;
    case Kind::Setup40:
        state.setup40 = command.values;
        break;
    case Kind::Setup41:
        state.setup41 = command.values;
        break;
    case Kind::NotForThisUnit:
    case Kind::Unknown:
        break;
    }
}

} // namespace sim::visca
