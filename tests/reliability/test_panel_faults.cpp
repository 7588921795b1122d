// The whole panel, offscreen, on a virtual unit that misbehaves: each fault
// of the line during a run, a far end that hangs up, and a port that is
// missing or busy when the panel starts. Whatever the line does, the panel
// keeps handling events, STOP ends the run, the run's closing steps happen,
// and the next standby gives back a line on which runs are exact.
#include "motion/dispatcher.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/reliability/panel_run.hpp"
#include "tests/support/line_faults.hpp"
#include "tests/support/link_in_use.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/manual/form2.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace test_support;
using namespace reliability;
namespace pk = test_support::packet;
using Kind = sim::Fault::Kind;

namespace {

// A rotation: 69 packets, each answered before the next goes out, so a fault
// that holds a wait holds it on the very packet it struck.
constexpr int kMotion = 10;

enum class Outcome {
    Stuck,       // a wait never completes: STOP ends it
    StoppedEarly, // the run goes on under the fault; STOP is pressed while it does
    RunsThrough, // enough bytes come for every wait: the run ends by itself
};

const QString kLossLine = QStringLiteral("lost the connection");

// Hangs up the tty at `path` for everyone who has it open, as the kernel does
// when a USB-serial adapter is pulled: reads then end and writes fail.
bool hang_up_tty(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool done = ::ioctl(fd, TIOCVHANGUP) == 0;
    ::close(fd);
    return done;
}

// CPU time of the calling thread alone, seconds: a far end played by another
// thread of the test spins on purpose, the panel's thread must not.
double thread_cpu_seconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double idle_thread_cpu_share(int ms)
{
    const double cpu0 = thread_cpu_seconds();
    QElapsedTimer wall;
    wall.start();
    QTest::qWait(ms);
    return (thread_cpu_seconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

bool can_hang_up_a_tty()
{
    PtyPair pty;
    return hang_up_tty(pty.slavePath());
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(sim::Timing)
Q_DECLARE_METATYPE(Outcome)

class TestPanelFaults : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_link;
    QString m_port; // the panel's: the link to the virtual unit, unless a test has a far end of its own
    int m_links = 0;
    std::unique_ptr<UnitOnPty> m_fixture;
    std::unique_ptr<ui::Form1> m_form;
    Packets m_rotation; // motion 10 at the scroll bars' initial values, on a healthy line

    sim::VirtualUnit &unit() { return m_fixture->unit(); }

    void loadPanel()
    {
        m_form = load_panel(m_port);
        if (m_fixture)
            unit().waitForQuiet(30ms, 10s); // the start-up's packets answered
        click(m_form->Command2[kMotion]);
    }

    // The operator presses スタンバイ, then takes a moment before the next step.
    Packets standby()
    {
        if (m_fixture)
            m_fixture->clear();
        click(m_form->Command1);
        return m_fixture ? m_fixture->settledPackets(30) : Packets {};
    }

    // A run on a healthy line: it ends by itself, with the exact packets, the
    // unit on LINE B and nothing left unread.
    void checkNormalRun()
    {
        m_fixture->clear();
        const RunReport report = run_motion(*m_form, &unit());
        QVERIFY(!report.watchdog_fired);
        QVERIFY(!report.pressed_stop);
        QCOMPARE(readable(m_fixture->settledPackets(30)), readable(m_rotation));
        QCOMPARE(unit().state().level, 0);
        QCOMPARE(serial::read_byte(), std::int16_t(-1));
        QVERIFY2(end_of_run_mismatch(*m_form).isEmpty(), qPrintable(end_of_run_mismatch(*m_form)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The reference: motion 10 straight through the engine, no panel involved.
        UnitOnPty reference;
        LinkInUse line(reference.port());
        QCOMPARE(line.opened(), std::int16_t(0));
        StopWatchdog watchdog(std::chrono::seconds(20)); // a run that blocks by mistake fails instead of hanging
        watchdog.arm();
        motion::wipe_motion(kMotion, motion::ScrollValues {});
        QVERIFY(watchdog.disarm());
        m_rotation = reference.settledPackets();
        QCOMPARE(m_rotation.size(), 69);
        QCOMPARE(m_rotation.last(), pk::transition(2));
    }

    void init()
    {
        m_link = m_dir.filePath(QStringLiteral("xv-d1000-%1").arg(++m_links));
        m_port = m_link;
    }

    void cleanup()
    {
        if (m_form)
            m_form->close(); // closes the port
        m_form.reset();
        m_fixture.reset();
        QFile::remove(m_link);
    }

    void lineFaultDuringARun_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<sim::Timing>("timing");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("packets");
        QTest::addColumn<Outcome>("outcome");
        // Garbage and long answers never starve a wait; on a 9600-baud line the
        // run lasts long enough to press STOP while they come.
        QTest::newRow("silence from packet 5") << Kind::Silence << sim::Timing::Instant << 5 << 0 << Outcome::Stuck;
        QTest::newRow("garbage ahead of every answer") << Kind::Garbage << sim::Timing::Wire << 3 << 0 << Outcome::StoppedEarly;
        QTest::newRow("error replies instead of ACKs") << Kind::ErrorReplies << sim::Timing::Instant << 5 << 0 << Outcome::Stuck;
        QTest::newRow("short 2-byte answers") << Kind::ShortReplies << sim::Timing::Instant << 5 << 0 << Outcome::Stuck;
        QTest::newRow("long 10-byte answers") << Kind::LongReplies << sim::Timing::Wire << 3 << 0 << Outcome::StoppedEarly;
        QTest::newRow("a burst of 5000 bytes") << Kind::Burst << sim::Timing::Instant << 5 << 1 << Outcome::RunsThrough;
        QTest::newRow("hang-up at packet 5") << Kind::HangUp << sim::Timing::Instant << 5 << 1 << Outcome::Stuck;
    }
    void lineFaultDuringARun()
    {
        QFETCH(Kind, kind);
        QFETCH(sim::Timing, timing);
        QFETCH(int, from);
        QFETCH(int, packets);
        QFETCH(Outcome, outcome);

        m_fixture = std::make_unique<UnitOnPty>(timing, m_link);
        loadPanel();
        m_fixture->clear();
        unit().setFault({.kind = kind, .from_packet = from, .packets = packets, .bytes = {}});
        RunReport report;
        QStringList loss_lines;
        {
            StderrCapture err;
            report = run_motion(*m_form, &unit(),
                                {.stuck_ms = 250,
                                 .fault_from = quint64(from),
                                 .stop_after_fault_ticks = outcome == Outcome::StoppedEarly ? 3 : 0,
                                 .measure_cpu_ms = outcome == Outcome::Stuck ? 500 : 0,
                                 .watchdog_ms = 30000});
            loss_lines = err.lines(kLossLine);
        }
        QVERIFY(!report.watchdog_fired);
        const Packets sent = m_fixture->settledPackets(30);
        QCOMPARE(serial::read_byte(), std::int16_t(-1)); // nothing left unread after the settle

        switch (outcome) {
        case Outcome::Stuck:
            QVERIFY(report.pressed_stop);
            QCOMPARE(report.packets_at_stop, quint64(from)); // held on the packet the fault struck
            QVERIFY2(report.ticks_in_fault >= 10, qPrintable(QString::number(report.ticks_in_fault)));
            QVERIFY2(report.stuck_cpu_share >= 0 && report.stuck_cpu_share < 0.05, qPrintable(QString::number(report.stuck_cpu_share)));
            // After STOP the loop ends and its closing transition goes out,
            // unless the line is gone.
            if (kind == Kind::HangUp)
                QCOMPARE(readable(sent), readable(m_rotation.first(from)));
            else
                QCOMPARE(readable(sent), readable(m_rotation.first(from) << pk::transition(2)));
            break;
        case Outcome::StoppedEarly:
            QVERIFY(report.pressed_stop);
            QVERIFY(report.ticks_in_fault >= 3);
            QVERIFY2(sent.size() < m_rotation.size(), qPrintable(QString::number(sent.size())));
            QCOMPARE(sent.last(), pk::transition(2));
            QCOMPARE(readable(sent.first(sent.size() - 1)), readable(m_rotation.first(sent.size() - 1)));
            break;
        case Outcome::RunsThrough:
            QVERIFY(!report.pressed_stop);
            QCOMPARE(readable(sent), readable(m_rotation));
            break;
        }
        QVERIFY2(end_of_run_mismatch(*m_form).isEmpty(), qPrintable(end_of_run_mismatch(*m_form)));
        const PanelState after_faulty_run = panel_state(*m_form);
        QCOMPARE(loss_lines.size(), kind == Kind::HangUp ? 1 : 0);
        // Where the line was lost nobody knows what the unit shows, until a standby.
        QCOMPARE(after_faulty_run.state.output, kind == Kind::HangUp ? session::Output::unknown : session::Output::b);

        // The line recovers (a unit plugged back in on the same path after a
        // hang-up); the operator presses スタンバイ and starts again.
        unit().clearFault();
        if (kind == Kind::HangUp)
            QVERIFY2(unit().reconnect(), qPrintable(unit().errorString()));
        QVERIFY(unit().waitForQuiet(30ms, 10s));
        QCOMPARE(readable(standby()), readable(standby_packets(1, 2)));
        checkNormalRun();
        // The faulty run left the panel exactly as a normal one does.
        QVERIFY2(panel_state(*m_form) == after_faulty_run,
                 qPrintable(describe(after_faulty_run) + QStringLiteral("\n  after a normal run: ") + describe(panel_state(*m_form))));
    }

    // The line goes while a run waits: the pty's far end closes (reads fail
    // with EIO), or the tty is hung up as when a USB adapter is pulled (reads
    // end, writes fail). The device is closed, one line says so, nothing
    // spins, STOP ends the run, and once a unit is back on the same path the
    // next standby brings the panel back.
    void lineGoesMidRun_data()
    {
        QTest::addColumn<bool>("ttyHungUp");
        QTest::newRow("the far end closes") << false;
        QTest::newRow("the tty is hung up") << true;
    }
    void lineGoesMidRun()
    {
        QFETCH(bool, ttyHungUp);
        if (ttyHungUp && !can_hang_up_a_tty())
            QSKIP("hanging up a tty needs CAP_SYS_ADMIN");
        m_fixture = std::make_unique<UnitOnPty>(sim::Timing::Instant, m_link);
        loadPanel();
        StderrCapture err;
        m_fixture->clear();
        RunOptions options {.stuck_ms = 250, .fault_from = 3, .stop_after_fault_ticks = 0, .measure_cpu_ms = 1000, .watchdog_ms = 30000};
        bool hung_up = false;
        if (ttyHungUp) {
            // The unit holds the run at packet 3; then the line is hung up under it.
            unit().setFault({.kind = Kind::Silence, .from_packet = 3, .packets = 0, .bytes = {}});
            options.at_fault = [&] { hung_up = hang_up_tty(m_link); };
        } else {
            unit().setFault({.kind = Kind::HangUp, .from_packet = 3, .packets = 1, .bytes = {}});
        }
        const RunReport report = run_motion(*m_form, &unit(), options);
        QVERIFY(!report.watchdog_fired);
        QVERIFY(ttyHungUp ? hung_up : !unit().isConnected());
        QVERIFY(report.pressed_stop);
        QVERIFY2(report.stuck_cpu_share >= 0 && report.stuck_cpu_share < 0.05, qPrintable(QString::number(report.stuck_cpu_share)));
        QVERIFY2(end_of_run_mismatch(*m_form).isEmpty(), qPrintable(end_of_run_mismatch(*m_form)));
        // The closing packet was lost with the line.
        QCOMPARE(readable(m_fixture->settledPackets(30)), readable(m_rotation.first(3)));

        // Afterwards, with the panel idle and the device gone.
        const double idle = idle_cpu_share(1000);
        QVERIFY2(idle < 0.05, qPrintable(QString::number(idle)));
        QCOMPARE(serial::read_byte(), std::int16_t(-1));
        const QStringList lines = err.lines(kLossLine);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(m_link), qPrintable(lines.first()));
        // スタンバイ stays disabled while the run waits: STOP! comes first.
        QVERIFY2(lines.first().contains(QStringLiteral("press STOP!, then スタンバイ")), qPrintable(lines.first()));

        unit().clearFault();
        QVERIFY2(unit().reconnect(), qPrintable(unit().errorString()));
        QCOMPARE(readable(standby()), readable(standby_packets(1, 2)));
        checkNormalRun();
        QCOMPARE(err.lines(kLossLine).size(), 1);
        QCOMPARE(err.lines(QStringLiteral("cannot open")).size(), 0);
    }

    // The other way out of a stuck run: a click on the "LINE Ａ" label runs the
    // standby sequence inside the run's wait, which ends the run as STOP does.
    void standbyFromTheLineLabelEndsAStuckRun()
    {
        m_fixture = std::make_unique<UnitOnPty>(sim::Timing::Instant, m_link);
        loadPanel();
        m_fixture->clear();
        unit().setFault({.kind = Kind::Silence, .from_packet = 5, .packets = 0, .bytes = {}});
        const RunReport report = run_motion(*m_form, &unit(), {.stuck_ms = 250, .fault_from = 5, .stop_after_fault_ticks = 0, .measure_cpu_ms = 0, .watchdog_ms = 30000, .stop_with = m_form->Label1[0]});
        QVERIFY(!report.watchdog_fired);
        QVERIFY(report.pressed_stop);
        QCOMPARE(report.packets_at_stop, quint64(5));
        // The standby goes out between the run's last wait and its closing.
        QCOMPARE(readable(m_fixture->settledPackets(30)),
                 readable(m_rotation.first(5) + standby_packets(1, 2) << pk::transition(2)));
        QVERIFY2(end_of_run_mismatch(*m_form).isEmpty(), qPrintable(end_of_run_mismatch(*m_form)));
        QCOMPARE(serial::read_byte(), std::int16_t(-1));

        unit().clearFault();
        QCOMPARE(readable(standby()), readable(standby_packets(1, 2)));
        checkNormalRun();
    }

    // A far end that sends without pause, from before the start on: every
    // drain ends, so the start-up and スタンバイ return while the flood goes
    // on; 説明 opens the manual, a run ends (the flood answers every wait),
    // and between the flood's bytes the panel sleeps instead of spinning.
    void floodingFarEnd()
    {
        PtyPair far_end;
        m_port = far_end.slavePath();
        Flooder flood(far_end.masterFd());
        loadPanel();
        QVERIFY2(flood.flooding(), "the start-up lasted as long as the flood");
        QVERIFY(m_form->cmd_start->isEnabled());
        click(m_form->Command1);
        QVERIFY2(flood.flooding(), "スタンバイ lasted as long as the flood");
        QVERIFY(m_form->cmd_start->hasFocus());
        const RunReport report = run_motion(*m_form, nullptr, {.stuck_ms = 250, .fault_from = 0, .stop_after_fault_ticks = 0,
                                                               .measure_cpu_ms = 0, .watchdog_ms = 10000});
        QVERIFY(!report.watchdog_fired);
        QVERIFY2(end_of_run_mismatch(*m_form).isEmpty(), qPrintable(end_of_run_mismatch(*m_form)));
        click(m_form->Command3);
        QVERIFY(ui::form2() && ui::form2()->isVisible());
        click(m_form->cmd_inf);
        QCOMPARE(serial::stop_flag, std::int16_t(1));
        const double idle = idle_thread_cpu_share(500);
        QVERIFY2(flood.flooding(), "the run lasted as long as the flood");
        // A panel that spins takes the whole core; reading the flood's bytes
        // as they come costs a few per cent (more under AddressSanitizer).
        QVERIFY2(idle < 0.2, qPrintable(QString::number(idle)));
        ui::form2()->close();
    }

    // A far end that has stopped reading: the kernel's buffer is full, then
    // the transmit queue. That is no hang-up: no line about a lost connection,
    // the port stays open, whole packets are dropped and none is split, and
    // once the far end reads again スタンバイ reaches it exactly.
    void farEndThatDoesNotRead()
    {
        PtyPair far_end;
        m_port = far_end.slavePath();
        StderrCapture err;
        loadPanel();
        far_end.receiveAll(); // the start-up's packets
        const qint64 filler = fill_line(far_end.slavePath());
        QVERIFY(filler > 0);
        // The operator presses スタンバイ and clicks on: each click sends both
        // inputs, nothing waits (the flag is 1 after standby), until far more
        // than the queue holds is sent.
        click(m_form->Command1);
        for (int i = 0; i < 150; ++i)
            click(i % 2 ? m_form->cmd_lin_a_2 : m_form->cmd_lin_b_3);
        QCOMPARE(m_form->state().line_a_no, 2);
        QCOMPARE(m_form->state().line_b_no, 3);
        QVERIFY2(err.lines(kLossLine).isEmpty(), qPrintable(err.text()));

        QByteArray arrived;
        for (QDeadlineTimer deadline(5000); !deadline.hasExpired();) {
            QTest::qWait(10);
            const QByteArray more = far_end.receiveAll(20);
            arrived += more;
            if (more.isEmpty() && arrived.size() > filler)
                break;
        }
        QVERIFY(arrived.size() > filler);
        const QList<QByteArray> packets = packets_in(arrived.mid(filler));
        // The first ones that fitted the queue, then nothing: none split.
        const Packets known = standby_packets(1, 2) << pk::input(1, 1) << pk::input(1, 2) << pk::input(2, 3);
        for (const QByteArray &packet : packets)
            QVERIFY2(known.contains(packet), packet.toHex(' ').constData());
        const qint64 queued = arrived.size() - filler;
        QVERIFY2(queued > 1000 - 16 && queued <= 1000, qPrintable(QString::number(queued)));

        QCOMPARE(err.lines(kLossLine).size(), 0);
        click(m_form->Command1);
        QCOMPARE(readable(split_packets(far_end.receiveAll())), readable(standby_packets(2, 3)));
    }

    // The device cannot be opened when the panel starts: one line on stderr
    // says why, nothing can be started on it, and a standby once the device
    // is there opens it.
    void deviceUnavailableAtStart_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing, a unit plugged in later") << "missing" << "no such device";
        QTest::newRow("held by another program") << "held" << "the device is busy";
        QTest::newRow("locked by a serial tool (flock)") << "flock" << "the device is busy";
        QTest::newRow("a regular file") << "file" << "is a regular file, not a serial device";
    }
    void deviceUnavailableAtStart()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reason);
        QProcess holder;
        const bool held = cause == QLatin1String("held") || cause == QLatin1String("flock");
        if (held) {
            m_fixture = std::make_unique<UnitOnPty>(sim::Timing::Instant, m_link);
            // Held under the device's own name while the panel uses the link: one lock for both.
            holder.start(QStringLiteral(HOLD_PORT), {unit().devicePath(), cause == QLatin1String("flock") ? QStringLiteral("flock") : QStringLiteral("qt")});
            QVERIFY(holder.waitForReadyRead(10000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        } else if (cause == QLatin1String("file")) {
            QFile file(m_link);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }

        StderrCapture err;
        loadPanel();
        QStringList lines = err.lines(m_link);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(reason), qPrintable(lines.first()));
        // Nothing can run on it: start is disabled, standby stays the next step.
        QVERIFY(m_form->Command1->isEnabled() && !m_form->cmd_start->isEnabled());
        QVERIFY(m_form->state().standby_next);
        QCOMPARE(QApplication::focusWidget(), m_form->Command1);
        QVERIFY(m_form->Timer1->isActive());
        click(m_form->cmd_start);
        QVERIFY(!m_form->state().running);
        if (m_fixture)
            QCOMPARE(unit().packetCount(), quint64(0));

        if (cause == QLatin1String("file")) {
            standby(); // tries again, refuses again
            QCOMPARE(err.lines(m_link).size(), 2);
            QFile file(m_link);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep"));
            return;
        }
        if (held) {
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(10000));
        } else {
            m_fixture = std::make_unique<UnitOnPty>(sim::Timing::Instant, m_link);
        }
        QCOMPARE(readable(standby()), readable(standby_packets(1, 2)));
        checkNormalRun();
        QCOMPARE(err.lines(m_link).size(), 1); // the open that worked says nothing
    }
};

QTEST_MAIN(TestPanelFaults)
#include "test_panel_faults.moc"
