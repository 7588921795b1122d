#pragma once
// The windows' named colours: every colour the panels show is one of these.

#include <QColor>

namespace ui::colour {

inline constexpr QColor none;  // no outline, no background
inline constexpr QColor black(0, 0, 0);
inline constexpr QColor white(255, 255, 255);
inline constexpr QColor grey(128, 128, 128);
inline constexpr QColor light_grey(192, 192, 192);
inline constexpr QColor dark_grey(64, 64, 64);
inline constexpr QColor teal(0, 64, 64);
inline constexpr QColor navy(0, 0, 128);
inline constexpr QColor maroon(128, 0, 0);

// The signal colours of the guidance frames and markers.
inline constexpr QColor yellow(255, 255, 0);
inline constexpr QColor red(255, 0, 0);

} // namespace ui::colour
