#pragma once
// Runs an action inside the next reply wait. A zero-delay timer fires only
// when an event loop runs, and while a test's own code runs the only event
// loop is the wait of the operation under test: what the action sees is that
// operation mid-wait. How often it ran tells whether there was a wait at all.

#include <QTimer>

#include <functional>

namespace test_support {

class WaitProbe {
public:
    WaitProbe();

    // Arms the probe for the next wait; the count of runs starts again.
    void arm(std::function<void()> action);
    // Disarms it, so that it cannot run after the fact, and returns how
    // often it ran since it was armed.
    int runs();
    // Disarms it and drops the action (and what the action holds).
    void reset();

private:
    QTimer m_timer;
    std::function<void()> m_action;
    int m_runs = 0;
};

} // namespace test_support
