#pragma once
// The five figures. Each one measures the program and its reference in the
// same run, on units of its own.

#include "bench/measure.hpp"
#include "bench/report.hpp"

#include <QString>

#include <vector>

namespace sim {
class VirtualUnit;
}

namespace bench {

// Opens a link on the port (the given unit's device), as the standby
// sequence would, and makes it the one the runs go through; disconnect()
// closes it.
void connect_to(const QString &port);
void connect_to(const sim::VirtualUnit &unit);
void disconnect();

Row idle_wait();

// Runs a motion to its end on the open port and returns what the unit got.
Recording record_motion(sim::VirtualUnit &unit, int motion_no);

// Figure 3 also finds the steps of the Rotation run, which figure 2 replays.
struct Fidelity {
    std::vector<Row> rows;
    std::vector<Step> rotation_steps;
};
Fidelity wire_fidelity();

Row step_overhead(const std::vector<Step> &rotation_steps);

Row stop_latency();
Row remote_stop_latency();
std::vector<Row> watched_runs();
Row ser2net_step_overhead();
Row ser2net_unit_timing();
Row go_latency();
// The show in `example` (a show file) played by GO at `unit` timing.
Row show_timing(const QString &example);

struct Programs {
    QString kinewipe; // the panel
    QString bare;     // a bare Qt Widgets window
};
std::vector<Row> start_up(const Programs &programs);

} // namespace bench
