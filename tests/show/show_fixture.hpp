#pragma once
// The show's tests on the real panel: the example show, the operator's
// clicks for a cue, and the cue list with GO on a panel loaded offscreen.

#include "show/cue_list.hpp"
#include "show/show_file.hpp"
#include "show/show_runner.hpp"
#include "ui/form1.hpp"

#include <QString>

#include <memory>

namespace test_show {

// A cue with the fields a test sets; the rest as a new cue has them.
show::Cue make_cue(const char *number, int motion, int line_a, int line_b, motion::ScrollValues scroll = {},
                   show::ContinueMode mode = show::ContinueMode::none, double prewait_s = 0);

// examples/show.json, read.
show::ShowData example_show();

// A cue as the operator does it in the panel: STOP!, LINE A, スタンバイ,
// LINE B, the motion, its scroll values, スタート (which returns when the
// run is over).
void cue_by_hand(ui::Form1 &form, const show::Cue &cue);

// A timing source that makes every cue last `run_s` from スタート, with no
// tail of the unit's own, for tests that are not about durations.
show::TimingSource fixed_timing(double run_s);

} // namespace test_show
