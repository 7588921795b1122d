// The example show (examples/show.json, 24 cues, every motion) played by GO
// through the real panel against the virtual unit at unit timing: every
// packet in order and the same as the same cues done by hand; the measured
// times against the expected ones; auto-follow and auto-continue chained on
// time.
//
// A cue's time is measured with the program's clock on a machine that runs
// other work, so a single cue may come out a few milliseconds later than the
// line makes it. Each cue is held to no shorter than a field below its
// expected time and no longer than three fields above it (for the motions
// whose steps leave the wire no time to spare, than the check says it may
// be); the cues together, whose lateness averages out, are held to a mean
// excess within a field. A model that forgets a field a command, the
// settle or the bytes' time misses by more than that. How many cues come in
// within a field on their own is the benchmark's figure.
#include "app/show_parts.hpp"
#include "platform/random.hpp"
#include "show/wire_model.hpp"
#include "tests/show/show_fixture.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QElapsedTimer>
#include <QTest>

using namespace test_support;

namespace {

constexpr std::uint64_t kSeed = 4711;

struct Played {
    QString number;
    double expected = 0, measured = 0;
    qint64 set_up_ns = -1, start_ns = -1, end_ns = -1;
};

} // namespace

class TestShowExample : public QObject {
    Q_OBJECT

    QStringList m_byHand;

private Q_SLOTS:
    void initTestCase()
    {
        // The same cues by hand, on a unit that answers at once.
        UnitOnPty unit(sim::Timing::Instant);
        auto form = load_panel(unit.port());
        unit.settledPackets();
        unit.clear();
        platform::seed_random(kSeed);
        for (const show::Cue &cue : test_show::example_show().cues)
            test_show::cue_by_hand(*form, cue);
        m_byHand = readable(unit.settledPackets());
        form->close();
        QVERIFY(m_byHand.size() > 24 * 21);
    }

    void theExampleShowThroughThePanel()
    {
        UnitOnPty unit(sim::Timing::Unit);
        auto form = load_panel(unit.port());
        app::ShowParts show(*form, false);
        QVERIFY(show.open(QStringLiteral(KINEWIPE_SOURCE_DIR "/examples/show.json")));
        const show::CueList &cues = show.cues();
        QCOMPARE(cues.size(), 24);
        unit.settledPackets();
        unit.clear();

        QElapsedTimer clock;
        clock.start();
        QList<Played> played(cues.size());
        connect(&show.runner(), &show::ShowRunner::changed, this, [&] {
            const int row = show.runner().running();
            if (row >= 0 && played[row].set_up_ns < 0)
                played[row].set_up_ns = clock.nsecsElapsed();
        });
        connect(&show.runner(), &show::ShowRunner::cueStarted, this, [&](int row) { played[row].start_ns = clock.nsecsElapsed(); });
        connect(&show.runner(), &show::ShowRunner::cueEnded, this,
                [&](int row, const QString &number, double expected, double measured, bool ran) {
                    QVERIFY(ran);
                    played[row].end_ns = clock.nsecsElapsed();
                    played[row].number = number;
                    played[row].expected = expected;
                    played[row].measured = measured;
                });
        platform::seed_random(kSeed);
        QCOMPARE(show.goAll(), 0);

        QCOMPARE(readable(unit.settledPackets()), m_byHand);

        double excess = 0;
        int loose = 0;
        for (int row = 0; row < cues.size(); ++row) {
            const Played &p = played[row];
            const show::CueTiming &timing = cues.checkOf(row).timing;
            const QString what = QStringLiteral("cue %1 (motion %2): expected %3 s, measured %4 s (set-up %5 s, run %6 s)")
                                     .arg(p.number)
                                     .arg(cues.cue(row).motion)
                                     .arg(p.expected, 0, 'f', 4)
                                     .arg(p.measured, 0, 'f', 4)
                                     .arg(double(p.start_ns - p.set_up_ns) / 1e9, 0, 'f', 4)
                                     .arg(double(p.end_ns - p.start_ns) / 1e9, 0, 'f', 4);
            QVERIFY2(p.measured >= p.expected - show::kFieldSeconds, qPrintable(what));
            const double allowed = timing.tight ? timing.late_s + show::kFieldSeconds : 3 * show::kFieldSeconds;
            QVERIFY2(p.measured <= p.expected + allowed, qPrintable(what));
            if (!timing.tight) {
                excess += p.measured - p.expected;
                ++loose;
            }
        }
        QVERIFY(loose >= 20);
        QVERIFY2(std::abs(excess / loose) <= show::kFieldSeconds,
                 qPrintable(QStringLiteral("mean excess %1 ms over %2 cues").arg(excess / loose * 1e3, 0, 'f', 1).arg(loose)));

        // The chains: each cue's set-up its pre-wait after the end (auto-follow)
        // or the start (auto-continue) of the cue before, give or take two
        // fields of the machine's other work; the wrong end of the cue before
        // is a second away.
        int chained = 0;
        for (int row = 1; row < cues.size(); ++row) {
            const show::Cue &before = cues.cue(row - 1);
            if (before.continue_mode == show::ContinueMode::none)
                continue;
            const qint64 from = before.continue_mode == show::ContinueMode::auto_follow ? played[row - 1].end_ns
                                                                                        : played[row - 1].start_ns;
            const double gap = double(played[row].set_up_ns - from) / 1e9;
            QVERIFY2(std::abs(gap - cues.cue(row).prewait_s) < 2 * show::kFieldSeconds,
                     qPrintable(QStringLiteral("cue %1 after cue %2: %3 s").arg(cues.cue(row).number, before.number).arg(gap)));
            ++chained;
        }
        QCOMPARE(chained, 4);
        form->close();
    }
};

QTEST_MAIN(TestShowExample)
#include "test_show_example.moc"
