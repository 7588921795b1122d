// GO through the real panel, offscreen, against the virtual unit on a pty: a
// cue's GO sends exactly what the operator's clicks send and leaves the
// panel as they do; GO is refused during a run and says why; auto-follow and
// auto-continue chain on time, and an auto-continue that comes during a run
// is refused; STOP! withdraws a GO not yet at スタート and ends the chain;
// Space, Return and Backspace in the cue list and G in the panel do what the
// cue window's buttons do.
#include "platform/random.hpp"
#include "session/session.hpp"
#include "show/wire_model.hpp"
#include "tests/show/show_fixture.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/cue_window.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

using namespace test_support;
using test_show::cue_by_hand;
using test_show::make_cue;

namespace {

constexpr std::uint64_t kSeed = 20250;
constexpr int kRunTimeoutMs = 60000;

// What the panel shows that a cue decides.
QStringList panel_facts(const session::State &s)
{
    return {QStringLiteral("LINE A %1, LINE B %2, motion %3").arg(s.line_a_no).arg(s.line_b_no).arg(s.motion_no),
            QStringLiteral("scroll %1 %2 %3 %4 %5")
                .arg(s.scroll.random_size)
                .arg(s.scroll.system_duration)
                .arg(s.scroll.random_hold)
                .arg(s.scroll.rotation_size)
                .arg(s.scroll.rotation_shape),
            QStringLiteral("output %1, standby next %2, start %3, standby %4, pattern panel %5")
                .arg(int(s.output))
                .arg(s.standby_next)
                .arg(s.start_enabled)
                .arg(s.standby_enabled)
                .arg(s.pattern_enabled)};
}

} // namespace

Q_DECLARE_METATYPE(show::Cue)

class TestShowGo : public QObject {
    Q_OBJECT

    std::unique_ptr<UnitOnPty> m_unit;
    std::unique_ptr<ui::Form1> m_form;
    std::unique_ptr<show::CueList> m_cues;
    std::unique_ptr<show::ShowRunner> m_runner;
    std::unique_ptr<ui::CueWindow> m_window;

    void loadPanel(sim::Timing timing, const QList<show::Cue> &cues, double run_s = 1.0)
    {
        closePanel();
        m_unit = std::make_unique<UnitOnPty>(timing);
        m_form = load_panel(m_unit->port());
        m_cues = std::make_unique<show::CueList>(test_show::fixed_timing(run_s));
        m_cues->setShow({cues, {}});
        m_runner = std::make_unique<show::ShowRunner>(m_form->session(), *m_cues);
        m_window = std::make_unique<ui::CueWindow>(*m_cues, *m_runner, m_form->session());
        connect(m_form.get(), &ui::Form1::goRequested, m_runner.get(), [this] { m_runner->go(); });
        m_unit->settledPackets(); // the start-up, answered
        m_unit->clear();
    }

    void closePanel()
    {
        m_window.reset();
        m_runner.reset();
        m_cues.reset();
        if (m_form)
            m_form->close();
        m_form.reset();
        m_unit.reset();
    }

    bool idle() const
    {
        return m_runner->running() < 0 && m_runner->waiting() < 0 && !m_form->session().state().running;
    }
    bool waitIdle()
    {
        QTest::qWait(5);
        QElapsedTimer clock;
        clock.start();
        while (!idle() && clock.elapsed() < kRunTimeoutMs)
            QTest::qWait(10);
        return idle();
    }

private Q_SLOTS:
    void cleanup() { closePanel(); }

    // The same cue on two fresh panels: by hand, then by GO.
    void goSendsWhatTheClicksSend_data()
    {
        QTest::addColumn<show::Cue>("cue");
        QTest::newRow("random 1") << make_cue("1", 1, 2, 3, {.random_size = 55, .random_hold = 3});
        QTest::newRow("random 20, hold 6") << make_cue("2", 20, 3, 1, {.random_size = 5, .random_hold = 6});
        QTest::newRow("system 9, speed 8") << make_cue("3", 9, 1, 3, {.system_duration = 8});
        QTest::newRow("rotation 12, shape 4") << make_cue("4", 12, 3, 2, {.rotation_size = 70, .rotation_shape = 4});
        QTest::newRow("special 17") << make_cue("5a", 17, 2, 1);
        QTest::newRow("picture in picture") << make_cue("6", 22, 1, 2);
    }
    void goSendsWhatTheClicksSend()
    {
        QFETCH(show::Cue, cue);
        loadPanel(sim::Timing::Instant, {cue});
        platform::seed_random(kSeed);
        cue_by_hand(*m_form, cue);
        const QStringList by_hand = readable(m_unit->settledPackets());
        const QStringList hand_panel = panel_facts(m_form->session().state());

        loadPanel(sim::Timing::Instant, {cue});
        platform::seed_random(kSeed);
        QCOMPARE(m_runner->go(), QString());
        QVERIFY(waitIdle());
        const QStringList by_go = readable(m_unit->settledPackets());
        QCOMPARE(by_go, by_hand);
        QCOMPARE(panel_facts(m_form->session().state()), hand_panel);
        // The cue's own LINE A input went first, ahead of the standby.
        QCOMPARE(by_go.value(0), spaced_hex(packet::input(1, cue.line_a)));
        QVERIFY(by_go.size() > 21);
        QCOMPARE(m_runner->standingBy(), -1); // the show is at its end
    }

    void goIsRefusedDuringARun()
    {
        loadPanel(sim::Timing::Unit, {make_cue("1", 10, 1, 2), make_cue("2", 15, 2, 3)});
        QSignalSpy refused(m_runner.get(), &show::ShowRunner::refused);
        // スタート returns only when the run is over: the GO comes from inside it.
        QString why;
        int standing_by = -2, running = -2;
        connect(m_runner.get(), &show::ShowRunner::cueStarted, this, [&] {
            QTimer::singleShot(200, this, [&] {
                why = m_runner->go();
                standing_by = m_runner->standingBy();
                running = m_runner->running();
            });
        });
        QCOMPARE(m_runner->go(), QString());
        QVERIFY(waitIdle());
        QVERIFY2(why.contains(QStringLiteral("cue 1 is running")), qPrintable(why));
        QCOMPARE(refused.size(), 1);
        QCOMPARE(standing_by, 1);
        QCOMPARE(running, 0);
        QCOMPARE(m_runner->standingBy(), 1); // still there for the operator's GO

        // A run started in the panel: GO is refused while it goes on.
        QString during_panel_run;
        QTimer::singleShot(300, this, [&] { during_panel_run = m_runner->go(); });
        click(m_form->cmd_start);
        QVERIFY2(during_panel_run.contains(QStringLiteral("a run is on")), qPrintable(during_panel_run));
        QCOMPARE(m_runner->standingBy(), 1);
    }

    // Auto-follow: the next cue's set-up its pre-wait after this cue's end.
    // Auto-continue: the next cue's set-up its pre-wait after this one's スタート.
    void chainsFollowOnTime()
    {
        loadPanel(sim::Timing::Unit,
                  {make_cue("1", 22, 1, 2, {}, show::ContinueMode::auto_follow),
                   make_cue("2", 22, 1, 3, {}, show::ContinueMode::auto_continue, 0.3),
                   make_cue("3", 6, 1, 2, {}, show::ContinueMode::none, 1.5)});
        QElapsedTimer clock;
        clock.start();
        QList<qint64> ends, starts, set_ups(3, -1);
        connect(m_runner.get(), &show::ShowRunner::cueEnded, this, [&] { ends.append(clock.nsecsElapsed()); });
        connect(m_runner.get(), &show::ShowRunner::cueStarted, this, [&] { starts.append(clock.nsecsElapsed()); });
        connect(m_runner.get(), &show::ShowRunner::changed, this, [&] {
            const int row = m_runner->running();
            if (row >= 0 && set_ups[row] < 0)
                set_ups[row] = clock.nsecsElapsed();
        });
        QCOMPARE(m_runner->go(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(ends.size(), 3, 20000); // the three take about 4 s
        QVERIFY(waitIdle());
        const double follow = double(set_ups[1] - ends[0]) / 1e9;
        const double cont = double(set_ups[2] - starts[1]) / 1e9;
        // To within a video field, as an operator would see it.
        QVERIFY2(std::abs(follow - 0.3) < show::kFieldSeconds, qPrintable(QString::number(follow)));
        QVERIFY2(std::abs(cont - 1.5) < show::kFieldSeconds, qPrintable(QString::number(cont)));
        QVERIFY(set_ups[2] > ends[1]); // cue 2's run was over by then
        QCOMPARE(m_runner->standingBy(), -1);
    }

    // One wipe at a time: an auto-continue whose GO comes during the run is
    // refused; the show stops there with that cue standing by, and nothing of
    // it reaches the unit until the operator's GO.
    void autoContinueDuringTheRunIsRefused()
    {
        loadPanel(sim::Timing::Unit, {make_cue("1", 13, 1, 2, {}, show::ContinueMode::auto_continue),
                                      make_cue("2", 22, 2, 3, {}, show::ContinueMode::none, 0.2)});
        QSignalSpy refused(m_runner.get(), &show::ShowRunner::refused);
        QCOMPARE(m_runner->go(), QString());
        QVERIFY(refused.wait(5000));
        QVERIFY2(refused.first().first().toString().contains(QStringLiteral("GO on cue 2 refused: cue 1 is running")),
                 qPrintable(refused.first().first().toString()));
        QVERIFY(waitIdle());
        m_unit->settledPackets();
        const QList<QByteArray> after_cue_1 = split_packets(m_unit->unit().received());
        QTest::qWait(400);
        QCOMPARE(split_packets(m_unit->unit().received()).size(), after_cue_1.size());
        QCOMPARE(m_runner->standingBy(), 1);
        QCOMPARE(m_runner->go(), QString()); // the operator's GO takes it
        QVERIFY(waitIdle());
        QVERIFY(split_packets(m_unit->unit().received()).size() > after_cue_1.size());
    }

    void stopWithdrawsAGoAndEndsTheChain()
    {
        loadPanel(sim::Timing::Unit, {make_cue("1", 10, 1, 2, {}, show::ContinueMode::auto_follow, 1.0),
                                      make_cue("2", 22, 2, 3)});
        QSignalSpy ended(m_runner.get(), &show::ShowRunner::cueEnded);
        // In its pre-wait: nothing is sent, and it stands by again.
        QCOMPARE(m_runner->go(), QString());
        QTest::qWait(200);
        click(m_form->cmd_inf);
        QCOMPARE(m_runner->waiting(), -1);
        QCOMPARE(m_runner->standingBy(), 0);
        QTest::qWait(1100);
        QCOMPARE(m_unit->settledPackets().size(), 0);

        // In its run: the run ends, and the cue that would follow does not.
        m_cues->apply({show::Edit::Kind::replace, 0, 0, m_cues->cue(0),
                       make_cue("1", 10, 1, 2, {}, show::ContinueMode::auto_follow, 0)});
        connect(m_runner.get(), &show::ShowRunner::cueStarted, this,
                [&] { QTimer::singleShot(200, this, [&] { m_runner->stop(); }); });
        QCOMPARE(m_runner->go(), QString());
        QVERIFY(waitIdle());
        QTest::qWait(300);
        QVERIFY(idle());
        QCOMPARE(m_runner->standingBy(), 1);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended.first().at(4).toBool(), true); // it ran, cut short
    }

    // Each key does what its button does: the same packets from the same state.
    void keysDoWhatTheButtonsDo_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("inPanel");
        QTest::newRow("Space in the cue list") << int(Qt::Key_Space) << false;
        QTest::newRow("G in the panel") << int(Qt::Key_G) << true;
    }
    void keysDoWhatTheButtonsDo()
    {
        QFETCH(int, key);
        QFETCH(bool, inPanel);
        const QList<show::Cue> cues {make_cue("1", 1, 2, 3, {.random_hold = 1}), make_cue("2", 8, 3, 1)};
        loadPanel(sim::Timing::Instant, cues);
        platform::seed_random(kSeed);
        click(m_window->goButton());
        QVERIFY(waitIdle());
        const QStringList by_button = readable(m_unit->settledPackets());

        loadPanel(sim::Timing::Instant, cues);
        platform::seed_random(kSeed);
        QWidget *target = inPanel ? QApplication::focusWidget() : m_window->table();
        if (!inPanel) {
            m_window->show();
            QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
            m_window->table()->setFocus();
            QTRY_VERIFY(m_window->table()->hasFocus());
        }
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(waitIdle());
        QCOMPARE(readable(m_unit->settledPackets()), by_button);
        QCOMPARE(m_runner->standingBy(), 1);
    }

    // Return GOes the selected cue, Backspace stands by the one before.
    void returnAndBackspaceInTheList()
    {
        const QList<show::Cue> cues {make_cue("1", 6, 1, 2), make_cue("2", 8, 2, 3), make_cue("3", 9, 3, 1)};
        loadPanel(sim::Timing::Instant, cues);
        QCOMPARE(m_runner->goCue(2), QString());
        QVERIFY(waitIdle());
        const QStringList by_menu = readable(m_unit->settledPackets());

        loadPanel(sim::Timing::Instant, cues);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->table()->setFocus();
        m_window->table()->selectRow(2);
        QTest::keyClick(m_window->table(), Qt::Key_Return);
        QVERIFY(waitIdle());
        QCOMPARE(readable(m_unit->settledPackets()), by_menu);
        QCOMPARE(m_runner->standingBy(), -1);
        m_unit->clear();
        QTest::keyClick(m_window->table(), Qt::Key_Backspace);
        QCOMPARE(m_runner->standingBy(), 2);
        QTest::keyClick(m_window->table(), Qt::Key_Backspace);
        QCOMPARE(m_runner->standingBy(), 1);
        QCOMPARE(m_unit->settledPackets().size(), 0); // back sends nothing
    }

    void goByNumber()
    {
        loadPanel(sim::Timing::Instant, {make_cue("1", 6, 1, 2), make_cue("12a", 8, 2, 3), make_cue("13", 9, 3, 1)});
        QVERIFY(m_runner->goNumber(QStringLiteral("99")).contains(QStringLiteral("no cue has the number \"99\"")));
        QCOMPARE(m_runner->goNumber(QStringLiteral("12a")), QString());
        QVERIFY(waitIdle());
        QCOMPARE(m_form->session().state().motion_no, 8);
        QCOMPARE(m_runner->standingBy(), 2);
    }
};

QTEST_MAIN(TestShowGo)
#include "test_show_go.moc"
