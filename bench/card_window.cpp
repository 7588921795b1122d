// The preview figure's reference: a window of the preview's size that draws
// test card 1 scaled into it at the preview's frame rate, for as long as it
// runs.
#include "sim/preview_window.hpp"
#include "sim/renderer.hpp"

#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

constexpr int kFrameMs = 33; // the preview's frame interval

class CardWindow : public QWidget {
public:
    CardWindow()
    {
        setWindowTitle(QStringLiteral("test card"));
        resize(sim::kPreviewSize);
        connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start(kFrameMs);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const QImage card = sim::test_card(1);
        const QSize fitted = card.size().scaled(size(), Qt::KeepAspectRatio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), card);
    }

private:
    QTimer m_timer;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    CardWindow window;
    window.show();
    return application.exec();
}
