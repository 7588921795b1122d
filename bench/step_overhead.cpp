// Figure 2: what the program adds between a reply and the next step.
#include "bench/figures.hpp"

#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "sim/engine.hpp"
#include "sim/virtual_unit.hpp"


namespace bench {
namespace {

// Runs per side. Their gaps are pooled, which gives the p99 more samples than one run could.
constexpr int kRuns = 20;
// Must be the motion that rotation_steps was taken from; the note's text below also spells the
// number out.
constexpr int kRotationMotion = 10;

} // namespace

// Each round records a motion played by the program, then replays those same bytes through a plain
// blocking port. Both recordings are cut into steps the same way, so the two sets of gaps differ
// by who was sending, not by what was sent.
Row step_overhead(const std::vector<Step> &rotation_steps)
{
    const QString figure = QStringLiteral("2. Per-step overhead, Rotation: median / p99");
    // Each side has a unit of its own, so neither one's traffic appears in the other's log.
    sim::VirtualUnit ours(sim::Options {.timing = sim::Timing::Instant});
    sim::VirtualUnit theirs(sim::Options {.timing = sim::Timing::Instant});
    if (!ours.start() || !theirs.start())
        return {figure, ours.errorString() + theirs.errorString(), {}, {}, {}, {}};
    connect_to(ours);
    RawPort port(theirs.devicePath(), RawPort::Reads::Blocking);
    if (!port.isOpen())
        return {figure, {}, QStringLiteral("cannot open %1").arg(theirs.devicePath()), {}, {}, {}};

    std::vector<double> our_gaps;
    std::vector<double> their_gaps;
    int packets = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Recording recorded = record_motion(ours, kRotationMotion);
        packets = int(split_packets(recorded.bytes).size());
        // The steps come from a paced run, where they can be told apart;
        // Rotation sends one packet a step, so that is what to fall back on.
        int counted = 0;
        // The given steps fit only if their packets add up to what was recorded. With 40 packets
        // in the steps and 41 recorded, the boundaries would be wrong, so 41 one-packet steps are
        // used. An empty rotation_steps adds up to 0 and falls back in the same way.
        for (const Step &step : rotation_steps)
            counted += step.packets;
        const std::vector<Step> steps = counted == packets ? rotation_steps : one_packet_steps(packets);
        collect_gaps(sim::Timing::Instant, recorded, steps, our_gaps);
        // The replay comes straight after its recording, so both sides meet similar machine load.
        collect_gaps(sim::Timing::Instant, replay(theirs, port, recorded.bytes, steps), steps, their_gaps);
    }
    disconnect();

    // Quantiles are taken over the gaps of all runs together, not averaged per run.
    const double our_median = quantile(our_gaps, 0.5);
    const double our_p99 = quantile(our_gaps, 0.99);
    const double their_median = quantile(their_gaps, 0.5);
    const double their_p99 = quantile(their_gaps, 0.99);
    // Median and p99 are each compared with their own counterpart: 30 µs against 20 µs reads
    // ×1.500. The packet count in the note is the last run's.
    return {
        figure,
        QStringLiteral("%1 / %2 µs").arg(fixed(our_median, 1), fixed(our_p99, 1)),
        QStringLiteral("%1 / %2 µs (blocking write/read loop)").arg(fixed(their_median, 1), fixed(their_p99, 1)),
        QStringLiteral("%1 / %2").arg(times(our_median / their_median), times(our_p99 / their_p99)),
        QStringLiteral("-"),
        {QStringLiteral("%1 whole runs of motion 10 (%2 packets each), %3 gaps per side, `instant` unit on a pty; "
                        "from the unit sending a step's last reply byte to the next step's first byte reaching it.")
             .arg(kRuns)
             .arg(packets)
             .arg(our_gaps.size()),
         QStringLiteral("The reference replays the same bytes, one write() per step and a blocking read() of its "
                        "replies, on its own `instant` unit. For scale: one byte on the wire takes 1042 µs, one field "
                        "16683 µs.")},
    };
}

} // namespace bench
