// The web remote in a real browser (tests/remote/web_driver.hpp), against
// the real panel on the virtual unit. The operator chooses a motion on the
// page, starts it, sees the run on the page, and stops it with the page's
// STOP while the unit is silent.
#include "remote/controls.hpp"
#include "remote/http_api.hpp"
#include "remote/http_remote.hpp"
#include "tests/reliability/panel_run.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"
#include "remote/web_page.hpp"
#include "tests/remote/served_session.hpp"
#include "tests/remote/web_driver.hpp"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;
using namespace test_support;
namespace pk = test_support::packet;

class TestRemoteBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chooseStartWatchStop()
    {
        UnitOnPty fixture(sim::Timing::Instant);
        std::unique_ptr<ui::Form1> form = load_panel(fixture.port());
        QVERIFY(fixture.unit().waitForQuiet(30ms, 10s));
        test_remote::ServedSession server(form->session());
        QVERIFY2(server.problem().isEmpty(), qPrintable(server.problem()));

        Chromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.problem()));
        WebDriver &browser = chromium.browser();

        browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
        QVERIFY(!browser.waitFor(QStringLiteral("[data-motion=\"22\"]")).isEmpty());
        QTRY_VERIFY(browser.attribute(QStringLiteral("[data-motion=\"8\"]"), QStringLiteral("class")).contains(QStringLiteral("chosen")));

        // Choose a motion on the page: the panel follows.
        QVERIFY(browser.click(QStringLiteral("[data-motion=\"12\"]")));
        QTRY_COMPARE(form->session().state().motion_no, std::int16_t(12));
        QTRY_VERIFY(browser.attribute(QStringLiteral("[data-motion=\"12\"]"), QStringLiteral("class")).contains(QStringLiteral("chosen")));
        QVERIFY(browser.click(QStringLiteral("[data-line=\"b3\"]")));
        QTRY_COMPARE(form->session().state().line_b_no, std::int16_t(3));

        // What a whole run of it sends, clicked on the panel.
        fixture.clear();
        QTest::mouseClick(form->cmd_start, Qt::LeftButton);
        const Packets reference = fixture.settledPackets(60);
        QCOMPARE(reference.size(), 69);

        // Start on the page; the unit falls silent; the page shows the run;
        // STOP on the page ends it.
        fixture.clear();
        fixture.unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 5, .packets = 0, .bytes = {}});
        bool pressed = false;
        QString running_on_page;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (pressed || fixture.unit().packetCount() < 5 || !form->session().state().running)
                return;
            poll.stop();
            pressed = true;
            QTest::qWait(200);
            const QDeadlineTimer shown(5000);
            while ((running_on_page = browser.attribute(QStringLiteral("body"), QStringLiteral("data-running"))) != QLatin1String("true")
                   && !shown.hasExpired())
                QTest::qWait(20);
            browser.execute(QStringLiteral("window.scrollTo(0, 0);")); // the picture from the page's top
            QFile::remove(QStringLiteral("web-remote.png"));
            QFile shot(QStringLiteral("web-remote.png"));
            if (shot.open(QIODevice::WriteOnly))
                shot.write(browser.screenshot());
            browser.click(QStringLiteral("[data-action=\"stop\"]"));
        });
        poll.start(10);
        StopWatchdog watchdog(20s); // a STOP that does not arrive fails the test instead of hanging it
        watchdog.arm();
        QVERIFY(browser.click(QStringLiteral("[data-action=\"start\"]")));
        QTRY_VERIFY2_WITH_TIMEOUT(pressed && !form->session().state().running,
                                  qPrintable(QStringLiteral("STOP clicked: %1, packets at the unit: %2, running: %3")
                                                 .arg(pressed)
                                                 .arg(fixture.unit().packetCount())
                                                 .arg(form->session().state().running)),
                                  30000);
        poll.stop();
        watchdog.disarm();
        QVERIFY(!watchdog.fired());
        QCOMPARE(running_on_page, QStringLiteral("true"));
        QCOMPARE(readable(fixture.settledPackets(60)), readable(reference.first(5) << pk::transition(2)));
        QVERIFY2(reliability::end_of_run_mismatch(*form).isEmpty(), qPrintable(reliability::end_of_run_mismatch(*form)));
        QTRY_COMPARE(browser.attribute(QStringLiteral("body"), QStringLiteral("data-running")), QStringLiteral("false"));
        QTRY_VERIFY(browser.attribute(QStringLiteral("[data-action=\"standby\"]"), QStringLiteral("class")).contains(QStringLiteral("next")));

        form->close();
    }

    // Answers and events may reach the page in any order (a phone's network
    // holds one back): it shows a state only if it is newer than the one it
    // shows. Here the answers to start and STOP are held back by the page's
    // own fetch until it has shown the run's end; they must not bring the
    // run back.
    void pageShowsOnlyNewerStates()
    {
        UnitOnPty fixture(sim::Timing::Instant);
        std::unique_ptr<ui::Form1> form = load_panel(fixture.port());
        QVERIFY(fixture.unit().waitForQuiet(30ms, 10s));
        remote::Controls controls(form->session());
        remote::HttpRemote server(controls, QByteArray());
        QString error;
        QVERIFY2(server.listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
        Chromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.problem()));
        WebDriver &browser = chromium.browser();
        browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
        QVERIFY(!browser.waitFor(QStringLiteral("[data-motion=\"22\"]")).isEmpty());
        QTRY_VERIFY(browser.attribute(QStringLiteral("[data-action=\"standby\"]"), QStringLiteral("class")).contains(QStringLiteral("next")));
        browser.execute(QStringLiteral(
            "window.sawRun = false; window.released = 0;"
            "new MutationObserver(() => { if (document.body.dataset.running === 'true') window.sawRun = true; })"
            "  .observe(document.body, {attributes: true});"
            "const real = window.fetch;"
            "window.fetch = async (url, options) => {"
            "  const answer = await real(url, options);"
            "  if (!/api\\/(start|stop)$/.test(String(url))) return answer;"
            "  await new Promise(done => { const look = () => (window.sawRun && document.body.dataset.running === 'false')"
            "    ? setTimeout(done, 100) : setTimeout(look, 10); look(); });"
            "  window.released += 1;"
            "  return answer;"
            "};"));
        fixture.unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 5, .packets = 0, .bytes = {}});
        bool pressed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (pressed || fixture.unit().packetCount() < 5 || !form->session().state().running)
                return;
            poll.stop();
            QTest::qWait(200);
            pressed = browser.click(QStringLiteral("[data-action=\"stop\"]"));
            if (!pressed)
                poll.start(10); // the click did not land: again
        });
        poll.start(10);
        StopWatchdog watchdog(20s);
        watchdog.arm();
        QVERIFY(browser.click(QStringLiteral("[data-action=\"start\"]")));
        QTRY_VERIFY_WITH_TIMEOUT(pressed && !form->session().state().running, 30000);
        poll.stop();
        watchdog.disarm();
        QVERIFY(!watchdog.fired());
        QTRY_COMPARE_WITH_TIMEOUT(browser.execute(QStringLiteral("return window.released;")).toInt(), 2, 10000);
        QTest::qWait(300);
        QCOMPARE(browser.execute(QStringLiteral("return window.sawRun;")).toBool(), true);
        QCOMPARE(browser.attribute(QStringLiteral("body"), QStringLiteral("data-running")), QStringLiteral("false"));
        QVERIFY(browser.attribute(QStringLiteral("[data-action=\"standby\"]"), QStringLiteral("class")).contains(QStringLiteral("next")));
        QCOMPARE(browser.execute(QStringLiteral("return document.querySelector('[data-action=\"standby\"]').disabled;")).toBool(), false);
        form->close();
    }

    // The page's motion sections are the catalogue's: a section per family in
    // the order they first come, under the family's name, each motion with its
    // name and picture.
    void pageShowsTheCatalogue()
    {
        session::Session session {QString()};
        session.stop(); // no unit here: no reply wait may block
        test_remote::ServedSession server(session);
        QVERIFY2(server.problem().isEmpty(), qPrintable(server.problem()));

        // In the language the page asks for.
        const QJsonObject catalogue = remote::catalogue_json(remote::translate_in(ui::Language::ja));
        QStringList families; // in the order they first come
        QHash<QString, QJsonArray> sections;
        for (const QJsonValue value : catalogue[QLatin1String("motions")].toArray()) {
            const QJsonObject motion = value.toObject();
            const QString family = motion[QLatin1String("family")].toString();
            if (!families.contains(family))
                families << family;
            sections[family].append(QJsonArray {motion[QLatin1String("number")], motion[QLatin1String("name")], motion[QLatin1String("picture")]});
        }
        QJsonArray expected; // [[heading, [[number, name, picture], ...]], ...]
        for (const QString &family : families)
            expected.append(QJsonArray {catalogue[QLatin1String("families")][family], sections[family]});
        QCOMPARE(expected.size(), 5);

        Chromium chromium;
        QVERIFY2(chromium.start(), qPrintable(chromium.problem()));
        WebDriver &browser = chromium.browser();
        browser.open(QStringLiteral("http://127.0.0.1:%1/?lang=ja").arg(server.port()));
        QVERIFY(!browser.waitFor(QStringLiteral("[data-motion=\"22\"]")).isEmpty());
        const QJsonValue shown = browser.execute(QStringLiteral(
            "return [...document.querySelectorAll('#families section')].map(s => ["
            "  s.querySelector('h2').textContent,"
            "  [...s.querySelectorAll('[data-motion]')].map(b => ["
            "    Number(b.dataset.motion), b.title, b.querySelector('img') ? b.querySelector('img').getAttribute('src') : null])]);"));
        QCOMPARE(QJsonDocument(shown.toArray()).toJson(QJsonDocument::Compact),
                 QJsonDocument(expected).toJson(QJsonDocument::Compact));
        // Every picture the page shows has loaded.
        QTRY_COMPARE(browser.execute(QStringLiteral(
                         "return [...document.images].filter(i => !i.complete || i.naturalWidth === 0).length;")).toInt(-1),
                     0);
    }
};

QTEST_MAIN(TestRemoteBrowser)
#include "test_remote_browser.moc"
