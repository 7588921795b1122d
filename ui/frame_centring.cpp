/*
 * Runs the caller's centring callback at once and, if the outer and client sizes are still equal,
 * leaves a one-shot event filter to run it again.
 */
#include "ui/frame_centring.hpp"

#include <QEvent>
#include <QWidget>

namespace ui {
namespace {

// Watches the window until the frame is there, centres it once more, and goes.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget &window, std::function<void()> centre)
        : QObject(&window), m_window(window), m_centre(std::move(centre))
    {
        window.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == &m_window && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show)
            && m_window.frameGeometry().size() != m_window.size()) {
            // Unhooked before centring, since a callback that moves the window would send its Move
            // event straight back into this filter.
            m_window.removeEventFilter(this);
            m_centre();
            deleteLater();
        }
        return false;
    }

private:
    QWidget &m_window;
    std::function<void()> m_centre;
};

} // namespace

void centre_now_and_once_framed(QWidget &window, std::function<void()> centre)
{
    centre();
    // The window owns the watcher, so one that never sees a frame goes with it.
    if (window.frameGeometry().size() == window.size())
        new FrameWatch(window, std::move(centre));
}

} // namespace ui
