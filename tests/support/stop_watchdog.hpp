#pragma once
// Raises the stop flag when a test's reply wait has blocked for too long, so
// that a wrong wait cannot hang the test; and fails the test, since a wait
// that had to be ended this way should never have blocked. Arm it before the
// waiting and disarm it after: disarming is where the failure is recorded.

#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <source_location>

namespace test_support {

class StopWatchdog {
public:
    // `where` names the step that was waiting; it is asked when the watchdog
    // fires, while the wait is still blocked.
    explicit StopWatchdog(std::chrono::milliseconds after, std::function<QString()> where = {});

    void arm();
    // Stops the timer. If it had fired, fails the running test with the step
    // it ended and returns false.
    bool disarm(std::source_location caller = std::source_location::current());
    bool fired() const { return m_fired; }
    QString blockedAt() const { return m_blockedAt; }

private:
    QTimer m_timer;
    std::function<QString()> m_where;
    bool m_fired = false;
    bool m_reported = false;
    QString m_blockedAt;
};

} // namespace test_support
