#pragma once
// The whole panel for offscreen tests: Form1 loaded as at program start, on
// whatever device "COM1" stands for (the virtual unit, a pty, nothing).

#include "ui/form1.hpp"

#include <QWidget>

#include <memory>

namespace test_support {

// Creates the main window and runs its Form_Load; returns once the window is
// active (offscreen, focus arrives only then).
std::unique_ptr<ui::Form1> load_panel();

// A left click in the middle of a widget, as the operator gives it. A click
// on スタート returns only when the run is over.
void click(QWidget *widget);

// A key pressed on `widget` as the operator gives it; returns how many of the
// presses reached the widget itself rather than being taken on the way.
int press_key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace test_support
