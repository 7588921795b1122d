#pragma once

namespace platform {

// Seconds on a clock that never goes back (for measuring waits).
double monotonic_seconds();

// Sleeps the calling thread without processing any event.
void sleep_seconds(double seconds);

} // namespace platform
