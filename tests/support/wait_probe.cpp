/*
 * Counts the firings of a single-shot timer and runs the action on each, so one arm() gives at
 * most one run unless the action arms it again.
 */
#include "tests/support/wait_probe.hpp"

namespace test_support {

WaitProbe::WaitProbe()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
        ++m_runs;
        if (m_action)
            m_action();
    });
}

void WaitProbe::arm(std::function<void()> action)
{
    m_action = std::move(action);
    m_runs = 0;
    m_timer.start();
}

int WaitProbe::runs()
{
    m_timer.stop();
    return m_runs;
}

void WaitProbe::reset()
{
    m_timer.stop();
    m_action = {};
}

} // namespace test_support
