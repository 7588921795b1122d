#include "platform/events.hpp"

#include <QCoreApplication>
#include <QEventLoop>

namespace platform {

void process_pending_events()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void wait_for_events()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace platform
