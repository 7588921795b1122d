/*
 * Breaks a recorded run into packets and steps, works out from the unit's reply schedule how long
 * the unit and the controller took, and replays a run with a plain blocking loop. split_packets()
 * feeds steps_of(), and the resulting steps hold packet indices, so they must be used with the
 * byte stream they were made for. Replies are found by position: those to packet n end at reply
 * byte reply_bytes × (n + 1) − 1. No state is kept here between calls.
 */
#include "bench/measure.hpp"

#include "sim/engine.hpp"
#include "sim/virtual_unit.hpp"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace bench {

// RUSAGE_SELF counts all threads of the process but not its children. `wall` counts from an
// arbitrary origin, so only differences between two calls mean anything.
Usage usage_now()
{
    rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    const auto seconds = [](const timeval &tv) { return double(tv.tv_sec) + double(tv.tv_usec) / 1e6; };
    Usage u;
    u.cpu = seconds(ru.ru_utime) + seconds(ru.ru_stime);
    u.wall = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    u.sleeps = ru.ru_nvcsw;
    return u;
}

// Takes a copy because it sorts. For {10, 20, 40, 80} and q = 0.5 the position is 1.5, halfway
// from 20 to 40, which gives 30. At q = 1 `above` is held at the last element.
double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const double position = q * double(values.size() - 1);
    const auto below = std::size_t(std::floor(position));
    const auto above = std::min(below + 1, values.size() - 1);
    const double fraction = position - double(below);
    return values[below] + (values[above] - values[below]) * fraction;
}

double to_us(Time t) { return double(t.count()) / 1e3; }
double to_ms(Time t) { return double(t.count()) / 1e6; }

std::vector<Packet> split_packets(QByteArrayView bytes)
{
    std::vector<Packet> packets;
    qsizetype first = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (quint8(bytes[i]) == 0xFF) {
            packets.push_back({first, i + 1 - first});
            first = i + 1;
        }
    }
    // Bytes after the last 0xFF are kept as an unfinished packet, so the packets always cover the
    // whole stream.
    if (first < bytes.size())
        packets.push_back({first, bytes.size() - first});
    return packets;
}

std::vector<Step> steps_of(QByteArrayView bytes, std::span<const Time> arrivals, sim::Timing timing)
{
    const std::vector<Packet> packets = split_packets(bytes);
    const auto schedule = sim::reply_schedule(timing, bytes, arrivals);
    std::vector<Step> steps;
    for (int j = 0; j < int(packets.size()); ++j) {
        // If packets 0 and 1 arrive together and packet 2 after the reply to 1, the steps are {0,
        // 2} and {2, 1}. A reply missing from the schedule counts as Time::max(), so the next
        // packet joins the step before. Packet 0 always opens a step, which makes steps.back()
        // valid below.
        const bool waited = j == 0 || arrivals[std::size_t(packets[std::size_t(j)].first)] > reply_done(schedule, j - 1);
        if (waited)
            steps.push_back({j, 1});
        else
            ++steps.back().packets;
    }
    return steps;
}

std::vector<Step> one_packet_steps(int packets)
{
    std::vector<Step> steps;
    for (int j = 0; j < packets; ++j)
        steps.push_back({j, 1});
    return steps;
}

Time reply_done(const std::vector<sim::TimedByte> &schedule, int last_packet)
{
    const std::size_t index = std::size_t(reply_bytes) * std::size_t(last_packet + 1) - 1;
    if (schedule.empty())
        return Time::max();
    return index < schedule.size() ? schedule[index].due : Time::max();
}

Time ideal_duration(sim::Timing timing, QByteArrayView bytes, const std::vector<Step> &steps, Time start, Time delay)
{
    const std::vector<Packet> packets = split_packets(bytes);
    std::vector<Time> arrivals;
    arrivals.reserve(std::size_t(bytes.size()));
    Time ready = start;
    for (const Step &step : steps) {
        const Packet &tail = packets[std::size_t(step.first_packet + step.packets - 1)];
        // Gives this step's bytes the arrival time `ready`; the bytes of earlier steps keep
        // theirs.
        arrivals.resize(std::size_t(tail.first + tail.size), ready);
        const qsizetype sent = tail.first + tail.size;
        // The unit's answer so far does not depend on what comes after it.
        const auto schedule = sim::reply_schedule(timing, bytes.first(sent), arrivals);
        ready = reply_done(schedule, step.first_packet + step.packets - 1);
        // Tested before the delay is added, which would overflow Time::max().
        if (ready == Time::max())
            return Time::max();
        ready += delay;
    }
    const auto schedule = sim::reply_schedule(timing, bytes.first(qsizetype(arrivals.size())), arrivals);
    return schedule.empty() ? Time {} : schedule.back().due - start;
}

Time reply_sent(const Recording &run, const std::vector<sim::TimedByte> &schedule, int last_packet)
{
    const std::size_t index = std::size_t(reply_bytes) * std::size_t(last_packet + 1) - 1;
    // The recorded write time wins over the schedule, so a unit that wrote late is not charged to
    // the controller.
    if (index < run.sent.size())
        return run.sent[index];
    return reply_done(schedule, last_packet);
}

void collect_gaps(sim::Timing timing, const Recording &run, const std::vector<Step> &steps, std::vector<double> &gaps)
{
    const auto schedule = sim::reply_schedule(timing, run.bytes, run.arrivals);
    const auto packets = split_packets(run.bytes);
    // Starts at 1 because the first step follows no reply. Gaps are appended, so a caller can pool
    // several runs in one vector.
    for (std::size_t s = 1; s < steps.size(); ++s) {
        const Step &before = steps[s - 1];
        const Time replied = reply_sent(run, schedule, before.first_packet + before.packets - 1);
        const Time next = run.arrivals[std::size_t(packets[std::size_t(steps[s].first_packet)].first)];
        gaps.push_back(to_us(next - replied));
    }
}

Time controller_time(sim::Timing timing, const Recording &run, const std::vector<Step> &steps)
{
    std::vector<double> gaps;
    collect_gaps(timing, run, steps, gaps);
    double total_us = 0;
    for (const double gap : gaps)
        total_us += gap;
    return std::chrono::duration_cast<Time>(std::chrono::duration<double, std::micro>(total_us));
}

void collect_reply_delays(sim::Timing timing, const Recording &run, const std::vector<Step> &steps,
                          std::vector<double> &delays)
{
    const auto schedule = sim::reply_schedule(timing, run.bytes, run.arrivals);
    // The last step is left out, so n steps give n − 1 delays, as many as collect_gaps() gives
    // gaps.
    for (std::size_t s = 0; s + 1 < steps.size() && s < run.replies_read.size(); ++s) {
        const Time replied = reply_done(schedule, steps[s].first_packet + steps[s].packets - 1);
        delays.push_back(to_us(run.replies_read[s] - replied));
    }
}

Recording replay(sim::VirtualUnit &unit, RawPort &port, QByteArrayView bytes, const std::vector<Step> &steps)
{
    using Clock = std::chrono::steady_clock;
    // The unit's clock is the steady clock from its start: find that start.
    const Clock::time_point before = Clock::now();
    const Time unit_now = unit.now();
    // Takes the unit's reading as made midway between the two clock calls. With calls at 1000 and
    // 1010 µs and a reading of 200 µs, the unit started at 805 µs.
    const Clock::time_point unit_start = before + (Clock::now() - before) / 2 - unit_now;

    unit.clearLog();
    std::vector<Time> read_at;
    const auto packets = split_packets(bytes);
    for (const Step &step : steps) {
        const Packet &head = packets[std::size_t(step.first_packet)];
        const Packet &tail = packets[std::size_t(step.first_packet + step.packets - 1)];
        // The packets of a step lie next to each other in the stream, so one slice from head to
        // tail sends them in a single call.
        port.send(bytes.sliced(head.first, tail.first + tail.size - head.first));
        port.read(reply_bytes * step.packets, 5000);
        read_at.push_back(std::chrono::duration_cast<Time>(Clock::now() - unit_start));
    }
    return {unit.received(), unit.receivedTimes(), read_at, unit.sentTimes()};
}

} // namespace bench
