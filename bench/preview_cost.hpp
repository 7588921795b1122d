#pragma once
// Figure 6: what the virtual unit's preview window costs on an X server
// while motions run on the unit.

#include "bench/report.hpp"

namespace bench {

// `unit`: the kinewipe-unit program.
Row preview_cost(const QString &unit);

} // namespace bench
