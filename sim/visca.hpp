#pragma once
// The unit's side of VISCA: frames that end at 0xFF, the commands the unit
// knows, and what it answers. Device 1, socket 1 throughout.

#include "sim/timing.hpp"
#include "sim/unit_state.hpp"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace sim::visca {

inline constexpr quint8 kTerminator = 0xFF;
inline constexpr int kMaxPacket = 16;

inline bool isHeader(quint8 byte) { return byte >= 0x80 && byte <= 0x8F; }

QByteArray ack();                // 90 41 FF
QByteArray completion();         // 90 51 FF
QByteArray syntaxError();        // 90 60 02 FF
QByteArray lengthError();        // 90 60 01 FF
QByteArray interfaceClearDone(); // 90 50 FF
QByteArray addressSetReply();    // 88 30 02 FF: the next device would take address 2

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
        AddressSet,
        InterfaceClear,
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
};

// -63..63 from one byte: the low six bits are the magnitude, 0x40 the sign.
int fromSignMagnitude(quint8 byte);

// Decodes one whole packet (header .. 0xFF).
Command decode(QByteArrayView packet);
// The log's words for it: "pattern 15", "level 235", "centre (63, 11)".
QString describe(const Command &command);

// What the unit answers: the part sent as soon as the packet is in, and the
// part sent once the command has been carried out.
struct ReplyPlan {
    QByteArray onReceipt;
    QByteArray onExecution;
    bool executes = false;
};
ReplyPlan replyFor(const Command &command);

// Carries out a command at `now`. With `ownTransitions` false a level packet
// with a duration byte jumps straight to its level (instant timing).
void apply(const Command &command, UnitState &state, Time now, bool ownTransitions);

} // namespace sim::visca
