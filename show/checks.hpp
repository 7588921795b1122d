#pragma once
// Checked before the show: each cue's expected duration, the show's total,
// and a warning wherever a cue would not do what it looks as if it does,
// with the edit that mends it where one edit can.

#include "show/cue.hpp"
#include "show/durations.hpp"

#include <QList>
#include <QString>

#include <optional>

namespace show {

struct Warning {
    enum class Kind {
        cut_on_air,       // its standby returns to LINE A, and LINE A shows another picture than the one on air
        same_input,       // LINE A and LINE B are the same input: the wipe shows no change
        continue_refused, // auto-continue: the next GO would come while this cue still runs, and be refused
        own_run_cut,      // the next cue follows by itself while the unit's own wipe of this one still runs
        nothing_follows,  // auto-continue or auto-follow on the last cue
        tight_timing,     // its steps leave the wire almost no time: it may run fields longer than expected
    };
    Kind kind = Kind::cut_on_air;
    QString text;
    std::optional<Edit> mend;
    QString mend_text; // what the mend does, for its button
};

struct CueCheck {
    CueTiming timing;
    double begins_s = 0;   // when its set-up begins, counted from the first GO
    QList<Warning> warnings;
};

struct ShowCheck {
    QList<CueCheck> cues;
    // From the first GO to the end of the last cue, every GO at the earliest
    // moment it can come: at once for a GO of the operator's, after the
    // pre-wait for one that follows by itself.
    double total_s = 0;
};

ShowCheck check_show(const QList<Cue> &cues, const TimingSource &timing);

// The input on air once a cue has run: LINE B, or LINE A for picture in
// picture, which leaves LINE A on air with LINE B in an inset.
int input_on_air_after(const Cue &cue);

} // namespace show
