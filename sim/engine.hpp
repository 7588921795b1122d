#pragma once
// The virtual unit without its cable: bytes in at given times, the unit's
// state, its log, and the reply bytes with the times they are due. Nothing
// here reads a clock, so tests and benchmarks drive it with their own times.

#include "sim/timing.hpp"
#include "sim/unit_state.hpp"
#include "sim/visca.hpp"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace sim {

// A misbehaving unit or line, set by a test while the unit runs.
struct Fault {
    enum class Kind {
        None,
        Silence,      // no answer at all, nothing carried out
        Garbage,      // `bytes` (or a default noise) ahead of each answer
        ErrorReplies, // 90 60 02 FF instead of the acknowledgement, nothing carried out
        ShortReplies, // only the first 2 bytes of each answer
        LongReplies,  // each answer stretched to 10 bytes
        Burst,        // after the answer, `bytes` (or 5000 bytes of noise) at once
        HangUp,       // the cable is pulled: the unit closes its end of the line
    };
    Kind kind = Kind::None;
    int from_packet = 1; // the n-th packet after the fault is set (1: the next one)
    int packets = 0;    // how many packets it touches; 0: every one from then on
    QByteArray bytes;   // payload of Garbage and Burst; empty: the default
};

inline constexpr int kShortReplyBytes = 2;
inline constexpr int kLongReplyBytes = 10;
inline constexpr int kBurstBytes = 5000;
QByteArray default_garbage();
QByteArray default_burst();
QString fault_name(Fault::Kind kind);

struct LogEntry {
    quint64 serial = 0;
    Time time {};      // when the packet had fully arrived
    QByteArray bytes;  // the packet, or the first of the skipped bytes
    QByteArray reply;  // all that the unit answers to it
    QString text;      // "pattern 15", "syntax error sent", ...
    bool packet = true; // false for bytes skipped outside a packet
    QString fault;     // the fault that touched it, empty if none
    UnitState state;   // the state once it had been carried out
};

// One line of a packet log: time, bytes, words, answer.
QString format_log_entry(const LogEntry &entry);

struct TimedByte {
    Time due;
    quint8 value;
    bool operator==(const TimedByte &) const = default;
};

// The unit's receive buffer, its queue of commands and its transmit buffer.
// The real unit's sizes are not documented; these are assumed, large enough
// for anything the panel sends and small enough that a flood cannot grow
// the unit without bound.
inline constexpr qsizetype kInputBufferBytes = 512;
inline constexpr size_t kMaxQueuedCommands = 256;
inline constexpr qsizetype kOutputBufferBytes = 256 * 1024;

class UnitEngine {
public:
    // `strict_buffer`: a command that arrives while both sockets are busy is
    // refused (buffer full) as VISCA says, instead of waiting its turn.
    explicit UnitEngine(Timing timing = Timing::Instant, bool strict_buffer = false);

    Timing timing() const { return m_timing; }
    bool strictBuffer() const { return m_strictBuffer; }

    // Bytes that appeared on the line at `arrival`. What does not fit the
    // receive buffer is lost, as on a real receiver, and logged once.
    void receive(Time arrival, QByteArrayView bytes);
    // Bytes that arrived on a line set up wrongly: the unit hears noise. The
    // log says why, once for each new reason.
    void receiveNoise(Time arrival, qsizetype count, const QString &why);
    // Handles every packet and command that is due at or before `now`.
    void advance(Time now);
    // Reply bytes due at or before `now`, in order, taken off the line.
    std::vector<TimedByte> takeOutput(Time now);
    // When something next happens; nothing if the line is idle.
    std::optional<Time> nextEvent() const;
    bool idle() const;
    // The line was cut: bytes still on their way in or out are lost.
    void dropPending();
    // The one who sent everything received so far has gone: every answer not
    // yet taken, those of the commands still to be carried out and those of
    // the bytes still coming in are lost. The commands still run.
    void discardOutput();

    // Commands taken in and not yet carried out (or refused, or cancelled).
    size_t outstanding() const { return m_executions.size(); }
    // The most there were at once since the last resetOutstanding(), and how
    // many commands came while both sockets were busy (refused with
    // `strict_buffer`, queued without).
    size_t maxOutstanding() const { return m_maxOutstanding; }
    quint64 overBuffer() const { return m_overBuffer; }
    void resetOutstanding();

    UnitState state(Time now) const { return m_state.at(now); }

    const std::deque<LogEntry> &log() const { return m_log; }
    std::vector<LogEntry> logSince(quint64 serial) const;
    quint64 packetCount() const { return m_packets; }
    const QByteArray &received() const { return m_received; }
    const std::vector<Time> &receivedTimes() const { return m_receivedTimes; }
    void clearLog();
    // Goes up whenever the state or the log changes.
    quint64 changes() const { return m_changes; }

    void setFault(const Fault &fault);
    void clearFault() { setFault({}); }
    const Fault &fault() const { return m_fault; }
    // True once, when a HangUp fault has struck.
    bool takeHangUp();

private:
    struct Execution {
        Time at;
        visca::Command command;
        QByteArray reply;
        quint64 serial;
        int socket;
    };

    void handlePiece(Time t, const visca::FrameSplitter::Piece &piece);
    void handlePacket(Time t, const QByteArray &packet);
    // The socket a new command takes, or nothing if it is refused.
    std::optional<int> takeSocket();
    int cancel(int socket, Time t);
    int clearBuffer(Time t);
    void execute(const Execution &execution);
    void send(Time ready, const QByteArray &bytes);
    LogEntry &addEntry(Time t, const QByteArray &bytes, QString text, bool packet);
    LogEntry *entry(quint64 serial);
    std::optional<Fault::Kind> faultFor(quint64 packet_index) const;

    Timing m_timing;
    bool m_strictBuffer;
    WireLine m_lineIn;
    WireLine m_lineOut;
    FieldClock m_fields;
    visca::FrameSplitter m_splitter;
    UnitState m_state;

    std::deque<TimedByte> m_incoming;
    std::deque<Execution> m_executions;
    std::deque<TimedByte> m_outgoing;

    std::deque<LogEntry> m_log;
    quint64 m_nextSerial = 1;
    quint64 m_packets = 0;
    QByteArray m_received;
    std::vector<Time> m_receivedTimes;
    quint64 m_changes = 0;
    size_t m_maxOutstanding = 0;
    quint64 m_overBuffer = 0;
    quint64 m_overflowEntry = 0; // the log entry of the receive buffer's overflow, while it lasts
    qsizetype m_overflowBytes = 0;
    size_t m_unheardBytes = 0; // at the front of m_incoming: their answers are lost
    bool m_unheard = false;    // the piece being handled came from them
    QString m_noiseReason;
    quint64 m_noiseEntry = 0;
    qsizetype m_noiseBytes = 0;

    Fault m_fault;
    quint64 m_packetsSinceFault = 0;
    bool m_hangUp = false;
};

// The unit's own schedule for a byte stream: given the bytes a controller
// sent and when each appeared on the line, every reply byte and when it is
// due. Benchmarks compare a real run against it.
std::vector<TimedByte> reply_schedule(Timing timing, QByteArrayView bytes, std::span<const Time> arrivals,
                                     bool strict_buffer = false);

} // namespace sim
