#pragma once
// The panel's keys beside F1 and the focus keys: each names the control whose
// click it stands for, so a key does exactly what that click does and is
// refused where the control is disabled.
//
//   Esc               STOP!
//   1 2 3             LINE A takes input 1, 2, 3
//   Shift+1 2 3       LINE B takes input 1, 2, 3
//   Page Down / Up    the next / previous motion, in the panel's reading order
//   F6 / Shift+F6     the next / previous scroll bar becomes the one the
//                     arrows move (as a click on it does), in reading order
//   arrows            one small step on that scroll bar
//                     (Left, Down: towards its low end; Right, Up: towards its high end)
//   Shift+F10, Menu   the panel's menu (as a right click on its ground)
//   G                 GO: the show's standing-by cue (nothing without a show)
//   R                 rehearsal on or off (refused during a run)

#include "motion/catalogue.hpp"

#include <QString>

#include <array>
#include <optional>

class QKeyEvent;

namespace ui {

enum class KeyStep {
    stop,
    line_a_1, line_a_2, line_a_3,
    line_b_1, line_b_2, line_b_3,
    next_motion, previous_motion,
    next_scroll_bar, previous_scroll_bar,
    scroll_down, scroll_up,
    menu,
    go,
    rehearsal,
};

// The step a key press stands for, if any. `platform` is the Qt platform's
// name ("xcb", "wayland", "windows", "offscreen"...): where it tells the key's
// position on the keyboard, the digit row is recognised by position, so Shift
// with the key marked 1 is LINE B 1 whatever symbol the layout puts there.
std::optional<KeyStep> key_step(const QKeyEvent &event, const QString &platform);

// The motions in the order the panel shows them, row by row, left to right:
// System with "P in P", Random, Rotation, Special.
inline constexpr std::array<int, motion::kMotionCount> kMotionReadingOrder = {
    8, 9, 6, 7, 22,
    1, 2, 3, 4, 5, 20,
    10, 11, 12, 13, 14, 21,
    15, 16, 17, 18, 19,
};

// The motion after (`step` 1) or before (`step` -1) `motion` in reading
// order, wrapping round at the ends; the first motion for a number that is
// not in the panel.
int neighbour_motion(int motion, int step);

} // namespace ui
