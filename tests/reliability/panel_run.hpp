#pragma once
// What the reliability tests share: a run through the panel that presses
// STOP once the line has gone quiet, the panel's state after a run, the
// process's CPU time, and stderr caught for the lines the program prints.

#include "sim/virtual_unit.hpp"
#include "tests/support/stderr_capture.hpp"
#include "ui/form1.hpp"

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

namespace reliability {

// CPU time of the whole process (every thread, user and system), seconds.
double cpu_seconds();

// The share of one core the process uses while its event loop waits for
// `ms` with nothing to do. A spinning notifier shows up here.
double idle_cpu_share(int ms);

// What a run leaves behind on the panel. The stop flag is left out: it is 0
// after a run that ended by itself and 1 after STOP.
struct PanelState {
    QColor start_frame;      // Shape7
    QRect line_marker;       // Shape11
    QRect line_a_frame;       // Shape1
    QRect line_b_frame;       // Shape2
    bool standby_enabled = false;
    bool start_enabled = false;
    bool pattern_panel_enabled = false;
    bool blinking = false;  // Timer1
    QString focus;          // name of the control with the keyboard focus
    ui::Form1::State state; // compared without the port and the blink phase

    bool operator==(const PanelState &other) const;
};

PanelState panel_state(const ui::Form1 &form);
QString describe(const PanelState &state);

// What is wrong with the state every run must end in, whatever happened on
// the line; empty when nothing is.
QString end_of_run_mismatch(const ui::Form1 &form);

struct RunOptions {
    int stuck_ms = 250;          // the unit has taken and sent nothing for this long: press STOP
    quint64 fault_from = 0;      // the run's packet at which a fault strikes; 0: none
    int stop_after_fault_ticks = 0; // > 0: press STOP after this many ticks into the fault
    int measure_cpu_ms = 0;       // > 0: measure the CPU over this long of a stuck wait first
    int watchdog_ms = 30000;     // ends a run that nothing else ends, so the test fails instead of hanging
    QWidget *stop_with = nullptr; // what the operator clicks on a stuck run; STOP (cmd_inf) if none
    std::function<void()> at_fault {}; // called once, at the first tick after the fault has struck
};

struct RunReport {
    bool pressed_stop = false;
    quint64 packets_at_stop = 0;   // what the unit had received when STOP was pressed
    int ticks = 0;               // test-timer ticks while the run was on
    int ticks_in_fault = 0;        // of those, ticks once the fault had struck
    double stuck_cpu_share = -1;   // CPU share over the measured stretch of a stuck wait
    bool watchdog_fired = false;
};

// Clicks スタート and returns once the run is over. While the run is on, a
// test timer ticks (which shows the panel still handles events) and watches
// the unit: when nothing has crossed the line for a while the run is stuck,
// and the timer clicks STOP (or `stop_with`) as the operator would. Without a unit (no device
// at all) every run is stuck.
RunReport run_motion(ui::Form1 &form, const sim::VirtualUnit *unit, const RunOptions &options = {});

// VISCA packets as a far end received them, cut at each 0xFF: whole ones,
// and a last piece without its terminator if a packet was split.
QList<QByteArray> packets_in(const QByteArray &bytes);

// Kept here under its old name for the tests that use it.
using StderrCapture = test_support::StderrCapture;


} // namespace reliability
