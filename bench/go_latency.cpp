// Figure 10: from a click on the cue window's GO to the first byte of the
// cue at the unit, against a click on スタンバイ on the same panel.
#include "bench/figures.hpp"
#include "bench/stop_probe.hpp"

#include "session/session.hpp"
#include "show/cue_list.hpp"
#include "show/show_runner.hpp"
#include "sim/virtual_unit.hpp"
#include "ui/cue_window.hpp"
#include "ui/form1.hpp"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <thread>

namespace bench {
namespace {

constexpr int kTrials = 7; // of each
constexpr std::chrono::milliseconds kHoldTime {30};
// Trial pair n clicks 20 ms + n × 2.3 ms after its thread starts, from 20 ms for the first pair to
// 33.8 ms for the seventh. The clicks so land at different phases of the event loop's 5 ms poll,
// and a GO and the standby click that follows it share the same offset.
constexpr std::chrono::microseconds kPhaseStep {2'300};

using namespace std::chrono_literals;

// Runs the event loop until `done` holds, or `limit` has passed.
void serve_until(const std::function<bool()> &done, std::chrono::milliseconds limit)
{
    // The GUI thread has to keep running events here, since the clicks come from another thread.
    // `done` is looked at on each 5 ms tick, and the caller is not told whether it held or the
    // limit passed. That coarse tick does not touch the figure, which is computed from the unit's
    // own time stamps.
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > limit.count())
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

} // namespace

Row go_latency()
{
    const QString figure = QStringLiteral("10. GO to the first byte at the unit: median / max");
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Unit});
    if (!unit.start())
        return {figure, unit.errorString(), {}, {}, {}, {}};
    session::Session session(unit.devicePath());
    ui::Form1 form(session);
    form.Form_Load();
    // Any bytes still on their way after loading the form must not run into the first trial.
    unit.waitForQuiet(50ms, 5s);

    show::Cue cue; // the System motion 6: the shortest cue
    cue.number = QStringLiteral("1");
    cue.motion = 6;
    show::CueList cues;
    cues.setShow({{cue}, {}});
    show::ShowRunner runner(session, cues);
    ui::CueWindow window(cues, runner, session);
    window.show();
    const Click go(window.goButton());
    const Click standby(form.Command1);

    std::vector<double> by_go, by_standby;
    QString problem;
    // Even trials press GO and odd ones スタンバイ, so a slow drift of the machine falls on both alike.
    for (int trial = 0; trial < 2 * kTrials; ++trial) {
        const bool with_go = trial % 2 == 0;
        runner.standBy(0);
        unit.waitForQuiet(50ms, 5s);
        // Cleared only after the line has gone quiet: what the log holds later belongs to this
        // trial alone.
        unit.clearLog();
        Time clicked {};
        std::thread clicker([&] {
            std::this_thread::sleep_for(kPhaseStep * (trial / 2) + 20ms);
            const Click &click = with_go ? go : standby;
            click.press();
            std::this_thread::sleep_for(kHoldTime);
            // Taken by the unit's clock, the one that stamps the arrivals, and just before the
            // release, so the cost of posting the release counts as latency.
            clicked = unit.now();
            click.release();
        });
        bool ended = false;
        const auto connection = QObject::connect(&runner, &show::ShowRunner::cueEnded, &window, [&] { ended = true; });
        if (with_go)
            serve_until([&] { return ended; }, 10s);
        else
            serve_until([&] { return unit.received().size() >= 10 * 17; }, 5s);
        // The lambda refers to this round's `ended`, which is gone in the next round.
        QObject::disconnect(connection);
        // `clicked` is written by the other thread; joining it first makes the value final before
        // it is read below.
        clicker.join();
        unit.waitForQuiet(50ms, 5s);
        if (const auto first = first_arrival(unit.received(), unit.receivedTimes(), QByteArray(), clicked))
            (with_go ? by_go : by_standby).push_back(to_us(*first - clicked));
        else
            problem = QStringLiteral("nothing reached the unit in trial %1").arg(trial + 1);
    }
    window.close();
    form.close();

    // With all seven samples the median is the fourth in order (0.5 × 6 = position 3). A trial
    // without an arrival adds no sample, and with none at all quantile() gives NaN.
    const double go_median = quantile(by_go, 0.5);
    const double standby_median = quantile(by_standby, 0.5);
    QStringList notes {
        QStringLiteral("%1 GOs of a one-cue show (motion 6, `unit` timing) from the real GO button of an offscreen cue "
                       "window, and %2 clicks on the real スタンバイ of the same offscreen panel, alternately, each a "
                       "press and %3 ms later a release posted from another thread. The time runs from the release to "
                       "the first byte at the unit: GO's is the cue's LINE A input, the standby's its first input packet.")
            .arg(by_go.size())
            .arg(by_standby.size())
            .arg(kHoldTime.count()),
        QStringLiteral("GO takes two turns of the event loop more than the click: its pre-wait (0 here) and the STOP! "
                       "that lets any reply wait on the stack end before the set-up begins."),
    };
    if (!problem.isEmpty())
        notes << problem + QLatin1Char('.');
    return {figure,
            QStringLiteral("%1 / %2 µs").arg(fixed(go_median, 0), fixed(quantile(by_go, 1.0), 0)),
            QStringLiteral("%1 / %2 µs (click on スタンバイ)").arg(fixed(standby_median, 0), fixed(quantile(by_standby, 1.0), 0)),
            QStringLiteral("%1%2 µs").arg(go_median >= standby_median ? QStringLiteral("+") : QString(),
                                         fixed(go_median - standby_median, 0)),
            QStringLiteral("≤ click + 1 ms"),
            notes};
}

} // namespace bench
