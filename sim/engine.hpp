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
    int fromPacket = 1; // the n-th packet after the fault is set (1: the next one)
    int packets = 0;    // how many packets it touches; 0: every one from then on
    QByteArray bytes;   // payload of Garbage and Burst; empty: the default
};

inline constexpr int kShortReplyBytes = 2;
inline constexpr int kLongReplyBytes = 10;
inline constexpr int kBurstBytes = 5000;
QByteArray defaultGarbage();
QByteArray defaultBurst();
QString faultName(Fault::Kind kind);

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
QString formatLogEntry(const LogEntry &entry);

struct TimedByte {
    Time due;
    quint8 value;
    bool operator==(const TimedByte &) const = default;
};

class UnitEngine {
public:
    explicit UnitEngine(Timing timing = Timing::Instant);

    Timing timing() const { return m_timing; }

    // Bytes that appeared on the line at `arrival`.
    void receive(Time arrival, QByteArrayView bytes);
    // Handles every packet and command that is due at or before `now`.
    void advance(Time now);
    // Reply bytes due at or before `now`, in order, taken off the line.
    std::vector<TimedByte> takeOutput(Time now);
    // When something next happens; nothing if the line is idle.
    std::optional<Time> nextEvent() const;
    bool idle() const;
    // The line was cut: bytes still on their way in or out are lost.
    void dropPending();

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
    };

    void handlePiece(Time t, const visca::FrameSplitter::Piece &piece);
    void handlePacket(Time t, const QByteArray &packet);
    void execute(const Execution &execution);
    void send(Time ready, const QByteArray &bytes);
    LogEntry &addEntry(Time t, const QByteArray &bytes, QString text, bool packet);
    LogEntry *entry(quint64 serial);
    std::optional<Fault::Kind> faultFor(quint64 packetIndex) const;

    Timing m_timing;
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

    Fault m_fault;
    quint64 m_packetsSinceFault = 0;
    bool m_hangUp = false;
};

// The unit's own schedule for a byte stream: given the bytes a controller
// sent and when each appeared on the line, every reply byte and when it is
// due. Benchmarks compare a real run against it.
std::vector<TimedByte> replySchedule(Timing timing, QByteArrayView bytes, std::span<const Time> arrivals);

} // namespace sim
