// Figure 6: the preview window of the virtual unit while the unit runs its
// own level transitions (the picture changes every frame), against a window
// that draws a plain test card at the same frame rate.
#include "bench/preview_cost.hpp"

#include "bench/measure.hpp"
#include "sim/preview_window.hpp"
#include "sim/renderer.hpp"
#include "sim/virtual_unit.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace bench {

namespace {

constexpr int kSeconds = 4;
constexpr int kFrameMs = 33; // the preview's frame rate
const QSize kWindow {1100, 700};

// Runs the event loop for a while, counting frames drawn.
void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The reference: a test card scaled into a window, redrawn every frame.
class CardWindow : public QWidget {
public:
    CardWindow()
    {
        resize(kWindow);
        connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
        m_timer.start(kFrameMs);
    }
    int frames() const { return m_frames; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const QImage card = sim::test_card(1);
        const QSize fitted = card.size().scaled(size(), Qt::KeepAspectRatio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), card);
        ++m_frames;
    }

private:
    QTimer m_timer;
    int m_frames = 0;
};

// A controller that keeps the unit's own transitions going, with a centred
// and a moved shape in turn (circle, star, clock: the costly ones to draw).
class Driver {
public:
    explicit Driver(const QString &device)
        : m_fd(::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC))
    {
        termios tio {};
        ::tcgetattr(m_fd, &tio);
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B9600);
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }
    ~Driver() { ::close(m_fd); }
    void next()
    {
        static const QByteArray kPatterns[] = {QByteArray::fromHex("8101032302010204FF"), // circle
                                               QByteArray::fromHex("8101032302010200FF"), // star
                                               QByteArray::fromHex("8101032302010301FF")}; // clock
        QByteArray packets = kPatterns[m_round % 3];
        packets += QByteArray::fromHex(m_round % 2 ? "8101032302 1F2967FF" : "81010323021F0000FF");
        packets += QByteArray::fromHex("81010321021100000F00FF") + QByteArray::fromHex("8101032102110F0F0000FF");
        // From LINE A to LINE B by the unit, duration byte 2: half a second.
        packets += QByteArray::fromHex("810103210211000002 00FF");
        ++m_round;
        [[maybe_unused]] const ssize_t n = ::write(m_fd, packets.constData(), size_t(packets.size()));
        char sink[256];
        while (::read(m_fd, sink, sizeof sink) > 0) {
        }
    }

private:
    int m_fd;
    int m_round = 0;
};

} // namespace

Row preview_cost()
{
    Row row {QStringLiteral("6. Preview during a run (% of a core)"), {}, {}, {}, QStringLiteral("< 5 %"), {}};
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Wire});
    if (!unit.start()) {
        row.ours = unit.errorString();
        return row;
    }
    // What drawing a shape for the first time costs, once.
    sim::UnitState first;
    first.pattern = 22; // the clock: a new shape for this thread
    first.level = 128;
    QElapsedTimer clock;
    clock.start();
    sim::render_output(first);
    const double field_ms = double(clock.nsecsElapsed()) / 1e6;

    double ours = 0;
    {
        sim::PreviewWindow window(unit);
        window.resize(kWindow);
        window.show();
        Driver driver(unit.devicePath());
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, &feed, [&driver] { driver.next(); });
        driver.next();
        feed.start(600);
        spin(2000); // the first use of each shape at a size builds its field: not counted

        const Usage before = usage_now();
        spin(kSeconds * 1000);
        const Usage after = usage_now();
        ours = (after.cpu - before.cpu) / (after.wall - before.wall);
    }
    double reference = 0;
    int frames = 0;
    {
        CardWindow window;
        window.show();
        spin(300);
        const int first = window.frames();
        const Usage before = usage_now();
        spin(kSeconds * 1000);
        const Usage after = usage_now();
        reference = (after.cpu - before.cpu) / (after.wall - before.wall);
        frames = window.frames() - first;
    }
    row.ours = fixed(100 * ours, 2) + QStringLiteral(" %");
    row.reference = fixed(100 * reference, 2) + QStringLiteral(" %");
    row.ratio = reference > 0 ? times(ours / reference) : QStringLiteral("-");
    row.notes << QStringLiteral("The preview window (offscreen, %1×%2) while a virtual unit at wire timing runs its own "
                                "transition from LINE A to LINE B every 0.6 s, circle, star and clock in turn, centred "
                                "and moved; the whole process's CPU time over %3 s, the unit's thread included, "
                                "after each shape has been drawn once (its field built: %4 ms at 640×480).")
                     .arg(kWindow.width())
                     .arg(kWindow.height())
                     .arg(kSeconds)
                     .arg(field_ms, 0, 'f', 0)
              << QStringLiteral("Reference: a window of the same size drawing test card 1 scaled, every %1 ms "
                                "(%2 frames in %3 s).")
                     .arg(kFrameMs)
                     .arg(frames)
                     .arg(kSeconds);
    return row;
}

} // namespace bench
