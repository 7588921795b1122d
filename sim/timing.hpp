#pragma once
// How fast the virtual unit answers. Times are durations since the unit's
// start (its own clock), so that tests and benchmarks can drive the schedule
// with made-up times instead of waiting for real ones.

#include <QString>
#include <QStringView>

#include <chrono>
#include <cstdint>
#include <optional>

namespace sim {

using Time = std::chrono::nanoseconds;

enum class Timing {
    Instant, // answers at once (tests)
    Wire,    // 9600 baud 8N1 both ways, commands carried out on arrival
    Unit,    // the wire, plus one command carried out per video field
};

QString timing_name(Timing timing);
std::optional<Timing> timing_from_name(QStringView name);

// One byte on a 9600-baud 8N1 line is 10 bits.
inline constexpr std::int64_t kBitsPerByte = 10;
inline constexpr std::int64_t kBaud = 9600;
// An NTSC field (the unit is a 59.94 Hz machine): 1001/60 ms.
inline constexpr Time kFieldTime {16'683'333};

// When byte n (1-based) of a run of back-to-back bytes has fully crossed the
// line, counted from the start of the run; exact for whole runs (6 bytes are
// 6.25 ms), rather than adding up a rounded byte time.
Time wire_time(std::int64_t bytes);

// One direction of the serial line. Bytes handed over while the line is busy
// queue behind the ones before them; an idle line starts a new run.
class WireLine {
public:
    explicit WireLine(bool paced) : m_paced(paced) { }
    // The time at which a byte handed over at `ready` has fully crossed.
    Time carry(Time ready);
    Time freeAt() const { return m_lastDue; }

private:
    bool m_paced;
    Time m_runStart {};
    std::int64_t m_runBytes = 0;
    Time m_lastDue {Time::min()};
};

// The unit's command processor: one command per video field at most, taken
// at the first field boundary at or after the command has fully arrived.
class FieldClock {
public:
    explicit FieldClock(bool per_field) : m_perField(per_field) { }
    Time execute(Time arrived);
    // Commands were taken out of the queue: the next one may run in the field
    // after `last_kept` (the last one still queued), or after `now` if none is.
    void rewind(std::optional<Time> last_kept, Time now);

private:
    bool m_perField;
    std::optional<std::int64_t> m_lastField;
};

} // namespace sim
