#pragma once
// Processing of window-system events on the calling (user-interface) thread.
// Handlers of waiting events may run nested inside the caller.

namespace platform {

// Runs every handler whose event is waiting, then returns.
void process_pending_events();

// Like process_pending_events, but when nothing is waiting it sleeps until
// something arrives (a byte, a click, a timer tick) instead of returning.
void wait_for_events();

// While one lives, both calls above return at once and run nothing: for a
// dry run of code that waits, inside which no handler may run.
class HeldEvents {
public:
    HeldEvents();
    ~HeldEvents();
    HeldEvents(const HeldEvents &) = delete;
    HeldEvents &operator=(const HeldEvents &) = delete;
};

} // namespace platform
