#pragma once
// The unit's side of VISCA: frames that end at 0xFF, the commands the unit
// knows, and what it answers. Replies come from the unit's address (1 until
// an address set says otherwise) and name the socket a command took.

#include "sim/timing.hpp"
#include "sim/unit_state.hpp"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace sim::visca {

inline constexpr quint8 kTerminator = 0xFF;
inline constexpr int kMaxPacket = 16;

inline bool is_header(quint8 byte) { return byte >= 0x80 && byte <= 0x8F; }

inline constexpr int kDefaultAddress = 1;
inline constexpr int kSockets = 2;

// What the unit names itself in its answer to the interface inquiry
// (81 09 00 02 FF). These are the virtual unit's own values, not the
// XV-D1000's, which are not published.
inline constexpr quint16 kVendorId = 0x4B57; // "KW"
inline constexpr quint16 kModelId = 0x1000;
inline constexpr quint16 kRomVersion = 0x0100;

// Every answer starts with z0, z = the unit's address + 8.
QByteArray ack(int socket, int address = kDefaultAddress);        // 90 4y FF
QByteArray completion(int socket, int address = kDefaultAddress); // 90 5y FF
QByteArray syntax_error(int address = kDefaultAddress);            // 90 60 02 FF
QByteArray length_error(int address = kDefaultAddress);            // 90 60 01 FF
QByteArray buffer_full(int address = kDefaultAddress);             // 90 60 03 FF
QByteArray cancelled(int socket, int address = kDefaultAddress);  // 90 6y 04 FF
QByteArray no_socket(int socket, int address = kDefaultAddress);   // 90 6y 05 FF
QByteArray interface_clear_done(int address = kDefaultAddress);     // 90 50 FF
QByteArray interface_clear_broadcast();                             // 88 01 00 01 FF, passed on
// 88 30 0(p+1) FF: the next device on the line would take address p + 1.
QByteArray address_set_reply(int address);
// 90 50 GG GG HH HH JJ JJ 02 FF: vendor, model, ROM and the number of sockets.
QByteArray version_reply(int address = kDefaultAddress);

// Cuts the received byte stream into packets. A packet starts with a header
// byte and ends at 0xFF; bytes outside a packet are skipped up to the next
// 0xFF; a packet that grows past 16 bytes is refused at once and the rest of
// it skipped up to its 0xFF.
class FrameSplitter {
public:
    enum class Kind { Packet, TooLong, Skipped };
    struct Piece {
        Kind kind;
        QByteArray bytes; // the packet, or the first bytes of what was refused or skipped
        int count;        // bytes in this piece, kept or not
    };

    std::optional<Piece> push(quint8 byte);
    bool inPacket() const { return m_mode == Mode::Packet; }

private:
    enum class Mode { Idle, Packet, Skipping, Refusing };
    Mode m_mode = Mode::Idle;
    QByteArray m_bytes;
    int m_count = 0;
};

struct Command {
    enum class Kind {
        AddressSet,        // value: the address taken
        InterfaceClear,    // broadcast: the 88 form
        VersionInquiry,
        Cancel,            // value: the socket named

        Input,
        LineSetting,
        Pattern,
        EndOfWipe,
        Modifier,
        Centre,
        Level,
        Setup00,
        Setup40,
        Setup41,
        NotForThisUnit,
        Unknown,
    };
    Kind kind = Kind::Unknown;
    int line = 0;       // 1 = LINE A, 2 = LINE B
    int value = 0;      // input, setting, pattern number, modifier flag or level
    int x = 0;
    int y = 0;
    int duration = 0;   // level packets: the duration byte
    QByteArray values;  // set-up packets: their value bytes
    int address = 0;    // NotForThisUnit: the device it was meant for
    bool broadcast = false;

    // Commands that take a socket and are carried out in turn; the others
    // (address set, interface clear, inquiry, cancel) are answered at once,
    // also while both sockets are busy.
    bool usesSocket() const;
};

// -63..63 from one byte: the low six bits are the magnitude, 0x40 the sign.
int from_sign_magnitude(quint8 byte);

// Decodes one whole packet (header .. 0xFF) as the unit at `address` hears it.
Command decode(QByteArrayView packet, int address = kDefaultAddress);
// The log's words for it: "pattern 15", "level 235", "centre (63, 11)".
QString describe(const Command &command);

// What the unit answers: the part sent as soon as the packet is in, and the
// part sent once the command has been carried out. The buffer's answers
// (buffer full, cancel) depend on what is outstanding: the engine gives them.
struct ReplyPlan {
    QByteArray on_receipt;
    QByteArray on_execution;
    bool executes = false;
};
// `address` answers; `socket` is the one a socket command took. The address
// set answers from the address it takes.
ReplyPlan reply_for(const Command &command, int address = kDefaultAddress, int socket = 1);

// Carries out a command at `now`. With `own_transitions` false a level packet
// with a duration byte jumps straight to its level (instant timing).
void apply(const Command &command, UnitState &state, Time now, bool own_transitions);

} // namespace sim::visca
