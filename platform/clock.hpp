#pragma once

namespace platform {

// Seconds since local midnight, with fractions; falls back to 0 at midnight.
float time_of_day();

// Seconds on a clock that never goes back (for measuring waits).
double monotonic_seconds();

// Sleeps the calling thread without processing any event.
void sleep_seconds(double seconds);

} // namespace platform
