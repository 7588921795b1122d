/*
 * Works out, before a show runs, when each cue can begin, how long the whole list lasts and which
 * cues will not do what they seem to promise. The timings are gathered first through the caller's
 * timing function, then the list is walked in order and each cue is compared with the one before
 * and the one after. A warning that one replacement can cure carries a ready Edit, which is only
 * built here: the list passed in is never changed, and the caller decides whether to apply it.
 */
#include "show/checks.hpp"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace show {

// The check's words, in the panel's language.
struct Checks {
    Q_DECLARE_TR_FUNCTIONS(show::Checks)
};

namespace {

// input_on_air_after decides by this number alone, so it has to agree with the motion catalogue.
constexpr int kPictureInPicture = 22;
// Times that differ by less than this are the same (a pre-wait is written in tenths).
constexpr double kSlackSeconds = 1e-6;

QString seconds(double s) { return Checks::tr("%1 s").arg(QString::number(s, 'f', 3)); }

// Rounded up to a tenth of a second, as a pre-wait is written.
double tenths_up(double s) { return std::ceil(s * 10 - 1e-9) / 10; }

// Both whole cues go in, so inverse() can swap them for undo; the 0 is the move target, which a
// replace does not use.
Edit replaced(int row, const Cue &before, const Cue &after) { return {Edit::Kind::replace, row, 0, before, after}; }

} // namespace

int input_on_air_after(const Cue &cue)
{
    return cue.motion == kPictureInPicture ? cue.line_a : cue.line_b;
}

ShowCheck check_show(const QList<Cue> &cues, const TimingSource &timing)
{
    ShowCheck check;
    check.cues.reserve(cues.size());
    // All timings are filled in before the main loop, because that loop also reads the timing of
    // the cue after the current one. Without a timing function every cue keeps a default
    // CueTiming.
    for (const Cue &cue : cues)
        check.cues.append({timing ? timing(cue) : CueTiming {}, 0, {}});

    double previous_start = 0, previous_end = 0;
    for (qsizetype i = 0; i < cues.size(); ++i) {
        const Cue &cue = cues[i];
        CueCheck &mine = check.cues[i];
        const Cue *previous = i > 0 ? &cues[i - 1] : nullptr;
        const Cue *next = i + 1 < cues.size() ? &cues[i + 1] : nullptr;

        // The timeline: each GO as early as it can come.
        if (!previous)
            mine.begins_s = cue.prewait_s;
        else if (previous->continue_mode == ContinueMode::auto_continue)
            mine.begins_s = std::max(previous_start + cue.prewait_s, previous_end);
        else
            mine.begins_s = previous_end + cue.prewait_s;
        // An auto-continue pre-wait counts from here, after the set-up. With a start at 2, a run
        // of 3 and a pre-wait of 1, the next cue begins at max(3, 5) = 5, since it cannot begin
        // while this one runs.
        previous_start = mine.begins_s + mine.timing.setup_s;
        previous_end = previous_start + mine.timing.run_s;
        // Overwritten on each turn, so the last cue's end remains; an empty list leaves 0.
        check.total_s = previous_end;

        if (previous) {
            // If the previous cue wiped from input 1 to 2, this cue must have 2 on LINE A; with 1
            // there it is warned about and the mend sets 2.
            const int on_air = input_on_air_after(*previous);
            if (cue.line_a != on_air) {
                Cue mended = cue;
                mended.line_a = on_air;
                mine.warnings.append({Warning::Kind::cut_on_air,
                                      Checks::tr("cuts on air: its standby shows LINE A, input %1, where cue %2 left input %3")
                                          .arg(cue.line_a)
                                          .arg(previous->number)
                                          .arg(on_air),
                                      replaced(int(i), cue, mended), Checks::tr("LINE A: input %1").arg(on_air)});
            }
        }
        if (mine.timing.tight)
            mine.warnings.append({Warning::Kind::tight_timing,
                                  Checks::tr("no time to spare on the wire: an answer a little late costs a field, so it may "
                                     "run up to %1 longer")
                                      .arg(seconds(mine.timing.late_s)),
                                  {}, {}});
        if (cue.line_a == cue.line_b)
            mine.warnings.append({Warning::Kind::same_input,
                                  Checks::tr("LINE A and LINE B are both input %1: the wipe shows no change").arg(cue.line_a), {}, {}});
        if (cue.continue_mode != ContinueMode::none && !next) {
            Cue mended = cue;
            mended.continue_mode = ContinueMode::none;
            mine.warnings.append({Warning::Kind::nothing_follows, Checks::tr("no cue follows it"), replaced(int(i), cue, mended),
                                  Checks::tr("continue: none")});
        }
        // Everything below compares with the next cue, so the last one stops here.
        if (!next)
            continue;
        const CueTiming &after = check.cues[i + 1].timing;
        if (cue.continue_mode == ContinueMode::auto_continue && next->prewait_s < mine.timing.run_s) {
            // One wipe at a time: a GO while this cue runs is refused.
            Cue mended = cue;
            mended.continue_mode = ContinueMode::auto_follow;
            mine.warnings.append({Warning::Kind::continue_refused,
                                  Checks::tr("cannot work: cue %1's GO would come %2 after this cue's start, while it still runs "
                                     "(%3), and be refused")
                                      .arg(next->number, seconds(next->prewait_s), seconds(mine.timing.run_s)),
                                  replaced(int(i), cue, mended), Checks::tr("continue: auto-follow")});
        }
        if (cue.continue_mode != ContinueMode::none && mine.timing.unit_tail_s > 0) {
            // When the next cue's standby puts LINE A on air, counted from this cue's end.
            const double gap = cue.continue_mode == ContinueMode::auto_follow
                                   ? next->prewait_s
                                   : std::max(next->prewait_s - mine.timing.run_s, 0.0);
            // With auto-follow, a tail of 2 s, a pre-wait of 0.5 s and a next standby at 0.25 s,
            // the cut comes 1.25 s early. The mend adds that to the pre-wait and rounds 1.75 up to
            // 1.8.
            const double early = mine.timing.unit_tail_s - (gap + after.standby_s);
            if (early > kSlackSeconds) {
                Cue mended = *next;
                mended.prewait_s = tenths_up(next->prewait_s + early);
                // The warning belongs to this cue, but its mend edits the next one, hence row i +
                // 1.
                mine.warnings.append({Warning::Kind::own_run_cut,
                                      Checks::tr("the unit's own wipe still runs when cue %1's standby returns to LINE A: "
                                         "it is cut %2 short")
                                          .arg(next->number, seconds(early)),
                                      replaced(int(i + 1), *next, mended),
                                      Checks::tr("cue %1: pre-wait %2 s").arg(next->number).arg(mended.prewait_s)});
            }
        }
    }
    return check;
}

} // namespace show
