/*
 * Ends a blocked wait with a single-shot timer, which fires from the event loop the wait itself
 * runs. The callback only records the step and raises the stop flag; disarm(), called once the
 * wait has returned, turns the record into a test failure.
 */
#include "tests/support/stop_watchdog.hpp"

#include "serial/command_text.hpp"

#include <QTest>

namespace test_support {

StopWatchdog::StopWatchdog(std::chrono::milliseconds after, std::function<QString()> where)
    : m_where(std::move(where))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(after);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        m_fired = true;
        // Asked before the flag is raised, while the step is still the one waiting.
        m_blockedAt = m_where ? m_where() : QString();
        serial::stop_flag = 1;
    });
}

void StopWatchdog::arm()
{
    m_fired = false;
    m_reported = false;
    m_blockedAt.clear();
    m_timer.start();
}

bool StopWatchdog::disarm(std::source_location caller)
{
    m_timer.stop();
    if (!m_fired)
        return true;
    if (m_reported)
        return false; // one failure per firing, however often it is disarmed
    m_reported = true;
    QString message = QStringLiteral("a reply wait blocked for %1 ms and the watchdog ended it")
                          .arg(m_timer.interval());
    if (!m_blockedAt.isEmpty())
        message += QStringLiteral(": ") + m_blockedAt;
    // Reported at the caller's line, so the failure points to the disarm() in the test.
    QTest::qFail(qPrintable(message), caller.file_name(), int(caller.line()));
    return false;
}

} // namespace test_support
