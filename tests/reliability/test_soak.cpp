// Every motion back to back, round after round, through the panel on a
// virtual unit that misbehaves at random: before each run a seeded choice of
// fault, the packet it strikes and how many it touches. STOP is pressed
// whenever a run is stuck, and the unit is plugged back in after a hang-up.
// Now and then the run goes to a far end that is no unit at all: one that
// sends without pause, or one that has stopped reading. After every run the
// panel is in its end-of-run state and no reply is left unread; a run
// without a fault leaves the unit on LINE B.
//
// KINEWIPE_SOAK_SEED and KINEWIPE_SOAK_ROUNDS choose the seed and the number
// of rounds (2 by default; `make soak` runs more).
#include "platform/random.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/reliability/panel_run.hpp"
#include "tests/support/line_faults.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/pty_pair.hpp"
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
constexpr int kDefaultRounds = 2;
constexpr int kSecondsPerRoundAtMost = 120; // about 15 s, 20 s under the sanitizers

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
    return {.kind = kind, .from_packet = from, .packets = packets, .bytes = {}};
}

// The far end of a run: the unit (with its own faults), or a hostile one
// instead, one run in eleven each.
enum class FarEnd { Unit, Flooding, NotReading };

FarEnd random_far_end(std::mt19937_64 &rng)
{
    switch (std::uniform_int_distribution<int>(0, 10)(rng)) {
    case 0: return FarEnd::Flooding;
    case 1: return FarEnd::NotReading;
    default: return FarEnd::Unit;
    }
}

QString describe(const sim::Fault &fault)
{
    if (fault.kind == Kind::None)
        return QStringLiteral("no fault");
    return QStringLiteral("%1 from packet %2 for %3")
        .arg(sim::fault_name(fault.kind))
        .arg(fault.from_packet)
        .arg(fault.packets == 0 ? QStringLiteral("the rest") : QStringLiteral("%1 packets").arg(fault.packets));
}

} // namespace

class TestSoak : public QObject {
    Q_OBJECT

    quint64 m_seed = 0;
    std::mt19937_64 m_rng;
    QTemporaryDir m_dir;
    std::unique_ptr<UnitOnPty> m_fixture;
    std::unique_ptr<ui::Form1> m_form;
    std::map<QString, int> m_runsByFault;
    int m_runs = 0;
    int m_stops = 0;
    int m_hangUps = 0;

    // A run whose far end is no unit: a flood answers every wait, so the run
    // goes through and its drains end while the flood goes on; a far end that
    // has stopped reading holds the run until STOP, and gets whole packets
    // only, with the port kept open. Then the port is the unit again.
    void runOnAHostileFarEnd(FarEnd far_end, int round, int motion)
    {
        const bool flooding = far_end == FarEnd::Flooding;
        const QString where = QStringLiteral("round %1, motion %2, a far end that %3 (seed %4)")
                                  .arg(round)
                                  .arg(motion)
                                  .arg(flooding ? QStringLiteral("floods the line") : QStringLiteral("does not read"))
                                  .arg(m_seed);
        ui::Form1 &form = *m_form;
        PtyPair line;
        std::unique_ptr<Flooder> flood;
        qint64 filler = 0;
        StderrCapture err;
        if (flooding)
            flood = std::make_unique<Flooder>(line.masterFd(), 30s);
        form.session().choosePort(line.slavePath()); // and standby on it
        click(form.Command2[size_t(motion)]);
        if (!flooding) {
            line.receiveAll(); // the standby's packets
            filler = fill_line(line.slavePath());
            QVERIFY2(filler > 0, qPrintable(where));
        }
        RunOptions options;
        options.watchdog_ms = 60000;
        const RunReport report = run_motion(form, nullptr, options);
        QVERIFY2(!report.watchdog_fired, qPrintable(where));
        QVERIFY2(end_of_run_mismatch(form).isEmpty(), qPrintable(where + QStringLiteral(": ") + end_of_run_mismatch(form)));
        QVERIFY2(err.lines(QStringLiteral("lost the connection")).isEmpty(), qPrintable(where + QStringLiteral(": ") + err.text()));
        if (flooding) {
            QVERIFY2(flood->flooding(), qPrintable(where + QStringLiteral(": the run lasted as long as the flood")));
            flood.reset();
        } else {
            QVERIFY2(report.pressed_stop, qPrintable(where));
            QByteArray arrived;
            for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
                QTest::qWait(10);
                const QByteArray more = line.receiveAll(20);
                arrived += more;
                if (more.isEmpty() && arrived.size() > filler)
                    break;
            }
            QVERIFY2(arrived.size() > filler, qPrintable(where + QStringLiteral(": nothing came once the far end read again")));
            for (const QByteArray &packet : packets_in(arrived.mid(filler)))
                QVERIFY2(packet.endsWith('\xff') && packet.size() <= 16 && (quint8(packet[0]) & 0xF0) == 0x80,
                         qPrintable(where + QStringLiteral(": a split packet ") + QString::fromLatin1(packet.toHex(' '))));
        }
        // Back to the unit before this far end goes away.
        form.session().choosePort(m_fixture->port());
        ++m_runsByFault[flooding ? QStringLiteral("flooding far end") : QStringLiteral("far end not reading")];
        ++m_runs;
        m_stops += report.pressed_stop ? 1 : 0;
    }

public:
    // Qt Test gives a test function five minutes; a long soak needs more.
    static void initMain()
    {
        if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
            qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number(qint64(rounds_from_environment() + 1) * kSecondsPerRoundAtMost * 1000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_seed = seed_from_environment();
        qInfo("soak: seed %llu, %d rounds (KINEWIPE_SOAK_SEED=%llu repeats it)", m_seed, rounds_from_environment(), m_seed);
        m_rng.seed(m_seed);
        platform::seed_random(m_seed);
        QVERIFY(m_dir.isValid());
        m_fixture = std::make_unique<UnitOnPty>(sim::Timing::Instant, m_dir.filePath(QStringLiteral("xv-d1000")));
        m_form = load_panel(m_fixture->port());
    }

    void cleanupTestCase()
    {
        QStringList summary;
        for (const auto &[name, runs] : m_runsByFault)
            summary << QStringLiteral("%1 %2").arg(name).arg(runs);
        qInfo("soak: seed %llu, %d runs (%s), STOP pressed in %d, unit plugged back in %d times", m_seed, m_runs,
              qPrintable(summary.join(QStringLiteral(", "))), m_stops, m_hangUps);
        if (m_form)
            m_form->close();
        m_form.reset();
        m_fixture.reset();
    }

    // One row a round, so that each round has the test function's time to itself.
    void everyMotionWithFaultsAtRandom_data()
    {
        QTest::addColumn<int>("round");
        for (int round = 1; round <= rounds_from_environment(); ++round)
            QTest::addRow("round %d", round) << round;
    }
    void everyMotionWithFaultsAtRandom()
    {
        QFETCH(int, round);
        sim::VirtualUnit &unit = m_fixture->unit();
        ui::Form1 &form = *m_form;
        for (int motion = 1; motion <= kMotions; ++motion) {
            if (const FarEnd far_end = random_far_end(m_rng); far_end != FarEnd::Unit) {
                runOnAHostileFarEnd(far_end, round, motion);
                if (QTest::currentTestFailed())
                    return;
                continue;
            }
            const sim::Fault fault = random_fault(m_rng);
            const QString where = QStringLiteral("round %1, motion %2, %3 (seed %4)")
                                      .arg(round)
                                      .arg(motion)
                                      .arg(describe(fault))
                                      .arg(m_seed);

            // The operator's cycle: standby, choose the motion, start.
            if (!unit.isConnected()) {
                QVERIFY2(unit.reconnect(), qPrintable(unit.errorString()));
                ++m_hangUps;
            }
            QVERIFY2(unit.waitForQuiet(30ms, 10s), qPrintable(where));
            click(form.Command1);
            QVERIFY2(unit.waitForQuiet(30ms, 10s), qPrintable(where));
            click(form.Command2[size_t(motion)]);
            QVERIFY2(form.state().motion_no == motion, qPrintable(where));

            m_fixture->clear();
            unit.setFault(fault);
            RunOptions options;
            options.watchdog_ms = 60000;
            const RunReport report = run_motion(form, &unit, options);
            QVERIFY2(!report.watchdog_fired, qPrintable(where));
            QVERIFY2(end_of_run_mismatch(form).isEmpty(), qPrintable(where + QStringLiteral(": ") + end_of_run_mismatch(form)));
            QVERIFY2(unit.waitForQuiet(30ms, 10s), qPrintable(where + QStringLiteral(": the line does not go quiet")));
            QVERIFY2(serial::read_byte() == -1, qPrintable(where + QStringLiteral(": a reply was left unread")));
            if (fault.kind == Kind::None) {
                const sim::UnitState state = unit.state();
                QVERIFY2(motion == 22 ? state.pictureInPicture() : state.level == 0,
                         qPrintable(where + QStringLiteral(": the unit is not on LINE B")));
            }
            unit.clearFault();
            ++m_runsByFault[sim::fault_name(fault.kind)];
            ++m_runs;
            m_stops += report.pressed_stop ? 1 : 0;
        }
    }
};

QTEST_MAIN(TestSoak)
#include "test_soak.moc"
