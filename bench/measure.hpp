#pragma once
// What the figures share: the process's CPU time, order statistics, the
// packets and steps of a recorded run, the unit's ideal schedule for them,
// and a plain blocking serial loop to compare the program against.

#include "sim/engine.hpp"
#include "tests/support/raw_line.hpp"
#include "unit/catalogue.hpp"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <span>
#include <vector>

namespace sim {
class VirtualUnit;
}

namespace bench {

using sim::Time;

// CPU seconds (user + system) the whole process has used so far, with the
// wall clock and the number of times it went to sleep voluntarily.
struct Usage {
    double cpu = 0;
    double wall = 0;
    long sleeps = 0;
};
Usage usage_now();

// Quantile q (0..1) by linear interpolation between order statistics.
double quantile(std::vector<double> values, double q);

double to_us(Time t);
double to_ms(Time t);

// A packet of a recorded byte stream: it ends at the first 0xFF.
struct Packet {
    qsizetype first = 0;
    qsizetype size = 0;
};
std::vector<Packet> split_packets(QByteArrayView bytes);

// A step: packets sent back to back, then one wait for all their replies.
struct Step {
    int first_packet = 0;
    int packets = 0;
};

// Reply bytes per packet (an acknowledgement and a completion).
using unit::catalogue::reply_bytes;

// The steps of a run recorded on a paced unit: a packet starts a new step
// when it arrived only after every reply to the packets before it had been
// sent, which is what waiting for them means; a packet sent while replies
// were still owed belongs to the step before it.
std::vector<Step> steps_of(QByteArrayView bytes, std::span<const Time> arrivals, sim::Timing timing);

// The packets of a run with one step each (all Rotation steps are like this).
std::vector<Step> one_packet_steps(int packets);

// When the unit sends the last reply byte to the packets up to and including
// `last_packet`, as its own schedule has it for the recorded arrivals.
Time reply_done(const std::vector<sim::TimedByte> &schedule, int last_packet);

// How long the same steps would take with a controller that costs nothing:
// each step appears on the line the moment the last reply of the step before
// has been sent, and the time is counted from `start` to the unit's last
// reply byte. Only the wire and the unit's fields are left. With `delay`, the
// controller takes that long for every step instead of nothing.
Time ideal_duration(sim::Timing timing, QByteArrayView bytes, const std::vector<Step> &steps, Time start,
                    Time delay = {});

// What the unit received during a run, and when.
struct Recording {
    QByteArray bytes;
    std::vector<Time> arrivals;
    // By the unit's clock: when a plain controller had read all the replies
    // of each step (empty for the program, which cannot be watched inside).
    std::vector<Time> replies_read;
    // By the unit's clock: when the unit actually wrote each reply byte.
    std::vector<Time> sent;
};

// When the unit actually wrote the last reply byte to the packets up to and
// including `last_packet`; the schedule's time if it was not recorded.
Time reply_sent(const Recording &run, const std::vector<sim::TimedByte> &schedule, int last_packet);

// The controller's share of a run: for each step after the first, from the
// unit writing the last reply of the step before to the step's first byte
// reaching the unit (the pty both ways, and whatever the controller does).
Time controller_time(sim::Timing timing, const Recording &run, const std::vector<Step> &steps);

// For each step after the first: from the unit writing the last reply byte to
// the step before to the step's first byte arriving, in µs.
void collect_gaps(sim::Timing timing, const Recording &run, const std::vector<Step> &steps, std::vector<double> &gaps);

// For a plain controller's run: from the unit's last reply byte to a step
// being due to it having been read, in µs (the unit's and the pty's share).
void collect_reply_delays(sim::Timing timing, const Recording &run, const std::vector<Step> &steps,
                          std::vector<double> &delays);

// The serial device opened the plain way: raw, reads that block in read(),
// one write per call.
using RawPort = test_support::RawLine;

// The plain controller: each step in one write(), then a blocking read() of
// its replies, on `port`, which leads to `unit`. What the unit received, and
// when the controller had each step's replies.
Recording replay(sim::VirtualUnit &unit, RawPort &port, QByteArrayView bytes, const std::vector<Step> &steps);

} // namespace bench
