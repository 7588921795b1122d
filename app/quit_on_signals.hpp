#pragma once
// SIGTERM, SIGINT and SIGHUP end the program as closing the main window does:
// the window is closed from the event loop, also from inside a reply wait, so
// that the port is closed and its lock released. A second signal ends the
// program at once, the usual way.

class QWidget;

namespace app {

// From now on the signals close `window`.
void quit_on_signals(QWidget &window);

// The signal that closed the window, 0 if none did.
int quit_signal();

} // namespace app
