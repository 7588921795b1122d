/*
 * Works out when bytes and commands take effect, purely from the times passed in. WireLine gives
 * the moment a byte has crossed; FieldClock moves a command's arrival to a field boundary. Both
 * build on their previous result, so calls must follow the order of the traffic.
 */
#include "sim/timing.hpp"

#include <array>
#include <utility>

namespace sim {

namespace {

constexpr std::array<std::pair<Timing, const char *>, 3> kTimingNames {{
    {Timing::Instant, "instant"},
    {Timing::Wire, "wire"},
    {Timing::Unit, "unit"},
}};

} // namespace

QString timing_name(Timing timing)
{
    for (const auto &[value, name] : kTimingNames) {
        if (value == timing)
            return QString::fromLatin1(name);
    }
    return {};
}

std::optional<Timing> timing_from_name(QStringView name)
{
    for (const auto &[value, text] : kTimingNames) {
        if (name == QLatin1StringView(text))
            return value;
    }
    return std::nullopt;
}

Time wire_time(std::int64_t bytes)
{
    // bytes × 10 bits / 9600 baud, in nanoseconds, rounded to the nearest.
    const std::int64_t numerator = bytes * kBitsPerByte * 1'000'000'000LL;
    // Adding half the divisor rounds to nearest: one byte gives 1,041,667 ns.
    return Time {(numerator + kBaud / 2) / kBaud};
}

Time WireLine::carry(Time ready)
{
    if (!m_paced)
        return ready;
    // The first byte always opens a run, as m_lastDue begins at Time::min(); a byte ready exactly
    // at m_lastDue continues the run.
    if (ready > m_lastDue) {
        m_runStart = ready;
        m_runBytes = 0;
    }
    ++m_runBytes;
    m_lastDue = m_runStart + wire_time(m_runBytes);
    return m_lastDue;
}

Time FieldClock::execute(Time arrived)
{
    if (!m_perField)
        return arrived;
    const std::int64_t field = kFieldTime.count();
    std::int64_t index = (arrived.count() + field - 1) / field; // first boundary at or after
    if (arrived.count() < 0)
        index = 0;
    // One command per field: two arriving at 1 ns get fields 1 and 2.
    if (m_lastField && index <= *m_lastField)
        index = *m_lastField + 1;
    m_lastField = index;
    return Time {index * field};
}

void FieldClock::rewind(std::optional<Time> last_kept, Time now)
{
    if (!m_perField)
        return;
    const std::int64_t field = kFieldTime.count();
    const std::int64_t keep = last_kept ? last_kept->count() / field : now.count() / field;
    // Only moves back, so rewinding never delays the next command.
    if (m_lastField && keep < *m_lastField)
        m_lastField = keep;
}

} // namespace sim
