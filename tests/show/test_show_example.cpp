// The example show (examples/show.json, 24 cues, every motion) played by GO
// through the real panel against the virtual unit at unit timing: every
// packet in order and the same as the same cues done by hand; each cue's
// measured time within a field (and 2 %) of its expected time (for the
// motions whose steps leave the wire no time to spare, no shorter than
// expected and no longer than the check says it may be); auto-follow and
// auto-continue chained on time.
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
            const double allowed = timing.tight ? timing.late_s + show::kFieldSeconds
                                                : std::min(show::kFieldSeconds, 0.02 * p.expected);
            QVERIFY2(p.measured <= p.expected + allowed, qPrintable(what));
        }

        // The chains: each cue's set-up its pre-wait after the end (auto-follow)
        // or the start (auto-continue) of the cue before.
        int chained = 0;
        for (int row = 1; row < cues.size(); ++row) {
            const show::Cue &before = cues.cue(row - 1);
            if (before.continue_mode == show::ContinueMode::none)
                continue;
            const qint64 from = before.continue_mode == show::ContinueMode::auto_follow ? played[row - 1].end_ns
                                                                                        : played[row - 1].start_ns;
            const double gap = double(played[row].set_up_ns - from) / 1e9;
            QVERIFY2(std::abs(gap - cues.cue(row).prewait_s) < show::kFieldSeconds,
                     qPrintable(QStringLiteral("cue %1 after cue %2: %3 s").arg(cues.cue(row).number, before.number).arg(gap)));
            ++chained;
        }
        QCOMPARE(chained, 4);
        form->close();
    }
};

QTEST_MAIN(TestShowExample)
#include "test_show_example.moc"
