#pragma once
// Dry runs: the real motion code and the real standby against a port that
// answers every command at once and writes down what the controller does:
// each packet it sends, each reply wait and how many bytes it waits for,
// each drain. Nothing reaches a unit; the panel's own port is untouched.

#include "show/wire_model.hpp"

#include "motion/dispatcher.hpp"

namespace show {

// What スタート sends and waits for with this motion and these scroll values,
// from its first drain to the dispatcher's last.
LineRecord motion_record(int motion, const motion::ScrollValues &scroll);

// GO's set-up, from its STOP! to the moment before スタート: LINE A, the
// standby sequence, LINE B (the motion and scroll values send nothing).
LineRecord setup_record();

} // namespace show
