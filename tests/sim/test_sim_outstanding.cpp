// The panel's motions and its standby sequence against the unit's own timing
// (one command a video field): what they send is exactly what they send to a
// unit that answers at once, and how many commands they ever have outstanding
// at the unit, which tells where a two-socket buffer would be overrun.
#include "motion/dispatcher.hpp"
#include "platform/random.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/link_in_use.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QTest>

#include <map>

using namespace test_support;

namespace {

struct Run {
    Packets packets;
    size_t most = 0;     // commands outstanding at once, at most
    quint64 over = 0;    // commands that came while both sockets were busy
    sim::UnitState state;
    QStringList cleared; // what the interface clear took out of the queue
};

// Figures for the summary at the end, by row.
std::map<QString, Run> g_figures;

} // namespace

class TestSimOutstanding : public QObject {
    Q_OBJECT

    StopWatchdog m_watchdog {std::chrono::seconds(30)};

    Run runMotion(sim::Timing timing, int motion)
    {
        UnitOnPty fixture(timing);
        LinkInUse line(fixture.port());
        if (line.opened() != 0)
            return {};
        platform::seed_random(4242 + quint64(motion));
        fixture.unit().resetOutstanding();
        m_watchdog.arm();
        motion::wipe_motion(std::int16_t(motion), {});
        m_watchdog.disarm();
        Run run {fixture.settledPackets(), fixture.unit().maxOutstanding(), fixture.unit().overBuffer(),
                 fixture.unit().state(), {}};
        serial::wait_drain();
        const bool left_unread = serial::read_byte() != -1;
        line.link().close_port();
        if (left_unread)
            run.packets.clear();
        return run;
    }

    static Run runStandby(sim::Timing timing)
    {
        UnitOnPty fixture(timing);
        // Form_Load runs the standby sequence, as at every start.
        const std::unique_ptr<ui::Form1> panel = load_panel(fixture.port());
        Run run {fixture.settledPackets(200), fixture.unit().maxOutstanding(), fixture.unit().overBuffer(),
                 fixture.unit().state(), {}};
        for (const sim::LogEntry &e : fixture.unit().log()) {
            if (e.text.endsWith(QLatin1StringView(" (cleared)")))
                run.cleared << e.text;
        }
        panel->close(); // closes the port
        return run;
    }

private Q_SLOTS:
    void motions_data()
    {
        QTest::addColumn<int>("motion");
        for (int m = 1; m <= 22; ++m)
            QTest::addRow("motion %d", m) << m;
    }

    void motions()
    {
        QFETCH(int, motion);
        const Run instant = runMotion(sim::Timing::Instant, motion);
        QVERIFY(!instant.packets.isEmpty());
        const Run paced = runMotion(sim::Timing::Unit, motion);
        QVERIFY2(!m_watchdog.fired(), "a reply wait blocked");
        QCOMPARE(readable(paced.packets), readable(instant.packets));
        QVERIFY(paced.state.at(sim::Time::max()) == instant.state.at(sim::Time::max()));
        // A step sends its packets and then waits for all their answers: at
        // least one command is outstanding, never more than the step holds.
        QVERIFY(paced.most >= 1 && paced.most <= 4);
        g_figures[QString::fromLatin1(QTest::currentDataTag())] = paced;
    }

    // Standby sends all its packets without waiting; the interface clear
    // among them clears what is still queued before it.
    void standby()
    {
        const Run instant = runStandby(sim::Timing::Instant);
        const Run paced = runStandby(sim::Timing::Unit);
        QCOMPARE(readable(paced.packets), readable(instant.packets));
        // The sequence, then the inputs once more, as at start-up.
        QCOMPARE(readable(paced.packets.mid(0, 17)), readable(standby_packets(1, 2)));
        QVERIFY(paced.most > 2);
        QVERIFY(paced.over > 0);
        // What the panel relies on holds: LINE A on output, the end-of-wipe
        // state, the centre and both line settings; only the set-up packets
        // before the clear may be lost.
        sim::UnitState expected = instant.state;
        expected.setup00 = paced.state.setup00;
        QVERIFY2(paced.state == expected, qPrintable(paced.state.describe()));
        g_figures[QStringLiteral("standby")] = paced;
    }

    void cleanupTestCase()
    {
        for (const auto &[name, run] : g_figures)
            qInfo("%-10s at most %zu outstanding; %llu commands arrived while both sockets were busy (refused with --strict-buffer)",
                  qPrintable(name), run.most, static_cast<unsigned long long>(run.over));
        for (const QString &text : g_figures[QStringLiteral("standby")].cleared)
            qInfo("standby: cleared by its interface clear: %s", qPrintable(text));
    }
};

QTEST_MAIN(TestSimOutstanding)
#include "test_sim_outstanding.moc"
