#include "ui/frame_centring.hpp"

#include <QEvent>
#include <QWidget>

#include <cstdlib>

namespace ui {
namespace {

// Watches the window until the frame is there, centres it once more, and
// goes. A window moved elsewhere meanwhile (placed beside another) stays put.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget &window, std::function<void()> centre)
        : QObject(&window), m_window(window), m_centre(std::move(centre)), m_place(window.frameGeometry().topLeft())
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != &m_window || (type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show))
            return false;
        const QRect outer = m_window.frameGeometry();
        const QSize frame = outer.size() - m_window.size();
        if (frame.width() <= 0 && frame.height() <= 0)
            return false;
        m_window.removeEventFilter(this);
        // The frame grows around the client: a window left in place moves by
        // no more than the frame itself.
        const QPoint shift = outer.topLeft() - m_place;
        if (std::abs(shift.x()) <= frame.width() + 1 && std::abs(shift.y()) <= frame.height() + 1)
            m_centre();
        deleteLater();
        return false;
    }

private:
    QWidget &m_window;
    std::function<void()> m_centre;
    QPoint m_place; // where the window was centred before its frame was known
};

} // namespace

void centre_now_and_once_framed(QWidget &window, std::function<void()> centre)
{
    centre();
    if (window.frameGeometry().size() == window.size())
        new FrameWatch(window, std::move(centre));
}

} // namespace ui
