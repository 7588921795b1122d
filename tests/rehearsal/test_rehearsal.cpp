// Rehearsal through the real panel, offscreen, with two virtual units on
// ptys: one stands for the unit on air, the other is the rehearsal unit. A
// whole cycle in rehearsal (standby, inputs, a motion of every family, a STOP
// mid-run, a cue) gives the rehearsal unit exactly the bytes the same cycle
// on air gives the unit, and the unit on air reads nothing; switching sends
// nothing; switching back, the next standby reaches the unit whole. The show
// rehearsed goes on air from the cue that stood by. Switching is refused
// during a run, whose STOP goes where the run is. The faults the suite knows
// leave both units where a standby recovers them. The panel's sign, key and
// menu item; the API, its events and OSC.

#include "motion/catalogue.hpp"
#include "platform/random.hpp"
#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "remote/osc_remote.hpp"
#include "session/session.hpp"
#include "show/cue_list.hpp"
#include "show/show_runner.hpp"
#include "sim/preview_window.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/remote/served_session.hpp"
#include "tests/show/show_fixture.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/panel_menu.hpp"
#include "ui/widgets.hpp"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace std::chrono_literals;
using namespace test_support;
using test_show::make_cue;

namespace {

constexpr std::uint64_t kSeed = 2612;
constexpr int kRunTimeoutMs = 30000;
// Long enough for a byte sent by mistake to have crossed a pty many times over.
constexpr auto kNothingWithin = 400ms;

// The motions of the cycle: one of each family (random, system, rotation,
// special, picture in picture).
constexpr int kFamilies[] = {1, 6, 10, 15, 22};

QJsonObject json_of(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

} // namespace

class TestRehearsal : public QObject {
    Q_OBJECT

    QTemporaryDir m_links;
    std::unique_ptr<UnitOnPty> m_air;       // the unit on air
    std::unique_ptr<UnitOnPty> m_rehearsal; // the rehearsal unit
    std::unique_ptr<ui::Form1> m_form;
    std::unique_ptr<show::CueList> m_cues;
    std::unique_ptr<show::ShowRunner> m_runner;

    session::Session &session() const { return m_form->session(); }

    // Both units behind links, so that a unit unplugged can come back under
    // the same name; the panel loaded on the first with the second beside it.
    // With `timing` for the rehearsal unit (unit timing: a run lasts long
    // enough for a fault to come in the middle of it).
    void load(const QList<show::Cue> &cues = {make_cue("1", 12, 2, 3, {.rotation_size = 60, .rotation_shape = 7})},
              sim::Timing timing = sim::Timing::Instant)
    {
        close();
        m_air = std::make_unique<UnitOnPty>(sim::Timing::Instant, m_links.filePath(QStringLiteral("air")));
        m_rehearsal = std::make_unique<UnitOnPty>(timing, m_links.filePath(QStringLiteral("rehearsal")));
        m_form = load_panel(m_air->port(), m_rehearsal->port());
        m_cues = std::make_unique<show::CueList>(test_show::fixed_timing(1.0));
        m_cues->setShow({cues, {}});
        m_runner = std::make_unique<show::ShowRunner>(session(), *m_cues);
        m_air->settledPackets();
        m_air->clear();
        m_rehearsal->clear();
    }

    void close()
    {
        m_runner.reset();
        m_cues.reset();
        if (m_form)
            m_form->close();
        m_form.reset();
        m_air.reset();
        m_rehearsal.reset();
    }

    bool idle() const
    {
        return m_runner->running() < 0 && m_runner->waiting() < 0 && !session().state().running;
    }
    bool waitIdle()
    {
        QElapsedTimer clock;
        clock.start();
        do
            QTest::qWait(10);
        while (!idle() && clock.elapsed() < kRunTimeoutMs);
        return idle();
    }

    // スタート, with `during` done from inside the run (its first reply wait
    // on), after `after_ms`.
    void startWith(int after_ms, const std::function<void()> &during)
    {
        QTimer::singleShot(after_ms, this, during);
        click(m_form->cmd_start);
    }

    // The operator's cycle on whichever unit the packets go to: standby, the
    // inputs, a motion of every family each after a standby, a rotation
    // STOPped on a unit that has gone silent, then the show's cue by GO.
    void cycle(UnitOnPty &driven)
    {
        platform::seed_random(kSeed);
        for (const motion::ScrollParameter &bar : motion::kScrollParameters)
            QVERIFY(session().setScroll(bar.which, bar.initial));
        click(m_form->Command1);
        click(m_form->cmd_lin_a_3);
        click(m_form->cmd_lin_b_1);
        for (int motion : kFamilies) {
            click(m_form->Command2[size_t(motion)]);
            click(m_form->cmd_start);
            click(m_form->Command1);
        }
        driven.unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
        click(m_form->Command2[11]);
        startWith(80, [this] { click(m_form->cmd_inf); });
        driven.unit().clearFault();
        QCOMPARE(m_runner->go(), QString());
        QVERIFY(waitIdle());
    }

    // Nothing crossed to either unit since their last clear.
    void checkNothingSent()
    {
        QVERIFY2(!m_air->unit().waitForReceived(1, kNothingWithin),
                 qPrintable(readable(split_packets(m_air->unit().received())).join(u'\n')));
        QVERIFY2(!m_rehearsal->unit().waitForReceived(1, 0ms),
                 qPrintable(readable(split_packets(m_rehearsal->unit().received())).join(u'\n')));
    }

    // A standby reaches `unit` whole, with the inputs the panel shows.
    void checkStandbyReaches(UnitOnPty &unit)
    {
        unit.clear();
        click(m_form->Command1);
        const session::State &now = session().state();
        QCOMPARE(readable(unit.settledPackets()), readable(standby_packets(now.line_a_no, now.line_b_no)));
        QCOMPARE(now.output, session::Output::a);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_links.isValid()); }
    void cleanup() { close(); }

    void aCycleInRehearsalIsTheCycleOnAirAndReachesOnlyTheRehearsalUnit()
    {
        load();
        const int openers = m_air->unit().openers();
        QCOMPARE(session().setRehearsal(true), QString());
        QVERIFY(session().state().rehearsal);
        checkNothingSent();

        cycle(*m_rehearsal);
        const QStringList rehearsed = readable(m_rehearsal->settledPackets());
        QVERIFY2(rehearsed.size() > 200, qPrintable(QString::number(rehearsed.size())));
        QVERIFY2(!m_air->unit().waitForReceived(1, kNothingWithin),
                 qPrintable(readable(split_packets(m_air->unit().received())).join(u'\n')));
        QCOMPARE(m_air->unit().openers(), openers); // its port stayed open all along

        m_rehearsal->clear();
        QCOMPARE(session().setRehearsal(false), QString());
        checkNothingSent();
        // The panel shows the unit on air as it was left: start-up's inputs.
        QCOMPARE(session().state().line_a_no, 1);
        QCOMPARE(session().state().line_b_no, 2);

        cycle(*m_air);
        const QStringList aired = readable(m_air->settledPackets());
        QCOMPARE(aired, rehearsed);
        QCOMPARE(m_rehearsal->unit().received(), QByteArray());
    }

    void switchingOffTheNextStandbyReachesTheUnitWhole()
    {
        load();
        QCOMPARE(session().setRehearsal(true), QString());
        click(m_form->Command1);
        click(m_form->cmd_lin_b_3);
        click(m_form->cmd_start);
        QCOMPARE(session().setRehearsal(false), QString());
        QCOMPARE(session().state().standby_next, true);
        checkStandbyReaches(*m_air);
        QCOMPARE(m_rehearsal->settledPackets().size(), 17 + 2 + 4); // the standby, LINE B, motion 8's packets
    }

    // No standby between: the first packet after a switch goes to the unit switched to.
    void aLineClickRightAfterSwitchingGoesToTheUnitSwitchedTo()
    {
        load();
        QCOMPARE(session().setRehearsal(true), QString());
        click(m_form->cmd_lin_b_3);
        QCOMPARE(readable(m_rehearsal->settledPackets()), readable({packet::input(1, 1), packet::input(2, 3)}));
        QVERIFY(!m_air->unit().waitForReceived(1, kNothingWithin));
        m_rehearsal->clear();
        QCOMPARE(session().setRehearsal(false), QString());
        click(m_form->cmd_lin_a_2);
        QCOMPARE(readable(m_air->settledPackets()), readable({packet::input(1, 2), packet::input(2, 2)}));
        QCOMPARE(m_rehearsal->unit().received(), QByteArray());
    }

    // Another port chosen during rehearsal is opened, sent nothing, and has
    // the next standby once rehearsal is off.
    void aPortChosenInRehearsalWaitsForItsStandby()
    {
        load();
        UnitOnPty other(sim::Timing::Instant);
        click(m_form->Command1); // on air: スタート is the next step
        QVERIFY(!session().state().standby_next);
        m_air->settledPackets();
        m_air->clear();
        QCOMPARE(session().setRehearsal(true), QString());
        click(m_form->Command1);
        click(m_form->cmd_start);
        m_rehearsal->settledPackets();
        m_rehearsal->clear();
        session().choosePort(other.port());
        QCOMPARE(session().state().port_state, session::PortState::open);
        QVERIFY(!other.unit().waitForReceived(1, kNothingWithin));
        checkNothingSent();
        QCOMPARE(session().setRehearsal(false), QString());
        QVERIFY(session().state().standby_next);
        checkStandbyReaches(other);
        QCOMPARE(m_air->unit().received(), QByteArray());
    }

    // Cue by cue and following by itself on the rehearsal unit, then the
    // same show on air from the cue that stood by when rehearsal began.
    void aShowRehearsedGoesOnAirFromTheCueThatStoodBy()
    {
        load({make_cue("1", 8, 1, 2, {}, show::ContinueMode::auto_follow), make_cue("2", 10, 2, 3),
              make_cue("3", 17, 3, 1)});
        QCOMPARE(session().setRehearsal(true), QString());
        QCOMPARE(m_runner->standingBy(), 0);
        QCOMPARE(m_runner->go(), QString());
        QVERIFY(waitIdle());
        QCOMPARE(m_runner->standingBy(), 2); // cue 1 followed by cue 2 by itself
        const QStringList rehearsed = readable(m_rehearsal->settledPackets());
        QCOMPARE(m_runner->go(), QString());
        QVERIFY(waitIdle());
        QCOMPARE(m_runner->standingBy(), -1);
        QVERIFY(m_rehearsal->settledPackets().size() > rehearsed.size());
        QVERIFY(!m_air->unit().waitForReceived(1, kNothingWithin));

        QCOMPARE(session().setRehearsal(false), QString());
        QCOMPARE(m_runner->standingBy(), 0);
        m_rehearsal->clear();
        QCOMPARE(m_runner->go(), QString());
        QVERIFY(waitIdle());
        QCOMPARE(m_runner->standingBy(), 2);
        // Cues 1 and 2 on air as they were rehearsed, cue 1's LINE A first.
        const QStringList on_air = readable(m_air->settledPackets());
        QCOMPARE(on_air.value(0), spaced_hex(packet::input(1, 1)));
        QCOMPARE(on_air, rehearsed);
        QCOMPARE(m_rehearsal->unit().received(), QByteArray());
    }

    void aGoWaitingItsPreWaitIsWithdrawnBySwitching()
    {
        load({make_cue("1", 8, 1, 2, {}, show::ContinueMode::none, 5.0)});
        QCOMPARE(m_runner->go(), QString());
        QCOMPARE(m_runner->waiting(), 0);
        QCOMPARE(session().setRehearsal(true), QString());
        QCOMPARE(m_runner->waiting(), -1);
        QCOMPARE(m_runner->standingBy(), 0);
        checkNothingSent();
    }

    // Refused from every place while a run is on; STOP goes to the unit the
    // run is on, and the run's closing packets with it.
    void switchingIsRefusedDuringARunAndStopGoesWhereTheRunIs()
    {
        load();
        QCOMPARE(session().setRehearsal(true), QString());
        click(m_form->Command1);
        m_rehearsal->clear();
        m_rehearsal->unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
        QString refusal;
        bool menu_item_enabled = true;
        click(m_form->Command2[1]);
        startWith(60, [&] {
            refusal = session().setRehearsal(false);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_R); // where the operator's key goes
            m_form->panelMenu().popup(m_form->mapToGlobal(QPoint(2, 2)));
            const QAction *item = m_form->panelMenu().menu()->findChild<QAction *>(QStringLiteral("rehearsal"));
            menu_item_enabled = item && item->isEnabled();
            m_form->panelMenu().menu()->close();
            click(m_form->cmd_inf);
        });
        QVERIFY2(refusal.contains(QStringLiteral("run")), qPrintable(refusal));
        QVERIFY(!menu_item_enabled);
        QVERIFY(session().state().rehearsal);
        m_rehearsal->unit().clearFault();
        const Packets sent = m_rehearsal->settledPackets();
        QCOMPARE(sent.value(sent.size() - 1), packet::transition(2)); // the closing transition to LINE B, after STOP
        QVERIFY(!m_air->unit().waitForReceived(1, kNothingWithin));
        QCOMPARE(session().setRehearsal(false), QString());
    }

    // Each fault during a run in rehearsal; then both units take a standby whole.
    void faultsLeaveBothUnitsWhereAStandbyRecovers_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the real port lost") << QStringLiteral("air lost");
        QTest::newRow("the rehearsal unit's window closed") << QStringLiteral("window closed");
        QTest::newRow("STOP mid-run") << QStringLiteral("stop");
        QTest::newRow("the rehearsal unit's line lost") << QStringLiteral("rehearsal lost");
    }
    void faultsLeaveBothUnitsWhereAStandbyRecovers()
    {
        QFETCH(QString, fault);
        load({}, sim::Timing::Unit);
        sim::PreviewWindow preview(m_rehearsal->unit());
        preview.show();
        QCOMPARE(session().setRehearsal(true), QString());
        click(m_form->Command1);
        click(m_form->Command2[10]);
        startWith(200, [&] {
            if (fault == QLatin1String("air lost")) {
                m_air->unit().hangUp();
            } else if (fault == QLatin1String("window closed")) {
                preview.close();
            } else if (fault == QLatin1String("stop")) {
                click(m_form->cmd_inf);
            } else {
                m_rehearsal->unit().hangUp();
                QTimer::singleShot(100, this, [this] { click(m_form->cmd_inf); }); // the run waits for a unit gone
            }
        });
        QVERIFY(!session().state().running);
        // What the panel knows of each unit's output: the rehearsal unit's
        // went to LINE B unless its own line went; the unit on air's is
        // unknown once its port was lost, else still LINE A.
        QCOMPARE(session().state().output,
                 fault == QLatin1String("rehearsal lost") ? session::Output::unknown : session::Output::b);
        // スタート goes on with the rehearsal unit's line, whatever became of the other.
        QCOMPARE(m_form->cmd_start->isEnabled(), fault != QLatin1String("rehearsal lost"));
        if (fault == QLatin1String("air lost")) {
            QTRY_COMPARE(session().state().port_state, session::PortState::lost);
            QVERIFY(m_air->unit().reconnect());
        }
        if (fault == QLatin1String("rehearsal lost"))
            QVERIFY(m_rehearsal->unit().reconnect());
        QCOMPARE(session().setRehearsal(false), QString());
        QCOMPARE(session().state().output, fault == QLatin1String("air lost") ? session::Output::unknown : session::Output::a);
        checkStandbyReaches(*m_air);
        QCOMPARE(session().state().port_state, session::PortState::open);
        QCOMPARE(session().setRehearsal(true), QString());
        checkStandbyReaches(*m_rehearsal);
        click(m_form->cmd_start); // motion 10 runs to its end on the rehearsal unit
        const Packets run = m_rehearsal->settledPackets();
        QCOMPARE(run.last(), packet::transition(2));
    }

    // The sign, the edge and the title, from the R key and the menu; the
    // frames show the unit the packets go to.
    void thePanelShowsRehearsal()
    {
        load();
        const QString title = m_form->windowTitle();
        QVERIFY(!m_form->rehearsalSign()->isVisible());
        click(m_form->cmd_lin_a_3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R); // where the operator's key goes
        QVERIFY(session().state().rehearsal);
        QVERIFY(m_form->rehearsalSign()->isVisible());
        QCOMPARE(m_form->rehearsalSign()->text(), QStringLiteral("リハーサル中"));
        QCOMPARE(m_form->windowTitle(), title + QStringLiteral("  —  リハーサル中"));
        const QImage shot = m_form->grab().toImage();
        const QColor red(220, 0, 0);
        QCOMPARE(shot.pixelColor(m_form->rehearsalSign()->geometry().topLeft() + QPoint(2, 2)), red);
        QCOMPARE(shot.pixelColor(1, shot.height() / 2), red); // the edge
        QCOMPARE(shot.pixelColor(shot.width() / 2, 1), red);

        click(m_form->Command1);
        click(m_form->cmd_lin_a_2);
        QVERIFY(m_form->Shape1->geometry().contains(m_form->cmd_lin_a_2->geometry()));
        m_form->panelMenu().popup(m_form->mapToGlobal(QPoint(2, 2)));
        QAction *item = m_form->panelMenu().menu()->findChild<QAction *>(QStringLiteral("rehearsal"));
        QVERIFY(item);
        QVERIFY(item->isChecked());
        item->trigger();
        m_form->panelMenu().menu()->close();
        QVERIFY(!session().state().rehearsal);
        QVERIFY(!m_form->rehearsalSign()->isVisible());
        QCOMPARE(m_form->windowTitle(), title);
        // Back on the unit on air, whose LINE A is still input 3.
        QVERIFY(m_form->Shape1->geometry().contains(m_form->cmd_lin_a_3->geometry()));
        QCOMPARE(m_form->grab().toImage().pixelColor(1, shot.height() / 2) == red, false);
    }

    void withoutARehearsalUnitSwitchingIsRefused()
    {
        m_air = std::make_unique<UnitOnPty>(sim::Timing::Instant);
        m_form = load_panel(m_air->port());
        m_air->settledPackets();
        m_air->clear();
        QVERIFY(!session().setRehearsal(true).isEmpty());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R); // where the operator's key goes
        QVERIFY(!session().state().rehearsal);
        QVERIFY(!m_form->rehearsalSign()->isVisible());
        QVERIFY(!m_air->unit().waitForReceived(1, kNothingWithin));
        m_form->close();
        m_form.reset();
    }

    void theApiAndItsEventsTellAndSwitchRehearsal_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("after");
        QTest::newRow("on") << QByteArray("POST") << QByteArray(R"({"on": true})") << 200 << true;
        QTest::newRow("off, already off") << QByteArray("POST") << QByteArray(R"({"on":false})") << 200 << false;
        QTest::newRow("no body") << QByteArray("POST") << QByteArray() << 400 << false;
        QTest::newRow("not JSON") << QByteArray("POST") << QByteArray("on") << 400 << false;
        QTest::newRow("an empty object") << QByteArray("POST") << QByteArray("{}") << 400 << false;
        QTest::newRow("a number") << QByteArray("POST") << QByteArray(R"({"on": 1})") << 400 << false;
        QTest::newRow("a text") << QByteArray("POST") << QByteArray(R"({"on": "true"})") << 400 << false;
        QTest::newRow("an array") << QByteArray("POST") << QByteArray("[true]") << 400 << false;
        QTest::newRow("GET") << QByteArray("GET") << QByteArray() << 405 << false;
    }
    void theApiAndItsEventsTellAndSwitchRehearsal()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(bool, after);
        load();
        test_remote::ServedSession http(session());
        QVERIFY2(http.problem().isEmpty(), qPrintable(http.problem()));
        test_remote::EventStream events(http.port());
        QCOMPARE(events.handshake().status, 101);
        const std::optional<QByteArray> first = events.next();
        QVERIFY(first);
        QCOMPARE(json_of(*first).value(QStringLiteral("rehearsal")), QJsonValue(false));

        const test_remote::HttpAnswer answer = test_remote::http(http.port(), method, "/api/rehearsal", body);
        QCOMPARE(answer.status, status);
        QCOMPARE(session().state().rehearsal, after);
        if (status == 200)
            QCOMPARE(json_of(answer.body).value(QStringLiteral("rehearsal")), QJsonValue(after));
        else
            QVERIFY(json_of(answer.body).contains(QStringLiteral("error")));
        if (after) {
            const std::optional<QByteArray> told = events.next();
            QVERIFY(told);
            QCOMPARE(json_of(*told).value(QStringLiteral("rehearsal")), QJsonValue(true));
            QVERIFY(json_of(*told).value(QStringLiteral("rev")).toInteger() > json_of(*first).value(QStringLiteral("rev")).toInteger());
        }
        checkNothingSent();
    }

    void theApiRefusesDuringARun()
    {
        load();
        test_remote::ServedSession http(session());
        QVERIFY2(http.problem().isEmpty(), qPrintable(http.problem()));
        m_air->unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
        test_remote::HttpAnswer answer;
        startWith(60, [&] {
            answer = test_remote::http(http.port(), "POST", "/api/rehearsal", R"({"on": true})");
            click(m_form->cmd_inf);
        });
        QCOMPARE(answer.status, 409);
        QVERIFY2(json_of(answer.body).value(QStringLiteral("error")).toString().contains(QStringLiteral("run")),
                 answer.body.constData());
        QVERIFY(!session().state().rehearsal);
    }

    // The web remote in a real browser (headless chromium, its page's script
    // run): the banner and the switch follow the state.
    void theWebRemoteShowsABanner()
    {
        if (!QFile::exists(QStringLiteral("/usr/bin/chromium")))
            QFAIL("chromium is not installed (tools/install-deps installs it)");
        load();
        test_remote::ServedSession http(session());
        QVERIFY2(http.problem().isEmpty(), qPrintable(http.problem()));
        const auto page = [&] {
            QTemporaryDir profile;
            QProcess browser;
            QStringList arguments {QStringLiteral("--headless"), QStringLiteral("--disable-gpu"), QStringLiteral("--no-first-run"),
                                   QStringLiteral("--disable-background-networking"), QStringLiteral("--disable-component-update"),
                                   QStringLiteral("--disable-sync"), QStringLiteral("--user-data-dir=") + profile.path(),
                                   QStringLiteral("--virtual-time-budget=3000"), QStringLiteral("--dump-dom"),
                                   http.url(QStringLiteral("/?lang=ja"))};
            if (::geteuid() == 0)
                arguments << QStringLiteral("--no-sandbox");
            browser.start(QStringLiteral("/usr/bin/chromium"), arguments);
            // The server lives on this thread: serve it while the browser reads.
            const QDeadlineTimer deadline(60000);
            while (browser.state() != QProcess::NotRunning && !deadline.hasExpired())
                QTest::qWait(20);
            return QString::fromUtf8(browser.readAllStandardOutput());
        };
        const QString off = page();
        QVERIFY2(off.contains(QStringLiteral("data-motion=\"22\"")), qPrintable(off.left(400))); // the script ran
        QVERIFY(off.contains(QStringLiteral("<div id=\"rehearsal-banner\" role=\"alert\" hidden=\"\">")));
        QVERIFY(off.contains(QStringLiteral("data-rehearsal=\"false\"")));
        QVERIFY(off.contains(QStringLiteral("仮想ユニットでリハーサル: 切")));

        QCOMPARE(session().setRehearsal(true), QString());
        const QString on = page();
        QVERIFY2(on.contains(QStringLiteral("<div id=\"rehearsal-banner\" role=\"alert\">")), qPrintable(on.left(600)));
        QVERIFY(on.contains(QStringLiteral("data-rehearsal=\"true\"")));
        QVERIFY(on.contains(QStringLiteral("仮想ユニットでリハーサル: 入")));
    }

    // Switched by /kinewipe/rehearsal i, answered with the mode as it then
    // stands, told to subscribers; /kinewipe/state keeps its arguments.
    void oscSwitchesAndTellsRehearsal()
    {
        load();
        remote::Controls controls(session());
        remote::OscRemote osc(controls, {});
        QString error;
        QVERIFY2(osc.listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
        test_remote::OscClient watcher;
        test_remote::OscClient sender;
        const auto said = [](const QList<test_remote::OscMessage> &messages) {
            QStringList lines;
            for (const test_remote::OscMessage &m : messages) {
                QStringList args;
                for (const QVariant &arg : m.args)
                    args << arg.toString();
                lines << m.path + u' ' + args.join(u' ');
            }
            return lines;
        };
        watcher.send(osc.port(), QStringLiteral("/kinewipe/subscribe"));
        QList<test_remote::OscMessage> got = watcher.take(2);
        QCOMPARE(got.size(), 2);
        QCOMPARE(got[0].path, QStringLiteral("/kinewipe/state"));
        QCOMPARE(got[0].args.size(), 12);
        QCOMPARE(said({got[1]}), QStringList {QStringLiteral("/kinewipe/rehearsal 0")});

        sender.send(osc.port(), QStringLiteral("/kinewipe/rehearsal"), {1});
        QCOMPARE(said(sender.take(1)), QStringList {QStringLiteral("/kinewipe/rehearsal 1")});
        QVERIFY(session().state().rehearsal);
        QVERIFY(said(watcher.take(2)).contains(QStringLiteral("/kinewipe/rehearsal 1")));

        for (const QVariantList &bad : {QVariantList {2}, QVariantList {}, QVariantList {QStringLiteral("on")}}) {
            sender.send(osc.port(), QStringLiteral("/kinewipe/rehearsal"), bad);
            got = sender.take(1);
            QCOMPARE(got.size(), 1);
            QCOMPARE(got[0].path, QStringLiteral("/kinewipe/error"));
        }
        QVERIFY(session().state().rehearsal);
        sender.send(osc.port(), QStringLiteral("/kinewipe/rehearsal"), {0});
        QCOMPARE(said(sender.take(1)), QStringList {QStringLiteral("/kinewipe/rehearsal 0")});
        QVERIFY(!session().state().rehearsal);
        checkNothingSent();
    }
};

QTEST_MAIN(TestRehearsal)
#include "test_rehearsal.moc"
