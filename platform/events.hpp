#pragma once
// Processing of window-system events on the calling (user-interface) thread.
// Handlers of waiting events may run nested inside the caller.

namespace platform {

// Runs every handler whose event is waiting, then returns.
void process_pending_events();

// Like process_pending_events, but when nothing is waiting it sleeps until
// something arrives (a byte, a click, a timer tick) instead of returning.
void wait_for_events();

} // namespace platform
