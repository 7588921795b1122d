#pragma once
// The whole panel for offscreen tests, as the program makes it: one session
// on a port (the virtual unit, a pty, nothing), and Form1 over it, loaded as
// at program start.

#include "session/session.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"
#include "tests/support/wait_probe.hpp"
#include "ui/form1.hpp"

#include <QObject>
#include <QWidget>

#include <memory>

namespace test_support {

// The session comes first and goes last, as in the program.
// With `rehearsal_port`, the session has a rehearsal unit there.
struct PanelSession {
    PanelSession(const QString &port, const QString &rehearsal_port) : core(port, rehearsal_port) {}
    session::Session core;
};

class Panel : private PanelSession, public ui::Form1 {
public:
    explicit Panel(const QString &port, const QString &rehearsal_port = {})
        : PanelSession(port, rehearsal_port), ui::Form1(core) {}
};

// Creates the session and its main window and runs Form_Load; returns once
// the window is active (offscreen, focus arrives only then).
std::unique_ptr<ui::Form1> load_panel(const QString &port, const QString &rehearsal_port = {});

// A left click in the middle of a widget, as the operator gives it. A click
// on スタート returns only when the run is over.
void click(QWidget *widget);

// A key pressed on `widget` as the operator gives it; returns how many of the
// presses reached the widget itself rather than being taken on the way.
int press_key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// What the suites that drive the whole panel on the virtual unit share. A
// suite derives from it: each test starts with the stop flag down and a
// watchdog armed that ends (and fails) a reply wait that should not have
// blocked; each ends with the manual and the panel closed before their unit
// goes, and the panel back in Japanese.
class PanelSuite : public QObject
{
    Q_OBJECT

protected:
    std::unique_ptr<UnitOnPty> m_unit;
    std::unique_ptr<ui::Form1> m_form;
    StopWatchdog m_watchdog {std::chrono::seconds(10), [this] { return sent_so_far(m_unit.get()); }};
    WaitProbe m_probe;

    sim::VirtualUnit &unit() { return m_unit->unit(); }

    // The panel loaded on a fresh unit that answers, active, with the
    // start-up traffic over; a panel loaded before is closed first.
    void loadPanel();

protected Q_SLOTS:
    void init();
    void cleanup();

private:
    void closePanel();
};

} // namespace test_support
