#pragma once
// Figure 6: what the virtual unit's preview costs while a wipe runs.

#include "bench/report.hpp"

namespace bench {

Row preview_cost();

} // namespace bench
