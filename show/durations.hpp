#pragma once
// How long a cue takes, worked out before the show: GO's set-up, the settle
// before スタート, the motion as a dry run records it played against the
// unit's wire and fields (show/wire_model.hpp), and the half second the panel
// lets the unit settle after every run.

#include "show/cue.hpp"

#include <functional>

namespace show {

// From the set-up (STOP!, LINE A, スタンバイ, LINE B, the motion, its scroll
// values) to スタート: long enough for the unit to have carried out the
// standby's packets, as an operator's pause would be.
inline constexpr double kSetUpSettleSeconds = 0.5;

struct CueTiming {
    double setup_s = 0;       // from GO's first packet to スタート
    double run_s = 0;         // from スタート until the run is over, the settle after it included
    double unit_tail_s = 0;   // how long the unit's own level run goes on after that (0: none)
    double standby_s = 0;     // from GO's first packet until the standby has put LINE A on air
    double spread_s = 0;      // how far either way the unit's field boundaries may move the run
    // How much longer the run takes when the panel answers each reply a
    // millisecond late: 0 for a motion whose steps leave the wire time to
    // spare; whole fields for one whose steps leave it almost none.
    double late_s = 0;
    int most_outstanding = 0; // commands the unit holds at once, at most
    bool tight = false;       // a tenth of a millisecond late an answer already costs the run a field

    double expected_s() const { return setup_s + run_s; }
};

// A controller that answers this late after each reply, for late_s.
inline constexpr double kLateAnswerSeconds = 0.001;
// A run that loses this much to answers a tenth of a millisecond late has
// no time to spare on the wire: its measured time depends on the computer.
inline constexpr double kTightAnswerSeconds = 0.0001;

// How long the unit is busy with the set-up's packets, from the first: the
// least settle a slow set-up still gets after its last packet.
double setup_busy_seconds();

// Works out a cue's timing; the check and the runner take it as a function
// so that tests can hand in their own.
using TimingSource = std::function<CueTiming(const Cue &)>;

// From dry runs of the motion and of the set-up, kept for each motion and
// set of scroll values once worked out.
CueTiming cue_timing(const Cue &cue);

} // namespace show
