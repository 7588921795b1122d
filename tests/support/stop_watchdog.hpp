#pragma once
// Raises the stop flag when a test's reply wait has blocked for too long, so
// that a wrong wait fails a comparison instead of hanging the test. Arm it in
// each test and disarm it after: a timer left running would stop the next one.

#include <QTimer>

#include <chrono>

namespace test_support {

class StopWatchdog {
public:
    explicit StopWatchdog(std::chrono::milliseconds after);

    void arm();
    void disarm() { m_timer.stop(); }
    bool fired() const { return m_fired; }

private:
    QTimer m_timer;
    bool m_fired = false;
};

} // namespace test_support
