// The show through the remote, against the real panel on the virtual unit:
// GO, back and GO on a cue by number from the keyboard, HTTP, OSC and the
// web page in a real browser send the unit exactly what the cue window's own
// GO sends and leave the same cue standing by; GET /api/show's shape; the
// standing-by and running cue in the state, with its revision, in events
// and replies; the refusals (a run on, no such cue, a number that cannot be
// one, no show at all) over HTTP and OSC.
#include "platform/random.hpp"
#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "remote/osc_remote.hpp"
#include "show/cue_list.hpp"
#include "show/show_runner.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/remote/web_driver.hpp"
#include "tests/show/show_fixture.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/cue_window.hpp"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using namespace test_support;
using test_remote::http;
using test_show::make_cue;

namespace {

// Seeds the generator in both halves of the comparison, so that a cue whose packets depend on
// random draws sends the same ones in the reference run and in the run under test.
constexpr std::uint64_t kSeed = 25025;
// Upper bound for one waitRuns() call. When it runs out the wait returns false and the test fails
// instead of hanging.
constexpr int kRunTimeoutMs = 60000;

// Three cues whose packets differ: cue "1" random, "12a" rotation, "3" system.
QList<show::Cue> three_cues()
{
    // make_cue takes the number, the motion, line A and line B, then the scroll values: cue "1" is
    // motion 1 with inputs 2 and 3. Scroll values that are not named keep their defaults, which
    // showShape reads back for cue "1". Tests rely on these numbers and on the order, since index
    // 1 has to be "12a".
    QList<show::Cue> cues {make_cue("1", 1, 2, 3, {.random_size = 40, .random_hold = 1}),
                           make_cue("12a", 12, 3, 1, {.rotation_size = 60, .rotation_shape = 3}),
                           make_cue("3", 8, 1, 2, {.system_duration = 2})};
    cues[0].name = QStringLiteral("Open");
    cues[1].name = QStringLiteral("Spiral");
    return cues;
}

// A body that is not a JSON object gives an empty object. Looking up a key in it yields an
// undefined value, which is neither null nor the expected text, so a bad answer shows up as a
// failed comparison.
QJsonObject json_of(const QByteArray &body) { return QJsonDocument::fromJson(body).object(); }

// What is asked for, and where the show stands before: GO on the first cue;
// back from the last cue, then GO (so that a back that did nothing fires
// cue "3"); GO on cue "12a" while cue "1" stands by.
enum class Ask { go, back, cue };
// The result is an index counted from 0, not a cue number: 2 means cue "3", from which back leads
// to index 1, cue "12a". For Ask::cue it is 0, so a request that ignored the number would fire cue
// "1" and send other packets.
int standing_before(Ask ask) { return ask == Ask::back ? 2 : 0; }

// The window way is the reference and has no row of its own. The space and keys ways run the same
// code and differ only in which Ask their rows give. The panel_key way ignores Ask, so it fits
// only a GO row.
enum class Way { window, space, panel_key, keys, http, osc, page };

} // namespace

// Lets QTest columns and QFETCH carry the enums. The macro has to stand at global scope, outside
// the unnamed namespace.
Q_DECLARE_METATYPE(Ask)
Q_DECLARE_METATYPE(Way)

class TestRemoteShow : public QObject {
    Q_OBJECT

    // One panel with its show and its remote, as the program wires them.
    struct Rig {
        // Builds the chain from the unit up: panel, cue list, runner, cue window, controls, then
        // the two servers. Each part is handed the ones before it, so the order can't be changed
        // freely. A test has to check `listening` before it sends anything.
        explicit Rig(const QList<show::Cue> &cues, sim::Timing timing = sim::Timing::Instant, bool with_show = true)
            : unit(timing), form(load_panel(unit.port())), cues(test_show::fixed_timing(0.5))
        {
            // The parameter hides the member of the same name, so this-> is needed here and
            // wherever the Rig's own list is meant in this constructor.
            this->cues.setShow({cues, {}});
            runner = std::make_unique<show::ShowRunner>(form->session(), this->cues);
            window = std::make_unique<ui::CueWindow>(this->cues, *runner, form->session());
            // The panel only signals that GO was asked for; this connection turns the signal into
            // a call of the runner. The text that go() returns is dropped here.
            QObject::connect(form.get(), &ui::Form1::goRequested, runner.get(), [this] { runner->go(); });
            // Counts finished cues over the whole life of the Rig. waitRuns() compares its
            // argument with this total.
            QObject::connect(runner.get(), &show::ShowRunner::cueEnded, runner.get(), [this] { ++ended; });
            remote::ShowAccess access;
            // Without a show the access object stays as default-constructed, with no cue list and
            // no runner handed to the controls. That is the second case of withoutAShow.
            if (with_show)
                access = {.cues = &this->cues, .runner = runner.get(), .file = [] { return QStringLiteral("/shows/test.json"); }};
            controls = std::make_unique<remote::Controls>(form->session(), access);
            server = std::make_unique<remote::HttpRemote>(*controls, QByteArray());
            osc = std::make_unique<remote::OscRemote>(*controls, QList<QHostAddress> {});
            QString error;
            // Port 0 lets the system choose a free port, which port() then tells. The outcome is
            // stored rather than verified here, because a failed QVERIFY would only leave the
            // constructor and the test would go on.
            listening = server->listenOn(QHostAddress::LocalHost, 0, error) && osc->listenOn(QHostAddress::LocalHost, 0, error);
            // Waits out whatever loading the panel put on the line and drops it, so that later
            // packet lists hold only what the test itself caused.
            unit.settledPackets();
            unit.clear();
        }
        // Takes the parts down from the outside in: the servers refer to the controls, and the
        // controls, the window and the runner use the panel's session. The panel therefore goes
        // after all of them. The unit, a plain member, outlives this body, so the panel still has
        // its port while it closes.
        ~Rig()
        {
            osc.reset();
            server.reset();
            controls.reset();
            window.reset();
            runner.reset();
            form->close();
            form.reset();
        }
        // The runner's two calls give a cue index, or a negative value for none. The session is
        // asked as well, so the Rig counts as idle only when the panel's own run is over too.
        bool idle() const { return runner->running() < 0 && runner->waiting() < 0 && !form->session().state().running; }
        // Until `count` cues have ended and the panel is idle again.
        bool waitRuns(int count)
        {
            // Being idle is not enough by itself, since the Rig is also idle before a requested GO
            // has begun; the count of ended cues tells the two apart. The count is a total: after
            // waitRuns(1), the wait for the next run is waitRuns(2). QTest::qWait keeps the event
            // loop turning, which the panel and the servers need in order to work.
            const QDeadlineTimer deadline(kRunTimeoutMs);
            while (!(ended >= count && idle()) && !deadline.hasExpired())
                QTest::qWait(10);
            return ended >= count && idle();
        }
        quint16 port() const { return server->port(); }

        // Declared first because the panel is built from its port. Members are built in the order
        // of declaration, whatever order the initializer list has.
        UnitOnPty unit;
        std::unique_ptr<ui::Form1> form;
        show::CueList cues;
        std::unique_ptr<show::ShowRunner> runner;
        std::unique_ptr<ui::CueWindow> window;
        std::unique_ptr<remote::Controls> controls;
        std::unique_ptr<remote::HttpRemote> server;
        std::unique_ptr<remote::OscRemote> osc;
        bool listening = false;
        int ended = 0;
    };

    // One browser serves all the web page rows. It is started by the first row that needs it and
    // kept until cleanupTestCase.
    std::unique_ptr<test_support::Chromium> m_chromium;

    // Returns null when the browser does not start, after printing the reason. The failed object
    // is discarded, so the next call tries afresh. The pointer belongs to m_chromium and must not
    // be deleted by the caller.
    test_support::WebDriver *browser()
    {
        if (!m_chromium) {
            m_chromium = std::make_unique<test_support::Chromium>();
            if (!m_chromium->start()) {
                qWarning("%s", qPrintable(m_chromium->problem()));
                m_chromium.reset();
                return nullptr;
            }
        }
        return &m_chromium->browser();
    }

    // The cue window's own way: its GO button, its Back button, its "GO on
    // the selected cue".
    static void byWindow(Rig &rig, Ask ask)
    {
        // Back is checked on its own before GO follows. From index 2 it must lead to 1, or the GO
        // below would make a reference out of the wrong cue.
        if (ask == Ask::back) {
            click(rig.window->backButton());
            QCOMPARE(rig.runner->standingBy(), 1);
        }
        if (ask == Ask::cue) {
            // Row 1 is cue "12a". The row is selected while cue "1" still stands by, so the action
            // must go by the selection and not by the standing-by cue.
            rig.window->table()->selectRow(1);
            auto *action = rig.window->findChild<QAction *>(QStringLiteral("goSelectedCue"));
            QVERIFY(action);
            action->trigger();
        } else {
            click(rig.window->goButton());
        }
    }

    // Sends one request by the given way and leaves the waiting for the run to the caller. A
    // failed check in here returns only from this function, so the caller has to ask
    // QTest::currentTestFailed() before it goes on.
    void fire(Rig &rig, Way way, Ask ask)
    {
        // The request reaches cue "12a" only if the server decodes the path: %61 is the letter a.
        const QByteArray cue_path = "/api/cue/12%61/go"; // "12a", its last letter percent-encoded
        test_remote::OscClient osc;
        switch (way) {
        case Way::window: return byWindow(rig, ask);
        case Way::space:
        case Way::keys: {
            rig.window->show();
            // The window must be active and the table must hold the focus before a key is sent,
            // since Qt ties keyboard shortcuts to the active window and the focused widget.
            QVERIFY(QTest::qWaitForWindowActive(rig.window.get()));
            rig.window->table()->setFocus();
            QTRY_VERIFY(rig.window->table()->hasFocus());
            if (ask == Ask::back) {
                QTest::keyClick(rig.window->table(), Qt::Key_Backspace);
                QCOMPARE(rig.runner->standingBy(), 1);
            }
            if (ask == Ask::cue) {
                rig.window->table()->selectRow(1);
                QTest::keyClick(rig.window->table(), Qt::Key_Return);
            } else {
                QTest::keyClick(rig.window->table(), Qt::Key_Space);
            }
            return;
        }
        case Way::panel_key:
            // The key goes to whichever widget has the focus, as a real key press would, so it
            // must get from there to the panel's GO.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_G);
            return;
        case Way::http:
            if (ask == Ask::back) {
                QCOMPARE(http(rig.port(), "POST", "/api/back").status, 200);
                QCOMPARE(rig.runner->standingBy(), 1);
            }
            // Back is answered with 200 and has taken effect by then, so the runner can be checked
            // at once. GO is answered with 202: the cue is accepted and its run goes on after the
            // reply.
            QCOMPARE(http(rig.port(), "POST", ask == Ask::cue ? cue_path : QByteArray("/api/go")).status, 202);
            return;
        case Way::osc:
            if (ask == Ask::back) {
                osc.send(rig.osc->port(), QStringLiteral("/kinewipe/back"));
                QTRY_COMPARE(rig.runner->standingBy(), 1);
            }
            osc.send(rig.osc->port(), ask == Ask::cue ? QStringLiteral("/kinewipe/cue/12a/go") : QStringLiteral("/kinewipe/go"));
            // An accepted OSC message brings no reply, so the runner is watched instead. On the
            // instant unit a run may be over between two looks, which is why an ended cue counts
            // as a sign too.
            QTRY_VERIFY(rig.runner->waiting() >= 0 || rig.runner->running() >= 0 || rig.ended > 0);
            QCOMPARE(osc.take(1, 100).size(), 0); // no error came back
            return;
        case Way::page: {
            test_support::WebDriver *page = browser();
            QVERIFY(page);
            page->open(QStringLiteral("http://127.0.0.1:%1/").arg(rig.port()));
            // The button of the last cue shows that the page has filled in its list. The page must
            // then mark the same cue as the runner does: for back that is index 2, number "3".
            // Only after that is anything clicked.
            QVERIFY(!page->waitFor(QStringLiteral("#cues [data-cue=\"3\"]")).isEmpty());
            const int standing = rig.runner->standingBy();
            QTRY_VERIFY(page->attribute(QStringLiteral("#cues li[data-number=\"%1\"]").arg(rig.cues.cue(standing).number),
                                        QStringLiteral("class"))
                            .contains(QStringLiteral("standing")));
            if (ask == Ask::back) {
                QVERIFY(page->click(QStringLiteral("[data-show=\"back\"]")));
                QTRY_COMPARE(rig.runner->standingBy(), 1);
                // The runner has moved already; this waits until the page shows it as well, so
                // that GO is pressed on a page that is up to date.
                QTRY_VERIFY(page->attribute(QStringLiteral("#cues li[data-number=\"12a\"]"), QStringLiteral("class"))
                                .contains(QStringLiteral("standing")));
            }
            QVERIFY(page->click(ask == Ask::cue ? QStringLiteral("#cues [data-cue=\"12a\"]") : QStringLiteral("[data-show=\"go\"]")));
            return;
        }
        }
    }

private Q_SLOTS:
    void cleanupTestCase() { m_chromium.reset(); }

    // The same show on two fresh panels: the cue window's way, then the way
    // under test; the unit must receive the same packets, and the same cue
    // must stand by after.
    void eachWaySendsWhatTheCueWindowSends_data()
    {
        QTest::addColumn<Way>("way");
        QTest::addColumn<Ask>("ask");
        QTest::newRow("Space in the cue list: GO") << Way::space << Ask::go;
        QTest::newRow("G in the panel: GO") << Way::panel_key << Ask::go;
        QTest::newRow("Backspace, Space in the cue list: back") << Way::keys << Ask::back;
        QTest::newRow("Return in the cue list: cue 12a") << Way::keys << Ask::cue;
        QTest::newRow("HTTP: GO") << Way::http << Ask::go;
        QTest::newRow("HTTP: back") << Way::http << Ask::back;
        QTest::newRow("HTTP: cue 12a") << Way::http << Ask::cue;
        QTest::newRow("OSC: GO") << Way::osc << Ask::go;
        QTest::newRow("OSC: back") << Way::osc << Ask::back;
        QTest::newRow("OSC: cue 12a") << Way::osc << Ask::cue;
        QTest::newRow("web page: GO") << Way::page << Ask::go;
        QTest::newRow("web page: back") << Way::page << Ask::back;
        QTest::newRow("web page: cue 12a") << Way::page << Ask::cue;
    }
    void eachWaySendsWhatTheCueWindowSends()
    {
        QFETCH(Way, way);
        QFETCH(Ask, ask);
        QStringList reference;
        // No cue has the index -2, so a value that was never filled in cannot pass for a real one.
        int standing_after = -2;
        {
            // The block ends this Rig's life before the second is built. Only one panel then
            // exists at a time, which matters to the way that asks the application for its focused
            // widget.
            Rig rig(three_cues());
            QVERIFY(rig.listening);
            rig.runner->standBy(standing_before(ask));
            // Seeded after the Rig is built and just before the request, so draws made while the
            // panel loads cannot shift the sequence. The second half does this at the same point.
            platform::seed_random(kSeed);
            byWindow(rig, ask);
            QVERIFY(rig.waitRuns(1));
            reference = readable(rig.unit.settledPackets());
            standing_after = rig.runner->standingBy();
        }
        // Without a lower bound, two runs that both sent next to nothing would compare as equal.
        QVERIFY(reference.size() > 21);
        Rig rig(three_cues());
        QVERIFY(rig.listening);
        rig.runner->standBy(standing_before(ask));
        platform::seed_random(kSeed);
        fire(rig, way, ask);
        // A check that failed inside fire() has only returned from it. Stopping here avoids
        // waiting out the full timeout for a run that may never come.
        if (QTest::currentTestFailed())
            return;
        QVERIFY(rig.waitRuns(1));
        QCOMPARE(readable(rig.unit.settledPackets()), reference);
        QCOMPARE(rig.runner->standingBy(), standing_after);
        // waitRuns(1) is also content with more than one ended cue, so the exact count is checked
        // here to catch a request that fires twice.
        QCOMPARE(rig.ended, 1);
    }

    void showShape()
    {
        QList<show::Cue> cues = three_cues();
        cues[0].prewait_s = 1.5;
        cues[0].continue_mode = show::ContinueMode::auto_follow;
        cues[0].notes = QStringLiteral("house lights down");
        // make_cue gave cue "3" line A 1, the very input that cue "12a" leaves on air. Changing it
        // to 3 breaks that match and gives the check on warnings below something to find.
        cues[2].line_a = 3; // cue "12a" leaves input 1 on air: this standby cuts
        Rig rig(cues);
        QVERIFY(rig.listening);
        rig.runner->standBy(1);
        const test_remote::HttpAnswer answer = http(rig.port(), "GET", "/api/show");
        QCOMPARE(answer.status, 200);
        const QJsonObject shown = json_of(answer.body);
        // QJsonObject::keys() is sorted, so the expected names are in alphabetical order. The
        // comparison is exact: a field that is added, renamed or missing fails it.
        QCOMPARE(shown.keys(), (QStringList {u"cues"_s, u"file"_s, u"standing_by"_s, u"total_s"_s}));
        QCOMPARE(shown[QLatin1String("file")].toString(), QStringLiteral("/shows/test.json"));
        // Here the standing-by cue is an index into the list, while the state describes it as an
        // object with number, name and expected time. The default of -1 keeps a missing value from
        // reading as index 0.
        QCOMPARE(shown[QLatin1String("standing_by")].toInt(-1), 1);
        // Compared with the cue list's own figure instead of a literal, so the test holds the
        // remote to passing the value on unchanged.
        QCOMPARE(shown[QLatin1String("total_s")].toDouble(), rig.cues.showCheck().total_s);
        const QJsonArray list = shown[QLatin1String("cues")].toArray();
        QCOMPARE(list.size(), 3);
        const QJsonObject first = list[0].toObject();
        QCOMPARE(first.keys(), (QStringList {u"continue"_s, u"expected_s"_s, u"line_a"_s, u"line_b"_s, u"motion"_s, u"name"_s,
                                             u"notes"_s, u"number"_s, u"prewait_s"_s, u"scroll"_s, u"warnings"_s}));
        QCOMPARE(first[QLatin1String("number")].toString(), QStringLiteral("1"));
        QCOMPARE(first[QLatin1String("name")].toString(), QStringLiteral("Open"));
        QCOMPARE(first[QLatin1String("line_a")].toInt(), 2);
        QCOMPARE(first[QLatin1String("line_b")].toInt(), 3);
        QCOMPARE(first[QLatin1String("motion")].toInt(), 1);
        QCOMPARE(first[QLatin1String("prewait_s")].toDouble(), 1.5);
        QCOMPARE(first[QLatin1String("continue")].toString(), QStringLiteral("auto_follow"));
        QCOMPARE(first[QLatin1String("notes")].toString(), QStringLiteral("house lights down"));
        QCOMPARE(first[QLatin1String("expected_s")].toDouble(), rig.cues.checkOf(0).timing.expected_s());
        // random_size 40 and random_hold 1 come from three_cues(); the other three are the
        // defaults of a cue that does not set them.
        QCOMPARE(first[QLatin1String("scroll")].toObject(),
                 (QJsonObject {{u"random_size"_s, 40}, {u"system_duration"_s, 1}, {u"random_hold"_s, 1},
                              {u"rotation_size"_s, 20}, {u"rotation_shape"_s, 10}}));
        QCOMPARE(list[1].toObject()[QLatin1String("scroll")].toObject()[QLatin1String("rotation_shape")].toInt(), 3);
        // The check's warnings, as the cue window words them.
        const QJsonArray warnings = list[2].toObject()[QLatin1String("warnings")].toArray();
        QCOMPARE(warnings.size(), rig.cues.checkOf(2).warnings.size());
        QVERIFY(!warnings.isEmpty());
        QCOMPARE(warnings[0].toString(), rig.cues.checkOf(2).warnings[0].text);
        // The address exists but can only be read, hence 405 and not 404.
        QCOMPARE(http(rig.port(), "POST", "/api/show").status, 405);
    }

    // standing_by and running_cue in every state: GET /api/state, each event,
    // each reply, with the revision going up on each change.
    void standingByAndRunningInTheState()
    {
        Rig rig(three_cues());
        QVERIFY(rig.listening);
        test_remote::EventStream events(rig.port());
        QCOMPARE(events.handshake().status, 101);
        const std::optional<QByteArray> opening = events.next();
        QVERIFY(opening);
        const QJsonObject first = json_of(*opening);
        // Later revisions are compared with this one, so the test does not depend on the number
        // the count starts from.
        const qint64 rev = first[QLatin1String("rev")].toInteger();
        QCOMPARE(first[QLatin1String("standing_by")].toObject(),
                 (QJsonObject {{u"number"_s, u"1"_s}, {u"name"_s, u"Open"_s}, {u"expected_s"_s, rig.cues.checkOf(0).timing.expected_s()}}));
        // A missing key would be undefined and not null, so this also proves that the key is
        // present.
        QVERIFY(first[QLatin1String("running_cue")].isNull());

        // A change of the standing-by cue alone is a change of state.
        rig.runner->standBy(2);
        const std::optional<QByteArray> moved = events.next();
        QVERIFY(moved);
        // Exactly one higher: a single move of the standing-by cue must count as a single change.
        QCOMPARE(json_of(*moved)[QLatin1String("rev")].toInteger(), rev + 1);
        QCOMPARE(json_of(*moved)[QLatin1String("standing_by")].toObject()[QLatin1String("number")].toString(), QStringLiteral("3"));
        const test_remote::HttpAnswer back = http(rig.port(), "POST", "/api/back");
        QCOMPARE(back.status, 200);
        QCOMPARE(json_of(back.body)[QLatin1String("standing_by")].toObject()[QLatin1String("number")].toString(), QStringLiteral("12a"));
        QVERIFY(json_of(back.body)[QLatin1String("rev")].toInteger() > rev + 1);
        const QJsonObject state = json_of(http(rig.port(), "GET", "/api/state").body);
        QCOMPARE(state[QLatin1String("standing_by")], json_of(back.body)[QLatin1String("standing_by")]);

        // A GO: the next cue stands by in its reply; the running cue is in the
        // events while it runs, and gone once it is over.
        const test_remote::HttpAnswer go = http(rig.port(), "POST", "/api/go");
        QCOMPARE(go.status, 202);
        // The next cue stands by as soon as GO is accepted, not when the run ends: index 1, "12a",
        // was fired, and the reply already names "3".
        QCOMPARE(json_of(go.body)[QLatin1String("standing_by")].toObject()[QLatin1String("number")].toString(), QStringLiteral("3"));
        QVERIFY(rig.waitRuns(1));
        QList<QJsonObject> told;
        // The events of the run have piled up while waitRuns() was turning the event loop. They
        // are read until none comes for 300 ms; the first may still belong to the back request
        // above.
        while (const std::optional<QByteArray> next = events.next(300))
            told << json_of(*next);
        QVERIFY(!told.isEmpty());
        bool ran = false;
        for (qsizetype i = 0; i < told.size(); ++i) {
            ran = ran || told[i][QLatin1String("running_cue")].toObject()[QLatin1String("number")].toString() == QLatin1String("12a");
            // Steps of exactly one show that no change was left out of the stream, repeated or
            // sent out of order.
            if (i > 0)
                QCOMPARE(told[i][QLatin1String("rev")].toInteger(), told[i - 1][QLatin1String("rev")].toInteger() + 1);
        }
        QVERIFY(ran);
        QVERIFY(told.last()[QLatin1String("running_cue")].isNull());
        QCOMPARE(told.last()[QLatin1String("standing_by")].toObject()[QLatin1String("number")].toString(), QStringLiteral("3"));

        // Past the last cue: nothing stands by.
        QCOMPARE(http(rig.port(), "POST", "/api/go").status, 202);
        QVERIFY(rig.waitRuns(2));
        QVERIFY(json_of(http(rig.port(), "GET", "/api/state").body)[QLatin1String("standing_by")].isNull());
    }

    // Each refusal over HTTP, with what the runner says; nothing reaches the unit.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        // A well-formed number that no cue has gives 404, a number that could not belong to any
        // cue gives 400, and a request that does not fit the show's present position gives 409. In
        // "1%2F2" the encoded slash must stay part of the number: the error quotes "1/2". The long
        // number has 17 characters, one over the limit.
        QTest::newRow("no such cue") << QByteArray("/api/cue/99/go") << 404 << QStringLiteral("no cue has the number \"99\"");
        QTest::newRow("a space in the number") << QByteArray("/api/cue/1%20a/go") << 400 << QStringLiteral("\"1 a\" may hold only");
        QTest::newRow("a slash in the number") << QByteArray("/api/cue/1%2F2/go") << 400 << QStringLiteral("\"1/2\" may hold only");
        QTest::newRow("seventeen characters") << QByteArray("/api/cue/12345678901234567/go") << 400
                                              << QStringLiteral("is longer than 16 characters");
        QTest::newRow("an empty number") << QByteArray("/api/cue//go") << 400 << QStringLiteral("a cue needs a number");
        QTest::newRow("back at the first cue") << QByteArray("/api/back") << 409 << QStringLiteral("the first cue stands by already");
    }
    void refusals()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, status);
        QFETCH(QString, said);
        Rig rig(three_cues());
        QVERIFY(rig.listening);
        const test_remote::HttpAnswer answer = http(rig.port(), "POST", path);
        QCOMPARE(answer.status, status);
        QVERIFY2(json_of(answer.body)[QLatin1String("error")].toString().contains(said), answer.body.constData());
        QCOMPARE(http(rig.port(), "GET", path).status, status == 404 && path.contains("%2F") ? 404 : 405);
        // Gives a request that was wrongly let through time to reach the line before the packets
        // are counted.
        QTest::qWait(100);
        QCOMPARE(rig.unit.settledPackets().size(), 0);
        QCOMPARE(rig.runner->standingBy(), 0);
        QCOMPARE(rig.ended, 0);
    }

    // GO, a cue's GO and back during a run: 409 with the runner's words over
    // HTTP, /kinewipe/error over OSC; the run goes on and the next cue still
    // stands by.
    void refusedDuringARun()
    {
        // Uses Timing::Unit instead of the default Instant, because the run must still be on when
        // the requests arrive 100 ms after it began.
        Rig rig(three_cues(), sim::Timing::Unit);
        QVERIFY(rig.listening);
        test_remote::OscClient osc;
        QList<test_remote::HttpAnswer> answers;
        QList<test_remote::OscMessage> osc_errors;
        // The requests are sent from a timer and not from within the signal, so that the runner
        // has returned from announcing the cue and the run is under way.
        connect(rig.runner.get(), &show::ShowRunner::cueStarted, this, [&] {
            QTimer::singleShot(100, this, [&] {
                answers << http(rig.port(), "POST", "/api/go") << http(rig.port(), "POST", "/api/cue/3/go");
                osc.send(rig.osc->port(), QStringLiteral("/kinewipe/go"));
                osc.send(rig.osc->port(), QStringLiteral("/kinewipe/cue/12a/go"));
                osc_errors = osc.take(2, 2000);
            });
        });
        // An empty string means that the runner accepted the GO.
        QCOMPARE(rig.runner->go(), QString());
        QVERIFY(rig.waitRuns(1));
        // The sizes come first: if the timer had not fired, the lists would be empty and the loops
        // over them would check nothing.
        QCOMPARE(answers.size(), 2);
        for (const test_remote::HttpAnswer &answer : answers) {
            QCOMPARE(answer.status, 409);
            QVERIFY2(json_of(answer.body)[QLatin1String("error")].toString().contains(QStringLiteral("cue 1 is running")),
                     answer.body.constData());
        }
        QCOMPARE(osc_errors.size(), 2);
        for (const test_remote::OscMessage &error : osc_errors) {
            QCOMPARE(error.path, QStringLiteral("/kinewipe/error"));
            QVERIFY2(error.args.value(0).toString().contains(QStringLiteral("cue 1 is running")), qPrintable(error.args.value(0).toString()));
        }
        QCOMPARE(rig.ended, 1);
        // The accepted GO moved the standing-by cue from index 0 to 1. Had a refused request moved
        // it too, the index would differ.
        QCOMPARE(rig.runner->standingBy(), 1);
    }

    // OSC's own refusals, answered as /kinewipe/error naming what is wrong.
    void oscRefusals_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("said");
        // OSC has no status codes, so only the words tell one refusal from another. An address
        // that stops at the cue number is refused as unknown; it is not taken as a short form of
        // GO.
        QTest::newRow("no such cue") << QStringLiteral("/kinewipe/cue/99/go") << QStringLiteral("no cue has the number \"99\"");
        QTest::newRow("not a cue number") << QStringLiteral("/kinewipe/cue/a+b/go") << QStringLiteral("\"a+b\" may hold only");
        QTest::newRow("back at the first cue") << QStringLiteral("/kinewipe/back") << QStringLiteral("the first cue stands by already");
        QTest::newRow("no GO under a cue") << QStringLiteral("/kinewipe/cue/1") << QStringLiteral("is no Kinewipe address");
    }
    void oscRefusals()
    {
        QFETCH(QString, path);
        QFETCH(QString, said);
        Rig rig(three_cues());
        QVERIFY(rig.listening);
        test_remote::OscClient osc;
        osc.send(rig.osc->port(), path);
        const QList<test_remote::OscMessage> replies = osc.take(1, 2000);
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies[0].path, QStringLiteral("/kinewipe/error"));
        QVERIFY2(replies[0].args.value(0).toString().contains(said), qPrintable(replies[0].args.value(0).toString()));
        QTest::qWait(100);
        QCOMPARE(rig.unit.settledPackets().size(), 0);
        QCOMPARE(rig.ended, 0);
    }

    // A program without a show: an empty one, and every GO says there is nothing to go.
    void withoutAShow_data()
    {
        QTest::addColumn<bool>("withShow"); // an empty show handed down, or none at all
        QTest::newRow("an empty show") << true;
        QTest::newRow("no show parts") << false;
    }
    void withoutAShow()
    {
        QFETCH(bool, withShow);
        // Both cases use an empty list and differ only in whether the controls are given the show
        // at all. Apart from the file name, a client must see the same in both.
        Rig rig({}, sim::Timing::Instant, withShow);
        QVERIFY(rig.listening);
        const QJsonObject shown = json_of(http(rig.port(), "GET", "/api/show").body);
        QCOMPARE(shown[QLatin1String("cues")].toArray().size(), 0);
        QVERIFY(shown[QLatin1String("standing_by")].isNull());
        // The default of -1 makes a missing total fail, since it would otherwise read as 0.
        QCOMPARE(shown[QLatin1String("total_s")].toDouble(-1), 0.0);
        QCOMPARE(shown[QLatin1String("file")].toString(), withShow ? QStringLiteral("/shows/test.json") : QString());
        const QJsonObject state = json_of(http(rig.port(), "GET", "/api/state").body);
        QVERIFY(state.contains(QLatin1String("standing_by")) && state[QLatin1String("standing_by")].isNull());
        QVERIFY(state.contains(QLatin1String("running_cue")) && state[QLatin1String("running_cue")].isNull());
        for (const QByteArray path : {"/api/go", "/api/back"}) {
            const test_remote::HttpAnswer answer = http(rig.port(), "POST", path);
            QCOMPARE(answer.status, 409);
            QCOMPARE(json_of(answer.body)[QLatin1String("error")].toString(), QStringLiteral("the show has no cue"));
        }
        // GO on a number is looked up first, so an empty show answers 404 for the unknown cue,
        // while plain GO and back answer 409.
        const test_remote::HttpAnswer cue = http(rig.port(), "POST", "/api/cue/1/go");
        QCOMPARE(cue.status, 404);
        QCOMPARE(json_of(cue.body)[QLatin1String("error")].toString(), QStringLiteral("no cue has the number \"1\""));
        QTest::qWait(100);
        QCOMPARE(rig.unit.settledPackets().size(), 0);
    }
};

QTEST_MAIN(TestRemoteShow)
#include "test_remote_show.moc"
