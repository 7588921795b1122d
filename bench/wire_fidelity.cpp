// Figure 3: how close a motion comes to the pace the unit itself sets.
#include "bench/figures.hpp"

#include "motion/dispatcher.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "sim/engine.hpp"
#include "sim/virtual_unit.hpp"

#include <array>

namespace bench {

// Plays one motion through the dispatcher, as the panel does, and hands back the unit's own log of
// it. The program's serial link must already be connected to this unit, which measure sees to.
Recording record_motion(sim::VirtualUnit &unit, int motion_no)
{
    // Input is emptied and the log cleared before the motion starts, so the recording holds this
    // run alone and no old reply is taken for an answer to a new step.
    serial::drain_input();
    unit.clearLog();
    motion::wipe_motion(std::int16_t(motion_no), motion::ScrollValues {});
    // Nobody waits for the closing packet's replies: let them come, then drop them.
    unit.waitForQuiet(std::chrono::milliseconds(20), std::chrono::seconds(10));
    // The dispatcher has already drained once, but replies still on their way at that moment came
    // in during the wait. Left here, they would be read by the next run.
    serial::drain_input();
    return {unit.received(), unit.receivedTimes(), {}, unit.sentTimes()};
}

namespace {

// Paced runs of each motion per side; the figure is their median.
constexpr int kRepeats = 3;

// A run measured against the time the unit itself spent on the same bytes
// (its wire and field times, as they fell), and against its schedule for a
// controller that costs nothing at all.
struct Durations {
    // From the first byte at the unit to the moment its last reply byte is due; 0 if nothing
    // arrived.
    double measured_ms = 0;
    // The measured time less the controller's share.
    double unit_ms = 0;
    double ideal_ms = 0;
    // A run of 1010 ms against an ideal of 1000 ms gives 1.01, the edge of the target.
    double ratio() const { return measured_ms / ideal_ms; }
    // If 20 ms of those 1010 ms were the controller's, this gives 1010 / 990, about 1.02. The two
    // ratios differ because a delay can disappear into the wait for the next field.
    double ownRatio() const { return measured_ms / unit_ms; }
};

// Works out the three times of one run. The gaps are appended to the caller's vector, so they pool
// over the repeats.
Durations durations(sim::Timing timing, const Recording &run, const std::vector<Step> &steps,
                    std::vector<double> &gaps)
{
    Durations d;
    // An empty run has no first arrival to count from, so it returns with all times 0 and adds no
    // gaps.
    if (run.arrivals.empty())
        return d;
    // The reply times are computed from the arrivals actually recorded, so delays between steps
    // are part of the measured time.
    const auto schedule = sim::reply_schedule(timing, run.bytes, run.arrivals);
    const Time start = run.arrivals.front();
    d.measured_ms = schedule.empty() ? 0 : to_ms(schedule.back().due - start);
    d.unit_ms = d.measured_ms - to_ms(controller_time(timing, run, steps));
    d.ideal_ms = to_ms(ideal_duration(timing, run.bytes, steps, start));
    collect_gaps(timing, run, steps, gaps);
    return d;
}

// Runs of one motion at one timing: through the program on one unit, then
// the same steps through the plain loop on another unit of the same timing.
struct Side {
    std::vector<Durations> runs;
    std::vector<double> gaps;
    // Takes a pointer to the field, so one function serves all three times. With three runs of
    // 1004, 1010 and 1030 ms it gives 1010.
    double median(double Durations::*field) const
    {
        std::vector<double> values;
        for (const Durations &d : runs)
            values.push_back(d.*field);
        return quantile(values, 0.5);
    }
    // The ratio is taken within each run and the median afterwards, so it can differ slightly from
    // the quotient of the two medians printed beside it.
    double medianRatio(double (Durations::*ratio)() const = &Durations::ratio) const
    {
        std::vector<double> values;
        for (const Durations &d : runs)
            values.push_back((d.*ratio)());
        return quantile(values, 0.5);
    }
};

// Filled by repeated calls of measure: runs, gaps and reply delays accumulate, steps and packets
// are those of the latest run, and the tolerated delay comes from the first.
struct Comparison {
    Side ours;
    Side plain;
    std::vector<double> reply_delays; // the plain loop's, see collect_reply_delays
    std::vector<Step> steps;
    int packets = 0;
    int tolerated_us = 0; // see tolerated_delay
};

// The largest delay per step, on a 10 µs grid, that a controller may take
// with the unit's schedule for the run still within the target.
int tolerated_delay(sim::Timing timing, const Recording &run, const std::vector<Step> &steps)
{
    constexpr double kTarget = 1.01;
    constexpr int kGridUs = 10;
    constexpr int kLimitUs = 5000;
    // Needs a run with at least one arrival; measure checks that before calling.
    const Time start = run.arrivals.front();
    const double ideal = to_ms(ideal_duration(timing, run.bytes, steps, start));
    // Walks up the grid and stops at the first delay that breaks the target, returning the one
    // before it. If 130 µs is too much the answer is 120; if 10 µs already is, the answer is 0.
    for (int us = kGridUs; us <= kLimitUs; us += kGridUs) {
        const Time delay = std::chrono::microseconds(us);
        if (to_ms(ideal_duration(timing, run.bytes, steps, start, delay)) > kTarget * ideal)
            return us - kGridUs;
    }
    // No delay on the grid broke the target, so the limit stands for "at least this much".
    return kLimitUs;
}

// One repeat of one motion on both sides. The port must be open on the device of the second unit,
// because the replay goes through it and not through the program's link.
void measure(Comparison &c, int motion_no, sim::VirtualUnit &ours, sim::VirtualUnit &theirs, RawPort &port)
{
    // The program has one link, shared by the units under test, so it is pointed at the right one
    // before each run.
    connect_to(ours);
    const Recording run = record_motion(ours, motion_no);
    // The steps are read off the program's run and then given to the replay, so both sides send
    // the same bytes divided in the same way.
    c.steps = steps_of(run.bytes, run.arrivals, ours.timing());
    c.packets = int(split_packets(run.bytes).size());
    // Has to come before the push_back below: an empty list of runs is what marks the first
    // repeat.
    if (c.ours.runs.empty() && !run.arrivals.empty())
        c.tolerated_us = tolerated_delay(ours.timing(), run, c.steps);
    c.ours.runs.push_back(durations(ours.timing(), run, c.steps, c.ours.gaps));
    const Recording plain = replay(theirs, port, run.bytes, c.steps);
    c.plain.runs.push_back(durations(theirs.timing(), plain, c.steps, c.plain.gaps));
    collect_reply_delays(theirs.timing(), plain, c.steps, c.reply_delays);
}

Row fidelity_row(int motion_no, const Comparison &unit, const Comparison *wire)
{
    QStringList notes {
        QStringLiteral("Median of %1 runs, %2 packets in %3 steps, `unit` timing (9600 baud both ways, one command "
                       "a field), from the first byte at the unit to its last reply byte. The reference is "
                       "`sim::reply_schedule` for the same steps with a controller that costs nothing: each step on "
                       "the line the moment the step before has its last reply byte. The plain loop (one write() a "
                       "step, a blocking read()) replays the same steps on a unit of its own: %4.")
            .arg(unit.ours.runs.size())
            .arg(unit.packets)
            .arg(unit.steps.size())
            .arg(times(unit.plain.medianRatio())),
        QStringLiteral("The controller's share per step, from the unit writing a step's last reply byte to the next "
                       "step's first byte reaching it (the pty both ways and the program): median %1 µs, p99 %2 µs; "
                       "plain loop %3 / %4 µs. Taken off the run, what is left is the unit's own wire and field "
                       "time as it fell: %5 ms, ratio %6 (plain loop %7).")
            .arg(fixed(quantile(unit.ours.gaps, 0.5), 0), fixed(quantile(unit.ours.gaps, 0.99), 0),
                 fixed(quantile(unit.plain.gaps, 0.5), 0), fixed(quantile(unit.plain.gaps, 0.99), 0),
                 fixed(unit.ours.median(&Durations::unit_ms), 1), times(unit.ours.medianRatio(&Durations::ownRatio)),
                 times(unit.plain.medianRatio(&Durations::ownRatio))),
        QStringLiteral("A command that reaches the unit after its field has begun waits for the next one. By the "
                       "schedule, a controller that took the same time at every step would stay within ×1.01 up to "
                       "%1 µs a step.")
            .arg(unit.tolerated_us),
    };
    // Only the motion that was also run at wire timing has this note; the other passes null.
    if (wire) {
        notes << QStringLiteral("Under `wire` timing (no fields to absorb a delay): %1 ms against %2 ms (%3); plain "
                                "loop %4.")
                     .arg(fixed(wire->ours.median(&Durations::measured_ms), 1),
                          fixed(wire->ours.median(&Durations::ideal_ms), 1), times(wire->ours.medianRatio()),
                          times(wire->plain.medianRatio()));
    }
    // The target is only printed here, not tested. Its 1.01 is typed out again in this cell and in
    // the notes, so a change to kTarget must be made there too.
    return {
        QStringLiteral("3. Wire fidelity, motion %1: duration").arg(motion_no),
        QStringLiteral("%1 ms").arg(fixed(unit.ours.median(&Durations::measured_ms), 1)),
        QStringLiteral("%1 ms (unit's schedule, nothing between steps; plain loop %2) / %3 ms (unit's own wire "
                       "and field time in the run)")
            .arg(fixed(unit.ours.median(&Durations::ideal_ms), 1), times(unit.plain.medianRatio()),
                 fixed(unit.ours.median(&Durations::unit_ms), 1)),
        QStringLiteral("%1 / %2").arg(times(unit.ours.medianRatio()), times(unit.ours.medianRatio(&Durations::ownRatio))),
        QStringLiteral("≤ ×1.01"),
        notes,
    };
}

} // namespace

Fidelity wire_fidelity()
{
    Fidelity result;
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Unit});
    sim::VirtualUnit unit_plain(sim::Options {.timing = sim::Timing::Unit});
    sim::VirtualUnit wire(sim::Options {.timing = sim::Timing::Wire});
    sim::VirtualUnit wire_plain(sim::Options {.timing = sim::Timing::Wire});
    // All four units must be running before the ports below open their device paths. If one fails
    // to start, the result is a single row with its error text and no steps.
    for (sim::VirtualUnit *u : {&unit, &unit_plain, &wire, &wire_plain}) {
        if (!u->start()) {
            result.rows.push_back({QStringLiteral("3. Wire fidelity"), u->errorString(), {}, {}, {}, {}});
            return result;
        }
    }
    RawPort unit_port(unit_plain.devicePath(), RawPort::Reads::Blocking);
    RawPort wire_port(wire_plain.devicePath(), RawPort::Reads::Blocking);
    // The position here is the index into paced. The first must stay a Rotation motion, since its
    // steps become rotation_steps.
    constexpr std::array kMotions {10, 16};
    std::array<Comparison, 2> paced;
    // Repeats are the outer loop, so the motions alternate (10, 16, 10, 16) and a passing slowdown
    // of the machine does not fall on every run of one motion.
    for (int repeat = 0; repeat < kRepeats; ++repeat) {
        for (std::size_t m = 0; m < kMotions.size(); ++m)
            measure(paced[m], kMotions[m], unit, unit_plain, unit_port);
    }
    // Once, for the Rotation motion only: the same gaps with nothing to hide them.
    Comparison wire_only;
    measure(wire_only, kMotions[0], wire, wire_plain, wire_port);
    result.rows.push_back(fidelity_row(kMotions[0], paced[0], &wire_only));
    result.rows.push_back(fidelity_row(kMotions[1], paced[1], nullptr));
    result.rotation_steps = paced[0].steps;
    // The link still points at the wire unit, a local of this function, so it is let go before the
    // units are destroyed.
    disconnect();
    return result;
}

} // namespace bench
