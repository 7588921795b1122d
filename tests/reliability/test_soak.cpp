// Every motion back to back, round after round, through the panel on a
// virtual unit that misbehaves at random: before each run a seeded choice of
// fault, the packet it strikes and how many it touches. STOP is pressed
// whenever a run is stuck, and the unit is plugged back in after a hang-up.
// After every run the panel is in its end-of-run state and no reply is left
// unread; a run without a fault leaves the unit on LINE B.
//
// KINEWIPE_SOAK_SEED and KINEWIPE_SOAK_ROUNDS choose the seed and the number
// of rounds (1 by default; `make soak` runs more).
#include "platform/random.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/reliability/panel_run.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <random>

using namespace std::chrono_literals;
using namespace test_support;
using namespace reliability;
using Kind = sim::Fault::Kind;

namespace {

constexpr int kMotions = 22;
constexpr int kDefaultRounds = 1;

quint64 seed_from_environment()
{
    bool ok = false;
    const quint64 seed = qEnvironmentVariable("KINEWIPE_SOAK_SEED").toULongLong(&ok);
    return ok ? seed : std::random_device {}();
}

int rounds_from_environment()
{
    bool ok = false;
    const int rounds = qEnvironmentVariableIntValue("KINEWIPE_SOAK_ROUNDS", &ok);
    return ok && rounds > 0 ? rounds : kDefaultRounds;
}

// Two runs in nine go without a fault; the rest draw one of the seven faults.
sim::Fault random_fault(std::mt19937_64 &rng)
{
    static constexpr Kind kKinds[] = {Kind::None,         Kind::None,         Kind::Silence,     Kind::Garbage, Kind::ErrorReplies,
                                      Kind::ShortReplies, Kind::LongReplies, Kind::Burst,       Kind::HangUp};
    const Kind kind = kKinds[std::uniform_int_distribution<int>(0, std::size(kKinds) - 1)(rng)];
    if (kind == Kind::None)
        return {};
    const int from = std::uniform_int_distribution<int>(1, 12)(rng);
    // 0: to the end of the run. A burst is one burst: a unit that floods the
    // line for ever cannot be drained by drains that do not wait.
    const int packets = kind == Kind::Burst ? 1 : std::uniform_int_distribution<int>(0, 4)(rng);
    return {.kind = kind, .fromPacket = from, .packets = packets, .bytes = {}};
}

QString describe(const sim::Fault &fault)
{
    if (fault.kind == Kind::None)
        return QStringLiteral("no fault");
    return QStringLiteral("%1 from packet %2 for %3")
        .arg(sim::faultName(fault.kind))
        .arg(fault.fromPacket)
        .arg(fault.packets == 0 ? QStringLiteral("the rest") : QStringLiteral("%1 packets").arg(fault.packets));
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyMotionWithFaultsAtRandom()
    {
        const quint64 seed = seed_from_environment();
        const int rounds = rounds_from_environment();
        qInfo("soak: seed %llu, %d rounds (KINEWIPE_SOAK_SEED=%llu repeats it)", seed, rounds, seed);
        std::mt19937_64 rng(seed);
        platform::seed_random(seed);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        UnitOnPty fixture(sim::Timing::Instant, dir.filePath(QStringLiteral("xv-d1000")));
        sim::VirtualUnit &unit = fixture.unit();
        const std::unique_ptr<ui::Form1> form = load_panel();

        std::map<QString, int> runsByFault;
        int stops = 0;
        int hangUps = 0;
        for (int round = 1; round <= rounds; ++round) {
            for (int motion = 1; motion <= kMotions; ++motion) {
                const sim::Fault fault = random_fault(rng);
                const QString where = QStringLiteral("round %1, motion %2, %3 (seed %4)")
                                          .arg(round)
                                          .arg(motion)
                                          .arg(describe(fault))
                                          .arg(seed);

                // The operator's cycle: standby, choose the motion, start.
                if (!unit.isConnected()) {
                    QVERIFY2(unit.reconnect(), qPrintable(unit.errorString()));
                    ++hangUps;
                }
                QVERIFY2(unit.waitForQuiet(30ms, 10s), qPrintable(where));
                click(form->Command1);
                QVERIFY2(unit.waitForQuiet(30ms, 10s), qPrintable(where));
                click(form->Command2[size_t(motion)]);
                QVERIFY2(form->motion_no == motion, qPrintable(where));

                fixture.clear();
                unit.setFault(fault);
                const RunReport report = run_motion(*form, &unit, {.stuckMs = 250, .faultFrom = 0, .stopAfterFaultTicks = 0, .measureCpuMs = 0, .watchdogMs = 60000});
                QVERIFY2(!report.watchdogFired, qPrintable(where));
                QVERIFY2(end_of_run_mismatch(*form).isEmpty(), qPrintable(where + QStringLiteral(": ") + end_of_run_mismatch(*form)));
                QVERIFY2(unit.waitForQuiet(30ms, 10s), qPrintable(where + QStringLiteral(": the line does not go quiet")));
                QVERIFY2(serial::read_byte() == -1, qPrintable(where + QStringLiteral(": a reply was left unread")));
                if (fault.kind == Kind::None) {
                    const sim::UnitState state = unit.state();
                    QVERIFY2(motion == 22 ? state.pictureInPicture() : state.level == 0,
                             qPrintable(where + QStringLiteral(": the unit is not on LINE B")));
                }
                unit.clearFault();
                ++runsByFault[sim::faultName(fault.kind)];
                stops += report.pressedStop ? 1 : 0;
            }
        }
        QStringList summary;
        for (const auto &[name, runs] : runsByFault)
            summary << QStringLiteral("%1 %2").arg(name).arg(runs);
        qInfo("soak: %d runs (%s), STOP pressed in %d, unit plugged back in %d times", rounds * kMotions,
              qPrintable(summary.join(QStringLiteral(", "))), stops, hangUps);
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
