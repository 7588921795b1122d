#pragma once

#include <QString>

namespace sim {
class VirtualUnit;
}
namespace ui {
class Form1;
}

namespace app {

// Creates the folder the demo writes its pictures in; says why on stderr,
// in one line, when it cannot.
bool make_out_dir(const QString &out_dir);

// Runs one motion on the virtual unit as the operator would (the motion's
// button, then スタート), then writes the panel's picture and a strip of the
// unit's output across the run, and prints what crossed the line.
// The exit code: 0, or 1 when the pictures cannot be written or the window
// was closed during the run (by a signal).
int run_demo(ui::Form1 &form, sim::VirtualUnit &unit, int motion, const QString &out_dir);

} // namespace app
