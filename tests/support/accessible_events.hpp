#pragma once
// What assistive technology is told while a recorder lives: every event
// QAccessible sends, with its type and object, as a screen reader would get
// them. The platform's accessibility is switched on meanwhile, as Qt's own
// tests do, since Qt sends nothing while no assistive technology listens.

#include <QAccessible>
#include <QList>
#include <QObject>

#include <utility>

namespace test_support {

class AccessibleEvents {
public:
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    // Whether an event of `type` about `object` came since the last clear().
    bool saw(QAccessible::Event type, const QObject *object) const;
    void clear() { m_events.clear(); }

private:
    static void handle(QAccessibleEvent *event);

    static inline AccessibleEvents *s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    QList<std::pair<QAccessible::Event, const QObject *>> m_events;
};

} // namespace test_support
