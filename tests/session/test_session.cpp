// The session core on its own, with no widget: the standby's packets on a
// pty the test plays, start-up, a run's lifecycle against the virtual unit,
// what is refused when, the scroll values a run uses, the port's state, and
// LINE choices that come while a LINE wait is open. Every change is told by
// a signal, in the order the window shows it, each followed by changed().

#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "session/session.hpp"
#include "tests/support/forbidden_device.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"
#include "tests/support/wait_probe.hpp"

#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

#include <unistd.h>

using namespace test_support;
using platform::PortCause;
using session::Control;
using session::PortState;
using session::Row;
using session::Scroll;
namespace pk = test_support::packet;

namespace {

// The session's signals as lines, in order. Every signal that changes the
// state must be followed by changed() before the next one.
class SignalLog : public QObject
{
public:
    explicit SignalLog(session::Session &s)
    {
        const auto name = [](Control c) {
            return c == Control::standby ? QStringLiteral("standby") : c == Control::start ? QStringLiteral("start")
                                                                                             : QStringLiteral("pattern");
        };
        connect(&s, &session::Session::allowedChanged, this, [this, name](Control c, bool on) {
            add(QStringLiteral("%1 %2").arg(name(c), on ? u"on" : u"off"));
        });
        connect(&s, &session::Session::inputSent, this, [this](Row row, int n) {
            add(QStringLiteral("LINE %1 %2").arg(row == Row::a ? u"A" : u"B").arg(n));
        });
        connect(&s, &session::Session::motionChosen, this,
                [this](int n) { add(QStringLiteral("motion %1").arg(n)); });
        connect(&s, &session::Session::scrollChanged, this,
                [this](Scroll which, int v) { add(QStringLiteral("scroll %1 %2").arg(int(which)).arg(v)); });
        connect(&s, &session::Session::outputSent, this, [this](session::Output o) {
            add(QStringLiteral("output %1").arg(o == session::Output::a ? u"A" : u"B"));
        });
        connect(&s, &session::Session::motionRunning, this,
                [this](bool running) { add(running ? QStringLiteral("motion running") : QStringLiteral("motion over")); });
        connect(&s, &session::Session::guidanceChanged, this,
                [this](bool on) { add(on ? QStringLiteral("guidance on") : QStringLiteral("guidance off")); });
        connect(&s, &session::Session::nextStepDue, this, [this] { m_lines << QStringLiteral("next step"); });
        connect(&s, &session::Session::changed, this, [this] {
            m_unannounced = false;
            ++m_changes;
        });
    }

    // The lines so far, forgotten once taken.
    QStringList take() { return std::exchange(m_lines, {}); }
    int changes() const { return m_changes; }
    // A state-changing signal with no changed() after it, if any.
    QString silent() const { return m_silent; }

private:
    void add(const QString &line)
    {
        if (m_unannounced && m_silent.isEmpty())
            m_silent = m_lines.last();
        m_lines << line;
        m_unannounced = true;
    }

    QStringList m_lines;
    QString m_silent;
    bool m_unannounced = false;
    int m_changes = 0;
};

// The standby sequence's signals with the inputs a and b.
QStringList standby_signals(int a, int b)
{
    return {QStringLiteral("standby off"), QStringLiteral("start off"), QStringLiteral("LINE A %1").arg(a),
            QStringLiteral("next step"),   QStringLiteral("LINE B %1").arg(b), QStringLiteral("next step"),
            QStringLiteral("output A"),    QStringLiteral("start on"),  QStringLiteral("standby on"),
            QStringLiteral("next step")};
}

// The first focus goes to STOP!, the second to standby.
const QStringList kRunSignals {
    QStringLiteral("motion running"), QStringLiteral("guidance off"), QStringLiteral("start off"),
    QStringLiteral("pattern off"),    QStringLiteral("standby off"),  QStringLiteral("next step"),
    QStringLiteral("motion over"),    QStringLiteral("output B"),     QStringLiteral("standby on"),
    QStringLiteral("guidance on"),    QStringLiteral("next step"),    QStringLiteral("start on"),
    QStringLiteral("pattern on")};

Packets motion_8_packets()
{
    return {pk::pattern(28), pk::modifier(0), pk::level(255), pk::transition(1)};
}

} // namespace

Q_DECLARE_METATYPE(Scroll)
Q_DECLARE_METATYPE(PortCause)

class TestSession : public QObject
{
    Q_OBJECT

    StopWatchdog m_watchdog {std::chrono::seconds(10)};
    WaitProbe m_probe;

    // A session started up on `port`, its signals taken.
    std::unique_ptr<session::Session> started(const QString &port, SignalLog *&log)
    {
        auto s = std::make_unique<session::Session>(port);
        s->startUp();
        log = new SignalLog(*s);
        log->setParent(s.get());
        return s;
    }

private Q_SLOTS:
    void init()
    {
        serial::stop_flag = 0;
        m_watchdog.arm();
    }
    void cleanup()
    {
        m_watchdog.disarm();
        m_probe.reset();
        QVERIFY2(!m_watchdog.fired(), "a wait blocked until the watchdog ended it");
    }

    // Start-up on a line nobody answers: everything goes out without a wait,
    // the focus is asked for once at the end, and standby is the next step.
    void startUp()
    {
        PtyPair pty;
        session::Session s(pty.slavePath());
        SignalLog log(s);

        s.startUp();

        QCOMPARE(readable(split_packets(pty.receiveAll())),
                 readable(standby_packets(1, 2) << pk::input(1, 1) << pk::input(2, 2) << pk::input(1, 1)
                                                << pk::input(2, 2)));
        // While loading nothing moves the focus but the last step.
        QStringList expected {QStringLiteral("motion 8"), QStringLiteral("standby off"), QStringLiteral("start off"),
                              QStringLiteral("LINE A 1"), QStringLiteral("LINE B 2"),  QStringLiteral("output A"),
                              QStringLiteral("start on"), QStringLiteral("standby on"), QStringLiteral("LINE A 1"),
                              QStringLiteral("LINE B 2"), QStringLiteral("next step"), QStringLiteral("guidance on")};
        QCOMPARE(log.take(), expected);
        QCOMPARE(log.silent(), QString());
        const session::State &state = s.state();
        QCOMPARE(state.line_a_no, std::int16_t(1));
        QCOMPARE(state.line_b_no, std::int16_t(2));
        QCOMPARE(state.motion_no, std::int16_t(8));
        QVERIFY(state.standby_next);
        QVERIFY(!state.loading);
        QVERIFY(state.blinking);
        QVERIFY(state.standby_enabled && state.start_enabled && state.pattern_enabled);
        QVERIFY(!state.running);
        QCOMPARE(state.output, session::Output::a);
        QCOMPARE(state.port, pty.slavePath());
        QCOMPARE(state.port_state, PortState::open);
        QCOMPARE(state.port_failure.cause, platform::PortCause::none);
        QCOMPARE(serial::stop_flag, std::int16_t(1));
    }

    void standbyPackets_data()
    {
        QTest::addColumn<int>("lineA");
        QTest::addColumn<int>("lineB");
        QTest::newRow("inputs as at start-up") << 1 << 2;
        QTest::newRow("LINE A 2, LINE B 3") << 2 << 3;
        QTest::newRow("LINE A 3, LINE B 1") << 3 << 1;
    }
    // The standby's 17 packets with the chosen inputs, on a silent line, after
    // a run that left the stop flag 0: nothing is awaited.
    void standbyPackets()
    {
        QFETCH(int, lineA);
        QFETCH(int, lineB);
        PtyPair pty;
        SignalLog *log = nullptr;
        auto s = started(pty.slavePath(), log);
        QVERIFY(s->chooseLine(Row::a, lineA));
        QVERIFY(s->chooseLine(Row::b, lineB));
        pty.receiveAll();
        log->take();
        serial::stop_flag = 0;

        QVERIFY(s->standby());

        QCOMPARE(readable(split_packets(pty.receiveAll())), readable(standby_packets(lineA, lineB)));
        QCOMPARE(log->take(), standby_signals(lineA, lineB));
        QCOMPARE(log->silent(), QString());
        QVERIFY(!s->state().standby_next);
        QCOMPARE(serial::stop_flag, std::int16_t(1));
        QCOMPARE(s->state().port_state, PortState::open);
    }

    void run_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("unit answers") << false;
        QTest::newRow("silent unit, STOP") << true;
    }
    // A run of motion 8: locked while it waits, unlocked after with standby
    // next and the output on LINE B, whether it ended by itself or by STOP.
    void run()
    {
        QFETCH(bool, silent);
        UnitOnPty unit;
        SignalLog *log = nullptr;
        auto s = started(unit.port(), log);
        QVERIFY(s->standby());
        unit.settledPackets();
        unit.clear();
        log->take();
        if (silent)
            unit.unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});

        session::State during;
        std::int16_t flag_during = -1;
        QStringList signals_before_wait;
        m_probe.arm([&] {
            during = s->state();
            flag_during = serial::stop_flag;
            signals_before_wait = log->take();
            if (silent) {
                unit.unit().waitForPackets(1, std::chrono::seconds(5));
                s->stop();
            }
        });

        QVERIFY(s->start());

        QCOMPARE(m_probe.runs(), 1);
        QVERIFY(during.running);
        QVERIFY(!during.standby_enabled && !during.start_enabled && !during.pattern_enabled);
        QVERIFY(!during.blinking);
        QVERIFY(during.standby_next);
        QCOMPARE(flag_during, std::int16_t(0));
        QCOMPARE(signals_before_wait, kRunSignals.mid(0, 6));
        QCOMPARE(log->take(), kRunSignals.mid(6));
        QCOMPARE(log->silent(), QString());
        const session::State &after = s->state();
        QVERIFY(!after.running);
        QVERIFY(after.standby_enabled && after.start_enabled && after.pattern_enabled);
        QVERIFY(after.blinking);
        QVERIFY(after.standby_next);
        QCOMPARE(after.output, session::Output::b);
        QCOMPARE(serial::stop_flag, std::int16_t(silent ? 1 : 0));
        // STOP skips the waits, not the packets.
        QCOMPARE(readable(unit.settledPackets()), readable(motion_8_packets()));
    }

    void scrollValuesReachTheRun_data()
    {
        QTest::addColumn<int>("duration");
        QTest::newRow("fastest") << 1;
        QTest::newRow("slowest") << 8;
        QTest::newRow("in between") << 5;
    }
    // Motion 8 sends the speed it is given as its transition's duration.
    void scrollValuesReachTheRun()
    {
        QFETCH(int, duration);
        UnitOnPty unit;
        SignalLog *log = nullptr;
        auto s = started(unit.port(), log);
        QVERIFY(s->setScroll(Scroll::system_duration, duration));
        QCOMPARE(log->take(), duration == 1 ? QStringList() : QStringList {QStringLiteral("scroll 1 %1").arg(duration)});
        QCOMPARE(s->state().scroll.system_duration, std::int16_t(duration));
        unit.settledPackets();
        unit.clear();

        QVERIFY(s->start());

        QCOMPARE(readable(unit.settledPackets()), readable(motion_8_packets().mid(0, 3) << pk::transition(duration)));
    }

    void scrollRange_data()
    {
        QTest::addColumn<Scroll>("which");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("highest");
        QTest::newRow("random size") << Scroll::random_size << 5 << 100;
        QTest::newRow("system duration") << Scroll::system_duration << 1 << 8;
        QTest::newRow("random hold") << Scroll::random_hold << 1 << 6;
        QTest::newRow("rotation size") << Scroll::rotation_size << 5 << 100;
        QTest::newRow("rotation shape") << Scroll::rotation_shape << 1 << 20;
    }
    // Each bar's ends are taken, one step beyond is refused and changes nothing.
    void scrollRange()
    {
        QFETCH(Scroll, which);
        QFETCH(int, lowest);
        QFETCH(int, highest);
        session::Session s {QString()}; // no port: nothing is sent
        const motion::ScrollValues before = s.state().scroll;
        QVERIFY(!s.setScroll(which, lowest - 1));
        QVERIFY(!s.setScroll(which, highest + 1));
        QCOMPARE(session::scroll_value(s.state().scroll, which), session::scroll_value(before, which));
        QVERIFY(s.setScroll(which, lowest));
        QCOMPARE(session::scroll_value(s.state().scroll, which), lowest);
        QVERIFY(s.setScroll(which, highest));
        QCOMPARE(session::scroll_value(s.state().scroll, which), highest);
        QCOMPARE(session::scroll_range(which), std::make_pair(lowest, highest));
    }

    // What a disabled control refuses: nothing is sent, nothing changes.
    void refusedWhereDisabled()
    {
        PtyPair pty;
        {
            // Before the first standby both main buttons are disabled.
            session::Session fresh(pty.slavePath());
            SignalLog log(fresh);
            QVERIFY(!fresh.start());
            QVERIFY(!fresh.standby());
            QVERIFY(!fresh.chooseMotion(0));
            QVERIFY(!fresh.chooseMotion(23));
            QVERIFY(!fresh.chooseLine(Row::a, 0));
            QVERIFY(!fresh.chooseLine(Row::b, 4));
            QCOMPARE(log.take(), QStringList());
            QCOMPARE(log.changes(), 0);
            QCOMPARE(pty.receiveAll(), QByteArray());
        }

        SignalLog *log = nullptr;
        auto s = started(pty.slavePath(), log);
        pty.receiveAll();
        // During a run only the LINE choices, STOP and a caption's standby go.
        bool start_again = true, standby = true, motion = true, scroll = true, line = false;
        QStringList signals_of_refused;
        m_probe.arm([&] {
            log->take();
            const int changes = log->changes();
            start_again = s->start();
            standby = s->standby();
            motion = s->chooseMotion(5);
            scroll = s->setScroll(Scroll::random_size, 50);
            signals_of_refused = log->take();
            signals_of_refused << QString::number(log->changes() - changes);
            serial::stop_flag = 1; // so that the LINE choice does not wait
            line = s->chooseLine(Row::b, 3);
        });
        QVERIFY(s->start());
        QCOMPARE(m_probe.runs(), 1);
        QVERIFY(!start_again);
        QVERIFY(!standby);
        QVERIFY(!motion);
        QVERIFY(!scroll);
        QCOMPARE(signals_of_refused, QStringList {QStringLiteral("0")});
        QVERIFY(line);
        QCOMPARE(s->state().motion_no, std::int16_t(8));
        QCOMPARE(s->state().scroll.random_size, std::int16_t(20));
        QCOMPARE(s->state().line_b_no, std::int16_t(3));
        // The LINE choice went out between the run's first packet and its rest.
        QCOMPARE(readable(split_packets(pty.receiveAll())),
                 readable(Packets {pk::pattern(28), pk::input(1, 1), pk::input(2, 3)} + motion_8_packets().mid(1)));
    }

    // LINE choices made while a LINE choice waits for a silent unit open no
    // wait of their own: each row's latest is sent once the open wait ends.
    void lineChoicesDuringALineWait()
    {
        PtyPair pty;
        SignalLog *log = nullptr;
        auto s = started(pty.slavePath(), log);
        pty.receiveAll();
        log->take();
        serial::stop_flag = 0; // as a run that ended by itself leaves it

        int accepted = 0;
        QByteArray sent_meanwhile;
        QStringList signals_meanwhile;
        int told_line_a = 0; // what the views were last told, while the unit is awaited
        connect(s.get(), &session::Session::changed, this, [&] { told_line_a = s->state().line_a_no; });
        int told_before_clicks = 0;
        m_probe.arm([&] {
            told_before_clicks = told_line_a;
            for (int k = 0; k < 1000; ++k)
                accepted += s->chooseLine(k % 2 == 0 ? Row::a : Row::b, 1 + k % 3) ? 1 : 0;
            sent_meanwhile = pty.receiveAll();
            signals_meanwhile = log->take();
            s->stop();
        });
        QVERIFY(s->chooseLine(Row::a, 3));

        QCOMPARE(m_probe.runs(), 1);
        QCOMPARE(told_before_clicks, 3);
        QCOMPARE(accepted, 1000);
        QCOMPARE(readable(split_packets(sent_meanwhile)), readable({pk::input(1, 3)}));
        QCOMPARE(signals_meanwhile, QStringList());
        // The last LINE A choice was k = 998 (input 3), the last LINE B one k = 999 (input 1).
        QCOMPARE(readable(split_packets(pty.receiveAll())),
                 readable({pk::input(2, 2), pk::input(1, 3), pk::input(2, 2), pk::input(1, 3), pk::input(2, 1)}));
        QCOMPARE(log->take(), (QStringList {QStringLiteral("LINE A 3"), QStringLiteral("next step"),
                                            QStringLiteral("LINE A 3"), QStringLiteral("next step"),
                                            QStringLiteral("LINE B 1"), QStringLiteral("next step")}));
        QCOMPARE(s->state().line_a_no, std::int16_t(3));
        QCOMPARE(s->state().line_b_no, std::int16_t(1));
    }

    // A run started while a LINE choice waits for a silent unit, and a LINE
    // choice inside that run: it goes out between the run's packets, as any
    // LINE choice during a run does, not after the run.
    void lineChoiceInARunInsideALineWait()
    {
        PtyPair pty;
        SignalLog *log = nullptr;
        auto s = started(pty.slavePath(), log);
        pty.receiveAll();
        serial::stop_flag = 0;

        WaitProbe in_run;
        bool ran = false, chosen = false;
        m_probe.arm([&] {
            in_run.arm([&] {
                serial::stop_flag = 1; // so that nothing more waits
                chosen = s->chooseLine(Row::b, 3);
            });
            ran = s->start();
        });
        QVERIFY(s->chooseLine(Row::a, 2));

        QCOMPARE(m_probe.runs(), 1);
        QCOMPARE(in_run.runs(), 1);
        QVERIFY(ran);
        QVERIFY(chosen);
        // The outer choice's LINE A packet, the run with the inner choice after
        // its first packet, then the outer choice's LINE B packet, which by then
        // carries the inner choice.
        QCOMPARE(readable(split_packets(pty.receiveAll())),
                 readable(Packets {pk::input(1, 2), pk::pattern(28), pk::input(1, 2), pk::input(2, 3)}
                          + motion_8_packets().mid(1) + Packets {pk::input(2, 3)}));
        QCOMPARE(s->state().line_b_no, std::int16_t(3));
    }

    void portThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<PortState>("state");
        QTest::addColumn<PortCause>("reason");
        QTest::newRow("missing") << "missing" << PortState::missing << PortCause::no_such_device;
        QTest::newRow("held by another program") << "held" << PortState::busy << PortCause::busy;
        QTest::newRow("permission denied") << "denied" << PortState::denied << PortCause::permission_denied;
        // Readable but not writable is no busy device: the rights are what is missing.
        QTest::newRow("read only") << "read only" << PortState::denied << PortCause::permission_denied;
    }
    // The standby still runs to its end; the state says why the port is shut,
    // and the next standby once it can be opened clears that.
    void portThatCannotBeOpened()
    {
        QFETCH(QString, cause);
        QFETCH(PortState, state);
        QFETCH(PortCause, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        PtyPair pty;
        QString path = pty.slavePath();
        QProcess holder;
        std::optional<ForbiddenDevice> forbidden;
        if (cause == QLatin1String("missing")) {
            path = dir.filePath(QStringLiteral("ttyNone"));
        } else if (cause == QLatin1String("held")) {
            holder.start(QStringLiteral(HOLD_PORT), {path});
            QVERIFY(holder.waitForReadyRead(10000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
        } else {
            forbidden.emplace(path, cause == QLatin1String("read only"));
            QVERIFY(forbidden->ok());
        }
        QList<PortCause> told;
        auto s = std::make_unique<session::Session>(path);
        connect(s.get(), &session::Session::portFailed, this,
                [&told](const platform::PortFailure &failure) { told << failure.cause; });
        s->startUp();

        QCOMPARE(s->state().port, path);
        QCOMPARE(s->state().port_state, state);
        QCOMPARE(s->state().port_failure.cause, reason);
        QCOMPARE(s->state().port_failure.device, path);
        QCOMPARE(told, QList<PortCause> {reason}); // once: start-up runs one standby
        // Nothing can run on it: start is refused, standby stays the next step.
        QVERIFY(s->state().standby_enabled && !s->state().start_enabled);
        QVERIFY(s->state().standby_next);
        QVERIFY(!s->start());
        QVERIFY(!s->state().running);

        forbidden.reset();
        PtyPair other;
        s->choosePort(other.slavePath()); // and the standby on it
        QCOMPARE(s->state().port_state, PortState::open);
        QCOMPARE(s->state().port_failure.cause, PortCause::none);
        QCOMPARE(told.size(), 1);
        QVERIFY(s->state().start_enabled && !s->state().standby_next);
        QCOMPARE(readable(split_packets(other.receiveAll())), readable(standby_packets(1, 2)));
        if (holder.state() != QProcess::NotRunning) {
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(5000));
        }
    }

    void lineLost_data()
    {
        QTest::addColumn<bool>("duringRun");
        QTest::newRow("idle") << false;
        QTest::newRow("while a run waits") << true;
    }
    // The far end hangs up: the state says the port is lost and what to press;
    // while a run waits, スタンバイ is disabled until STOP!.
    void lineLost()
    {
        QFETCH(bool, duringRun);
        auto pty = std::make_unique<PtyPair>();
        const QString path = pty->slavePath();
        SignalLog *log = nullptr;
        auto s = started(path, log);
        QList<platform::PortFailure> told;
        connect(s.get(), &session::Session::portFailed, this,
                [&told](const platform::PortFailure &failure) { told << failure; });
        pty->receiveAll();
        int changes = log->changes();

        session::State when_lost;
        if (duringRun) {
            QTimer watch;
            watch.setInterval(5);
            connect(&watch, &QTimer::timeout, this, [&] {
                if (s->state().port_state != PortState::lost)
                    return;
                watch.stop();
                when_lost = s->state();
                changes = log->changes() - changes;
                s->stop();
            });
            m_probe.arm([&] {
                pty.reset(); // the far end is gone
                watch.start();
            });
            QVERIFY(s->start());
            QCOMPARE(m_probe.runs(), 1);
        } else {
            pty.reset();
            QTRY_COMPARE(s->state().port_state, PortState::lost);
            when_lost = s->state();
            changes = log->changes() - changes;
        }

        QCOMPARE(when_lost.port_state, PortState::lost);
        QVERIFY(changes >= 1);
        // The pty goes with its far end, as an adapter does when it is pulled.
        QCOMPARE(when_lost.port_failure.cause, PortCause::unplugged);
        QCOMPARE(when_lost.port_failure.device, path);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().cause, PortCause::unplugged);
        // Nobody knows where the unit is since: not even a run's end claims LINE B.
        QCOMPARE(when_lost.output, session::Output::unknown);
        QVERIFY(!s->state().running);
        QCOMPARE(s->state().port_state, PortState::lost); // until a standby opens it again
        QCOMPARE(s->state().output, session::Output::unknown);

        PtyPair back;
        s->choosePort(back.slavePath()); // and the standby on it
        QCOMPARE(s->state().port_state, PortState::open);
        QCOMPARE(s->state().port_failure.cause, PortCause::none);
        QCOMPARE(s->state().output, session::Output::a);
        QCOMPARE(readable(split_packets(back.receiveAll())), readable(standby_packets(1, 2)));
    }

    // Another port from the next standby on, and the standby run there at once;
    // during a run it waits for the next standby.
    void choosePort()
    {
        PtyPair first;
        SignalLog *log = nullptr;
        auto s = started(first.slavePath(), log);
        first.receiveAll();
        PtyPair second;
        QString told_port_during_run;

        s->choosePort(second.slavePath());

        QCOMPARE(s->state().port, second.slavePath());
        QCOMPARE(s->state().port_state, PortState::open);
        QCOMPARE(readable(split_packets(second.receiveAll())), readable(standby_packets(1, 2)));
        QCOMPARE(first.receiveAll(), QByteArray());

        PtyPair third;
        QString told_port; // what the views were last told
        connect(s.get(), &session::Session::changed, this, [&] { told_port = s->state().port; });
        m_probe.arm([&] {
            s->choosePort(third.slavePath());
            told_port_during_run = told_port;
            s->stop();
        });
        QVERIFY(s->start());
        QCOMPARE(m_probe.runs(), 1);
        QCOMPARE(s->state().port, third.slavePath());
        QCOMPARE(told_port_during_run, third.slavePath()); // told at once, not at the next standby
        QCOMPARE(readable(split_packets(second.receiveAll())), readable(motion_8_packets()));
        QCOMPARE(third.receiveAll(), QByteArray());
        QVERIFY(s->standby());
        QCOMPARE(readable(split_packets(third.receiveAll())), readable(standby_packets(1, 2)));
    }

    // Closing: the port is closed and a wait still on the stack ends.
    void shutDownEndsAWait()
    {
        PtyPair pty;
        SignalLog *log = nullptr;
        auto s = started(pty.slavePath(), log);
        m_probe.arm([&] { s->shutDown(); });
        QVERIFY(s->start());
        QCOMPARE(m_probe.runs(), 1);
        QCOMPARE(s->state().port_state, PortState::closed);
        QCOMPARE(serial::stop_flag, std::int16_t(1));
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
