/*
 * Plays the commands recorded in a dry run through the model of the wire and the unit, and turns
 * the modelled times into a cue's timing. The set-up's figures do not depend on the cue and are
 * worked out once per process; a motion's are kept by motion and scroll values. One motion record
 * serves three modelled runs, which differ in how late the controller answers.
 */
#include "show/durations.hpp"

#include "serial/command_text.hpp"
#include "show/dry_run.hpp"
#include "show/wire_model.hpp"

#include <map>
#include <tuple>

namespace show {
namespace {

// The standby's level packet: LINE A only.
const QByteArray kLineAOnly = QByteArray::fromHex("810103210211" "0f0f0000ff");

using Key = std::tuple<int, int, int, int, int, int>;

Key key_of(const Cue &cue)
{
    // Number, name, lines, prewait and notes are left out: cues that differ in nothing else share
    // one stored timing.
    return {cue.motion, cue.scroll.random_size, cue.scroll.system_duration, cue.scroll.random_hold,
            cue.scroll.rotation_size, cue.scroll.rotation_shape};
}

// When the set-up's standby has put LINE A on air, counted from its first packet.
double standby_shows_line_a()
{
    static const double seconds = [] {
        const LineRecord record = setup_record();
        double latest = 0;
        for (int i = 0; i < 32; ++i) {
            // Tries the offsets 0 to 31/32 and keeps the latest time found, so the figure covers
            // the slowest of them.
            const WireRun run = model_run(record, i / 32.0);
            for (size_t k = 0; k < record.size(); ++k) {
                if (record[k].kind == LineAction::Kind::send && record[k].packet == kLineAOnly && k < run.carried_out.size())
                    latest = std::max(latest, run.carried_out[k]);
            }
        }
        return latest;
    }();
    return seconds;
}

} // namespace

double setup_busy_seconds()
{
    static const double seconds = expected_run(setup_record()).middle.unit_s + kFieldSeconds;
    return seconds;
}

CueTiming cue_timing(const Cue &cue)
{
    static std::map<Key, CueTiming> known;
    const Key key = key_of(cue);
    if (const auto found = known.find(key); found != known.end())
        return found->second;
    const LineRecord record = motion_record(cue.motion, cue.scroll);
    const ExpectedRun run = expected_run(record);
    CueTiming timing;
    timing.setup_s = kSetUpSettleSeconds;
    // The settle after the run sleeps a millisecond past its half second.
    timing.run_s = run.middle.controller_s + serial::kSettleSeconds + 0.001;
    // With 2 s of controller time run_s is 2.501: a unit busy for 3 s has a tail of 0.499, one
    // done at 2.4 s has 0.
    timing.unit_tail_s = std::max(0.0, run.middle.unit_s - timing.run_s);
    timing.standby_s = standby_shows_line_a();
    timing.spread_s = run.spread_s;
    timing.most_outstanding = run.middle.most_outstanding;
    timing.late_s = expected_run(record, kLateAnswerSeconds).middle.controller_s - run.middle.controller_s;
    timing.tight = expected_run(record, kTightAnswerSeconds).middle.controller_s - run.middle.controller_s >= kFieldSeconds;
    known.emplace(key, timing);
    return timing;
}

} // namespace show
