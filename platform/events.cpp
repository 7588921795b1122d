/*
 * Runs Qt's waiting events on request, unless a HeldEvents object lives.
 */
#include "platform/events.hpp"

#include <QCoreApplication>
#include <QEventLoop>

namespace platform {
namespace {

// A count rather than a flag: ending an inner hold leaves the outer one in force.
int g_held = 0;

} // namespace

void process_pending_events()
{
    if (g_held == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void wait_for_events()
{
    if (g_held == 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

HeldEvents::HeldEvents() { ++g_held; }
HeldEvents::~HeldEvents() { --g_held; }

} // namespace platform
