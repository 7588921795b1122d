// Figure 4: from a click on STOP to the motion's closing packet at the unit.
#include "bench/figures.hpp"
#include "bench/stop_probe.hpp"

#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "session/session.hpp"
#include "sim/virtual_unit.hpp"
#include "ui/form1.hpp"
#include "unit/catalogue.hpp"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPointingDevice>
#include <QPushButton>

#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace bench {
namespace {

constexpr int kTrials = 5; // of each kind
constexpr int kRotationMotion = 10;
// A step of motion 10 takes about a field; the clicks land all over it.
constexpr std::chrono::microseconds kPhaseStep {5'000};
// How long a hand holds a button down in a quick click.
constexpr std::chrono::milliseconds kHoldTime {30};

using namespace std::chrono_literals;

// When the button saw the release and when it reported the click, by the
// unit's clock.
class ButtonWatch : public QObject {
public:
    ButtonWatch(QPushButton *button, const sim::VirtualUnit &unit)
        : m_unit(unit)
    {
        button->installEventFilter(this);
        // Connected after the panel's own handler, so it runs once STOP is set.
        QObject::connect(button, &QPushButton::clicked, this, [this] { clicked = m_unit.now(); });
    }
    Time released {};
    Time clicked {};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            released = m_unit.now();
        return QObject::eventFilter(watched, event);
    }

private:
    const sim::VirtualUnit &m_unit;
};

struct PanelLatencies {
    std::vector<double> held;         // from the release, the press well before it
    std::vector<double> back_to_back; // from the press, the release right behind it
    // Of the held clicks: until the release is delivered, until the click is
    // reported (STOP set), until the closing packet's first byte arrives.
    std::vector<double> delivery;
    std::vector<double> handling;
    std::vector<double> closing;
};

// Ours: Rotation runs started with the real start button, STOP clicked while
// they run. A button acts on its release; a hand holds it down for a while
// first, so the press (and the button's repaint) is over by then. Every
// other trial presses and releases at once, as a test tool does.
PanelLatencies panel_trials(sim::VirtualUnit &unit, QString &problem)
{
    session::Session session(unit.devicePath());
    ui::Form1 form(session);
    form.Form_Load();
    unit.waitForQuiet(50ms, 5s);
    form.Command2[kRotationMotion]->click();
    const QByteArray head = closing_head();
    const Click stop(form.cmd_inf);
    const ButtonWatch watch(form.cmd_inf, unit);

    PanelLatencies latencies;
    for (int trial = 0; trial < 2 * kTrials; ++trial) {
        const bool held = trial % 2 == 0;
        form.Command1->click(); // standby first, as the manual asks
        unit.waitForQuiet(50ms, 5s);
        unit.clearLog();
        Time clicked {};
        std::thread clicker([&] {
            unit.waitForPackets(quint64(4 + trial / 2), 10s);
            std::this_thread::sleep_for(kPhaseStep * (trial / 2));
            if (held) {
                stop.press();
                std::this_thread::sleep_for(kHoldTime);
                clicked = unit.now();
                stop.release();
            } else {
                clicked = unit.now();
                stop.press();
                stop.release();
            }
        });
        form.cmd_start->click(); // the whole run, its settle included
        clicker.join();
        unit.waitForQuiet(50ms, 5s);
        if (const auto closing = first_arrival(unit.received(), unit.receivedTimes(), head, clicked)) {
            (held ? latencies.held : latencies.back_to_back).push_back(to_us(*closing - clicked));
            if (held) {
                latencies.delivery.push_back(to_us(watch.released - clicked));
                latencies.handling.push_back(to_us(watch.clicked - watch.released));
                latencies.closing.push_back(to_us(*closing - watch.clicked));
            }
        } else {
            problem = QStringLiteral("no closing packet after STOP in trial %1").arg(trial + 1);
        }
    }
    form.close(); // closes the port
    return latencies;
}

// The reference: a thread asleep in read() on a pipe, woken by the clicking
// thread, writes the closing packet in one write() on a plain blocking port.
std::vector<double> plain_trials(sim::VirtualUnit &unit)
{
    RawPort port(unit.devicePath(), RawPort::Reads::Blocking);
    int wake[2];
    if (!port.isOpen() || ::pipe2(wake, O_CLOEXEC) != 0)
        return {};
    const QByteArray head = closing_head();
    const QByteArray closing = head + QByteArray::fromHex("0200ff");
    std::thread writer([&] {
        char c;
        while (::read(wake[0], &c, 1) == 1 && c == 1) {
            port.send(closing);
            port.read(reply_bytes, 5000);
        }
    });
    std::vector<double> latencies;
    for (int trial = 0; trial < kTrials; ++trial) {
        unit.waitForQuiet(5ms, 5s);
        unit.clearLog();
        std::this_thread::sleep_for(kPhaseStep * trial + 20ms);
        const Time pressed = unit.now();
        const char go = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake[1], &go, 1);
        unit.waitForPackets(1, 5s);
        if (const auto at = first_arrival(unit.received(), unit.receivedTimes(), head, pressed))
            latencies.push_back(to_us(*at - pressed));
    }
    const char done = 0;
    [[maybe_unused]] const ssize_t n = ::write(wake[1], &done, 1);
    writer.join();
    ::close(wake[0]);
    ::close(wake[1]);
    return latencies;
}

} // namespace

Row stop_latency()
{
    const QString figure = QStringLiteral("4. STOP latency: median / max");
    sim::VirtualUnit ours(sim::Options {.timing = sim::Timing::Unit});
    sim::VirtualUnit theirs(sim::Options {.timing = sim::Timing::Unit});
    if (!ours.start() || !theirs.start())
        return {figure, ours.errorString() + theirs.errorString(), {}, {}, {}, {}};
    QString problem;
    const PanelLatencies panel = panel_trials(ours, problem);
    const std::vector<double> plain = plain_trials(theirs);

    const double panel_median = quantile(panel.held, 0.5);
    const double plain_median = quantile(plain, 0.5);
    QStringList notes {
        QStringLiteral("%1 Rotation runs (motion 10, `unit` timing) started with the real start button of an "
                       "offscreen `ui::Form1`, at a different point of a step each time. Mouse events are posted to "
                       "the real `cmd_inf` from another thread: the press, then %2 ms later the release, from which "
                       "the time runs to the first byte of the closing packet at the unit.")
            .arg(panel.held.size())
            .arg(kHoldTime.count()),
        QStringLiteral("In parts (medians): %1 µs until the release is delivered (the event loop wakes from its "
                       "wait), %2 µs until the button reports the click and STOP is set (QAbstractButton repaints "
                       "itself first), %3 µs until the closing packet's first byte is at the unit.")
            .arg(fixed(quantile(panel.delivery, 0.5), 0), fixed(quantile(panel.handling, 0.5), 0),
                 fixed(quantile(panel.closing, 0.5), 0)),
        QStringLiteral("Pressed and released at once instead (%1 runs), the press's repaint comes first: median %2 µs, "
                       "max %3 µs.")
            .arg(panel.back_to_back.size())
            .arg(fixed(quantile(panel.back_to_back, 0.5), 1), fixed(quantile(panel.back_to_back, 1.0), 1)),
        QStringLiteral("The reference is a thread asleep in read() on a pipe that, woken by the clicking thread, "
                       "writes the closing packet in one write() on its own unit."),
    };
    if (!problem.isEmpty())
        notes << problem + QLatin1Char('.');
    return {
        figure,
        QStringLiteral("%1 / %2 µs").arg(fixed(panel_median, 1), fixed(quantile(panel.held, 1.0), 1)),
        QStringLiteral("%1 / %2 µs (woken thread writes)").arg(fixed(plain_median, 1), fixed(quantile(plain, 1.0), 1)),
        times(panel_median / plain_median),
        QStringLiteral("-"),
        notes,
    };
}

} // namespace bench
