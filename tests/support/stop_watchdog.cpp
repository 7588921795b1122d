#include "tests/support/stop_watchdog.hpp"

#include "serial/command_text.hpp"

namespace test_support {

StopWatchdog::StopWatchdog(std::chrono::milliseconds after)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(after);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        m_fired = true;
        serial::stop_flag = 1;
    });
}

void StopWatchdog::arm()
{
    m_fired = false;
    m_timer.start();
}

} // namespace test_support
