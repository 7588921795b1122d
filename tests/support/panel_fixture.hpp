#pragma once
// The whole panel for offscreen tests, as the program makes it: one session
// on a port (the virtual unit, a pty, nothing), and Form1 over it, loaded as
// at program start.

#include "session/session.hpp"
#include "ui/form1.hpp"

#include <QWidget>

#include <memory>

namespace test_support {

// The session comes first and goes last, as in the program.
struct PanelSession {
    explicit PanelSession(const QString &port) : core(port) {}
    session::Session core;
};

class Panel : private PanelSession, public ui::Form1 {
public:
    explicit Panel(const QString &port) : PanelSession(port), ui::Form1(core) {}
};

// Creates the session and its main window and runs Form_Load; returns once
// the window is active (offscreen, focus arrives only then).
std::unique_ptr<ui::Form1> load_panel(const QString &port);

// A left click in the middle of a widget, as the operator gives it. A click
// on スタート returns only when the run is over.
void click(QWidget *widget);

// A key pressed on `widget` as the operator gives it; returns how many of the
// presses reached the widget itself rather than being taken on the way.
int press_key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

} // namespace test_support
