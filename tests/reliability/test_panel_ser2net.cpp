// The whole panel, offscreen, on the virtual unit behind ser2net: the unit as
// it stands in a rack room behind a serial device server, reached over TCP
// with either of ser2net's accepters. Start-up, a standby, a motion and STOP
// put exactly the bytes on the unit's line that a local port does; a dropped
// connection is noticed, STOP frees the run, and standby connects again.
#include "motion/dispatcher.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/reliability/panel_run.hpp"
#include "tests/support/link_in_use.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/ser2net.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/port_notice.hpp"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using namespace test_support;
using namespace reliability;
namespace pk = test_support::packet;
using Accepter = Ser2net::Accepter;

namespace {

constexpr int kMotion = 10; // a rotation: 69 packets, each answered before the next

Packets start_up_packets()
{
    return standby_packets(1, 2) << pk::input(1, 1) << pk::input(2, 2) << pk::input(1, 1) << pk::input(2, 2);
}

} // namespace

class TestPanelSer2net : public QObject {
    Q_OBJECT

    Packets m_rotation;
    std::unique_ptr<UnitOnPty> m_fixture;
    std::unique_ptr<Ser2net> m_server;
    std::unique_ptr<ui::Form1> m_form;

    sim::VirtualUnit &unit() { return m_fixture->unit(); }

    // The unit's log once `count` packets have come and the line is quiet.
    Packets packetsOnceThere(int count)
    {
        for (int i = 0; i < 500 && unit().packetCount() < quint64(count); ++i)
            QTest::qWait(10);
        return m_fixture->settledPackets(60);
    }

    void startBehindSer2net(Accepter accepter)
    {
        m_fixture = std::make_unique<UnitOnPty>(sim::Timing::Instant);
        m_server = std::make_unique<Ser2net>(m_fixture->devicePath(), accepter);
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        m_form = load_panel(m_server->url());
        QCOMPARE(readable(packetsOnceThere(int(start_up_packets().size()))), readable(start_up_packets()));
        click(m_form->Command2[kMotion]);
    }

    Packets standby()
    {
        m_fixture->clear();
        click(m_form->Command1);
        return packetsOnceThere(int(standby_packets(1, 2).size()));
    }

    void checkNormalRun()
    {
        m_fixture->clear();
        const RunReport report = run_motion(*m_form, &unit());
        QVERIFY(!report.watchdog_fired);
        QVERIFY(!report.pressed_stop);
        QCOMPARE(readable(m_fixture->settledPackets(60)), readable(m_rotation));
        QVERIFY2(end_of_run_mismatch(*m_form).isEmpty(), qPrintable(end_of_run_mismatch(*m_form)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!Ser2net::available())
            QFAIL("ser2net is not installed (tools/install-deps installs it)");
        // The reference: the motion straight through the engine on a local pty.
        UnitOnPty reference;
        LinkInUse line(reference.port());
        QCOMPARE(line.opened(), std::int16_t(0));
        StopWatchdog watchdog(20s);
        watchdog.arm();
        motion::wipe_motion(kMotion, motion::ScrollValues {});
        watchdog.disarm();
        QVERIFY(!watchdog.fired());
        m_rotation = reference.settledPackets();
        QCOMPARE(m_rotation.size(), 69);
    }

    void cleanup()
    {
        if (m_form)
            m_form->close();
        m_form.reset();
        m_server.reset();
        m_fixture.reset();
    }

    void startUpStandbyMotionAndStop_data() { add_accepter_rows(); }
    void startUpStandbyMotionAndStop()
    {
        QFETCH(Accepter, accepter);
        startBehindSer2net(accepter);
        QCOMPARE(readable(standby()), readable(standby_packets(1, 2)));
        checkNormalRun();

        // STOP on a unit that has gone silent: the run ends, its closing
        // transition still goes out.
        m_fixture->clear();
        unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 5, .packets = 0, .bytes = {}});
        const RunReport report = run_motion(*m_form, &unit(), {.stuck_ms = 250, .fault_from = 5});
        QVERIFY(!report.watchdog_fired);
        QVERIFY(report.pressed_stop);
        QCOMPARE(report.packets_at_stop, quint64(5));
        QCOMPARE(readable(m_fixture->settledPackets(60)), readable(m_rotation.first(5) << pk::transition(2)));
        QVERIFY2(end_of_run_mismatch(*m_form).isEmpty(), qPrintable(end_of_run_mismatch(*m_form)));
    }

    // The server goes away while a run waits on a silent unit.
    void droppedConnectionRecoveredByStandby_data() { add_accepter_rows(); }
    void droppedConnectionRecoveredByStandby()
    {
        QFETCH(Accepter, accepter);
        startBehindSer2net(accepter);
        StderrCapture err;
        m_fixture->clear();
        unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 3, .packets = 0, .bytes = {}});
        const RunReport report = run_motion(*m_form, &unit(),
                                            {.stuck_ms = 400, .fault_from = 3, .measure_cpu_ms = 500,
                                             .at_fault = [this] { m_server->kill(); }});
        QVERIFY(!report.watchdog_fired);
        QVERIFY(report.pressed_stop);
        QVERIFY2(report.stuck_cpu_share >= 0 && report.stuck_cpu_share < 0.05, qPrintable(QString::number(report.stuck_cpu_share)));
        QVERIFY2(end_of_run_mismatch(*m_form).isEmpty(), qPrintable(end_of_run_mismatch(*m_form)));
        QCOMPARE(readable(m_fixture->settledPackets(60)), readable(m_rotation.first(3)));
        const QStringList lost = err.lines(QStringLiteral("lost the connection to %1").arg(m_server->url()));
        QCOMPARE(lost.size(), 1);
        // The panel knows, not only the terminal: the state says so and the notice is up.
        QCOMPARE(m_form->state().port_state, session::PortState::lost);
        QCOMPARE(m_form->state().port_failure.cause, platform::PortCause::closed_by_far_end);
        QCOMPARE(m_form->state().port_failure.device, m_server->url());
        QVERIFY(m_form->portNotice().window() && m_form->portNotice().window()->isVisible());

        unit().clearFault();
        QVERIFY2(m_server->start(), qPrintable(m_server->output()));
        QCOMPARE(readable(standby()), readable(standby_packets(1, 2)));
        checkNormalRun();
        QCOMPARE(err.lines(QStringLiteral("lost the connection")).size(), 1);
        QCOMPARE(m_form->state().port_state, session::PortState::open);
    }
};

QTEST_MAIN(TestPanelSer2net)
#include "test_panel_ser2net.moc"
