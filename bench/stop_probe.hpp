#pragma once
// What the STOP figures share: the closing packet they look for at the unit,
// and a click posted to a button from another thread.

#include "bench/measure.hpp"
#include "serial/command_text.hpp"
#include "unit/catalogue.hpp"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>

#include <optional>

namespace bench {

inline QByteArray closing_head()
{
    const auto bytes = serial::command_bytes(unit::catalogue::transition_head);
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// When the first packet that begins with `head` and arrived after `after`
// began to arrive; nothing if there is none.
inline std::optional<Time> first_arrival(const QByteArray &bytes, const std::vector<Time> &arrivals, const QByteArray &head,
                                  Time after)
{
    for (const Packet &p : split_packets(bytes)) {
        const Time at = arrivals[std::size_t(p.first)];
        if (at >= after && QByteArrayView(bytes).sliced(p.first, p.size).startsWith(head))
            return at;
    }
    return std::nullopt;
}

// A press and a release in the middle of the button, queued from another
// thread the way the window system's events arrive.
struct Click {
    QPointer<QPushButton> button;
    QPointF local;
    QPointF global;
    const QPointingDevice *device = nullptr;

    explicit Click(QPushButton *b)
        : button(b)
        , local(QRectF(b->rect()).center())
        , global(b->mapToGlobal(local))
        , device(QPointingDevice::primaryPointingDevice())
    {
    }
    void post(QEvent::Type type, Qt::MouseButtons held) const
    {
        QCoreApplication::postEvent(button, new QMouseEvent(type, local, global, Qt::LeftButton, held,
                                                             Qt::NoModifier, device));
    }
    void press() const { post(QEvent::MouseButtonPress, Qt::LeftButton); }
    void release() const { post(QEvent::MouseButtonRelease, Qt::NoButton); }
};

} // namespace bench
