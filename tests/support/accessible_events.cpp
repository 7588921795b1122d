/*
 * Records the accessibility events Qt sends while a recorder lives. The constructor swaps in
 * handle() and keeps the previous handler for the destructor to restore. Qt takes a plain function
 * there, so handle() finds the recorder through the static s_current.
 */
#include "tests/support/accessible_events.hpp"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>

namespace test_support {
namespace {

void set_platform_active(bool active)
{
    if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
        platform->setActive(active);
}

} // namespace

AccessibleEvents::AccessibleEvents()
{
    // Set before the handler goes in, so the first event already has a recorder.
    s_current = this;
    m_previous = QAccessible::installUpdateHandler(&AccessibleEvents::handle);
    set_platform_active(true);
}

AccessibleEvents::~AccessibleEvents()
{
    set_platform_active(false);
    QAccessible::installUpdateHandler(m_previous);
    s_current = nullptr;
}

bool AccessibleEvents::saw(QAccessible::Event type, const QObject *object) const
{
    return std::any_of(m_events.begin(), m_events.end(),
                       [&](const auto &event) { return event.first == type && event.second == object; });
}

void AccessibleEvents::handle(QAccessibleEvent *event)
{
    if (s_current)
        s_current->m_events.append({event->type(), event->object()});
}

} // namespace test_support
