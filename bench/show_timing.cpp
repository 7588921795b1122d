// Figure 10: the example show played by GO through the real panel against the
// virtual unit at `unit` timing, each cue's measured time against the one the
// pre-show check expects; and where a late cue's time went.
#include "bench/figures.hpp"

#include "app/show_parts.hpp"
#include "platform/random.hpp"
#include "session/session.hpp"
#include "show/dry_run.hpp"
#include "show/durations.hpp"
#include "show/wire_model.hpp"
#include "sim/virtual_unit.hpp"
#include "ui/form1.hpp"

#include "serial/command_text.hpp"

#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <unistd.h>

namespace bench {
namespace {

using namespace std::chrono_literals;

// By the unit's clock: when the runner began the cue's set-up, pressed スタート
// and ended the run.
struct Played {
    QString number;
    int motion = 0;
    double expected = 0, measured = 0;
    Time set_up {}, start {}, end {};
};

// Where a cue's time went, against what the check expects of each part.
struct Breakdown {
    double set_up_late_s = 0;  // スタート pressed later than the settle
    double before_s = 0;       // from スタート to the motion's first byte at the unit
    double phase_s = 0;        // the motion at the phase the unit's fields had, against the model's middle
    double late_s = 0;         // the motion's packets later than a controller that takes no time would send them
    int late_steps = 0;        // steps that lost a field or more
    double after_late_s = 0;   // the run's end later than the settle after the motion
};

double seconds(Time t) { return double(t.count()) / 1e9; }

// When a controller that takes no time sends each packet of the record, and
// when its last wait ends, on the virtual unit's engine whose fields fall
// as they fell in the run (the run's first byte at `first`).
struct Ideal {
    std::vector<Time> sends;
    Time end {};
};

Ideal ideal_run(const show::LineRecord &record, Time first)
{
    sim::UnitEngine engine(sim::Timing::Unit);
    std::deque<Time> arrived;
    Ideal ideal;
    Time t = first;
    const auto take = [&](Time until) {
        engine.advance(until);
        for (const sim::TimedByte &b : engine.takeOutput(until))
            arrived.push_back(b.due);
    };
    for (const show::LineAction &action : record) {
        switch (action.kind) {
        case show::LineAction::Kind::send:
            take(t - Time {1});
            engine.receive(t, action.packet);
            ideal.sends.push_back(t);
            break;
        case show::LineAction::Kind::wait:
            while (int(arrived.size()) < action.bytes) {
                const auto next = engine.nextEvent();
                if (!next)
                    return ideal;
                take(*next);
            }
            t = std::max(t, arrived[size_t(action.bytes - 1)]);
            arrived.erase(arrived.begin(), arrived.begin() + action.bytes);
            break;
        case show::LineAction::Kind::drain:
            take(t);
            arrived.clear();
            break;
        }
    }
    ideal.end = t;
    return ideal;
}

Breakdown break_down(const Played &p, const show::Cue &cue, const QByteArray &bytes, const std::vector<Time> &arrivals)
{
    Breakdown b;
    b.set_up_late_s = seconds(p.start - p.set_up) - show::kSetUpSettleSeconds;
    // The motion's bytes: those that arrived during its run.
    qsizetype first = 0;
    while (first < qsizetype(arrivals.size()) && arrivals[size_t(first)] < p.start)
        ++first;
    qsizetype last = first;
    while (last < qsizetype(arrivals.size()) && arrivals[size_t(last)] < p.end)
        ++last;
    if (last == first)
        return b;
    const auto packets = split_packets(bytes.sliced(first, last - first));
    const Time begun = arrivals[size_t(first)];
    b.before_s = seconds(begun - p.start);

    const show::LineRecord record = show::motion_record(cue.motion, cue.scroll);
    const Ideal ideal = ideal_run(record, begun);
    const show::ExpectedRun model = show::expected_run(record);
    b.phase_s = seconds(ideal.end - begun) - model.middle.controller_s;
    Time behind {};
    for (size_t k = 0; k < packets.size() && k < ideal.sends.size(); ++k) {
        const Time late = arrivals[size_t(first + packets[k].first)] - ideal.sends[k];
        if (late - behind > sim::kFieldTime / 2)
            ++b.late_steps;
        behind = std::max(behind, late);
    }
    b.late_s = seconds(behind);
    const Time ended = ideal.end + behind; // the last wait's end, as late as the last packet
    b.after_late_s = seconds(p.end - ended) - (serial::kSettleSeconds + 0.001);
    return b;
}

} // namespace

Row show_timing(const QString &example)
{
    const QString figure = QStringLiteral("11. The example show at `unit` timing: cues within a field / largest excess / median");
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Unit});
    if (!unit.start())
        return {figure, unit.errorString(), {}, {}, {}, {}};
    session::Session session(unit.devicePath());
    ui::Form1 form(session);
    form.Form_Load();
    form.show();
    app::ShowParts show(form, true);
    if (!show.open(example))
        return {figure, QStringLiteral("cannot read %1").arg(example), {}, {}, {}, {}};
    unit.waitForQuiet(50ms, 5s);
    unit.clearLog();

    const show::CueList &cues = show.cues();
    std::vector<Played> played(size_t(cues.size()));
    QObject::connect(&show.runner(), &show::ShowRunner::changed, &form, [&] {
        const int row = show.runner().running();
        if (row >= 0 && played[size_t(row)].set_up == Time {})
            played[size_t(row)].set_up = unit.now();
    });
    QObject::connect(&show.runner(), &show::ShowRunner::cueStarted, &form,
                     [&](int row) { played[size_t(row)].start = unit.now(); });
    QObject::connect(&show.runner(), &show::ShowRunner::cueEnded, &form,
                     [&](int row, const QString &number, double expected, double measured, bool) {
                         Played &p = played[size_t(row)];
                         p.end = unit.now();
                         p.number = number;
                         p.motion = cues.cue(row).motion;
                         p.expected = expected;
                         p.measured = measured;
                     });
    // --go-all's lines are not part of the table on standard output.
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    const int failed = show.goAll();
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(null);
    ::close(saved);
    unit.waitForQuiet(50ms, 5s);
    const QByteArray bytes = unit.received();
    const std::vector<Time> arrivals = unit.receivedTimes();
    show.window().close();
    form.close();

    const bool detail = qEnvironmentVariableIsSet("KINEWIPE_BENCH_DETAIL");
    std::vector<double> excess_ms;
    int within = 0;
    Played worst;
    Breakdown worst_parts;
    for (size_t row = 0; row < played.size(); ++row) {
        const Played &p = played[row];
        const double excess = p.measured - p.expected;
        excess_ms.push_back(excess * 1e3);
        if (std::abs(excess) <= show::kFieldSeconds && std::abs(excess) <= 0.02 * p.expected)
            ++within;
        const Breakdown b = break_down(p, cues.cue(int(row)), bytes, arrivals);
        if (worst.number.isEmpty() || excess > worst.measured - worst.expected) {
            worst = p;
            worst_parts = b;
        }
        if (detail)
            std::fprintf(stderr,
                         "cue %-5s motion %2d: expected %.4f measured %.4f excess %+6.1f ms: set-up late %+.1f ms, "
                         "before the motion %.1f ms, phase %+.1f ms, late %.1f ms (%d steps), after %+.1f ms\n",
                         qPrintable(p.number), p.motion, p.expected, p.measured, excess * 1e3, b.set_up_late_s * 1e3,
                         b.before_s * 1e3, b.phase_s * 1e3, b.late_s * 1e3, b.late_steps, b.after_late_s * 1e3);
    }
    const QString ours = QStringLiteral("%1 of %2 / %3 ms (cue %4) / %5 ms")
                             .arg(within)
                             .arg(played.size())
                             .arg(fixed(worst.measured * 1e3 - worst.expected * 1e3, 1), worst.number,
                                  fixed(quantile(excess_ms, 0.5), 1));
    QStringList notes {
        QStringLiteral("The %1 cues of examples/show.json played by --go-all's loop (GO whenever the show waits for one) "
                       "through the real panel and the cue window, offscreen, on a virtual unit at `unit` timing; each "
                       "cue's time from its set-up to the end of its run, against the expected time the pre-show check "
                       "shows. \"Within\" is within a field (16.7 ms) and 2 %; the excess is measured minus expected.")
            .arg(played.size()),
        QStringLiteral("The largest excess, cue %1 (motion %2): %3 ms, of which スタート after the settle %4 ms, from "
                       "スタート to the motion's first byte %5 ms, the unit's fields against the model's middle phase "
                       "%6 ms, the packets later than a controller that takes no time %7 ms (%8 steps lost a field), "
                       "and the run's end after the settle %9 ms.")
            .arg(worst.number)
            .arg(worst.motion)
            .arg(fixed((worst.measured - worst.expected) * 1e3, 1), fixed(worst_parts.set_up_late_s * 1e3, 1),
                 fixed(worst_parts.before_s * 1e3, 1), fixed(worst_parts.phase_s * 1e3, 1),
                 fixed(worst_parts.late_s * 1e3, 1))
            .arg(worst_parts.late_steps)
            .arg(fixed(worst_parts.after_late_s * 1e3, 1)),
    };
    if (failed != 0)
        notes << QStringLiteral("Not every cue ran.");
    return {figure, ours, QStringLiteral("the pre-show check's expected times"), {}, QStringLiteral("all within"), notes};
}

} // namespace bench
