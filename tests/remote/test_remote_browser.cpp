// The web remote in a real browser: Debian's chromium, headless, driven by
// chromedriver over WebDriver, against the real panel on the virtual unit.
// The operator chooses a motion on the page, starts it, sees the run on the
// page, and stops it with the page's STOP while the unit is silent. The
// browser may reach 127.0.0.1 only: everything else goes to a dead proxy.
#include "remote/controls.hpp"
#include "remote/http_api.hpp"
#include "remote/http_remote.hpp"
#include "tests/reliability/panel_run.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>
#include <unistd.h>

using namespace std::chrono_literals;
using namespace test_support;
namespace pk = test_support::packet;

namespace {

const QString kElement = QStringLiteral("element-6066-11e4-a52e-4f735466cecf"); // the W3C element key

quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// A WebDriver client; it keeps the event loop running while it waits, since
// the server the browser talks to lives in this thread.
class WebDriver {
public:
    explicit WebDriver(quint16 port) : m_base(QStringLiteral("http://127.0.0.1:%1").arg(port))
    {
        m_network.setProxy(QNetworkProxy::NoProxy);
    }

    QJsonValue call(const QByteArray &verb, const QString &path, const QJsonObject &body = {}, int timeout_ms = 20000)
    {
        QNetworkRequest request(QUrl(m_base + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        QNetworkReply *reply = verb == "GET" ? m_network.get(request)
                                             : m_network.sendCustomRequest(request, verb, QJsonDocument(body).toJson());
        const QDeadlineTimer deadline(timeout_ms);
        while (!reply->isFinished() && !deadline.hasExpired())
            QTest::qWait(5);
        const QByteArray answer = reply->isFinished() ? reply->readAll() : QByteArray();
        m_lastOk = reply->isFinished() && reply->error() == QNetworkReply::NoError;
        reply->abort();
        reply->deleteLater();
        return QJsonDocument::fromJson(answer).object().value(QStringLiteral("value"));
    }
    bool ok() const { return m_lastOk; }

    bool start(const QStringList &arguments)
    {
        const QJsonObject options {{QStringLiteral("binary"), QStringLiteral("/usr/bin/chromium")},
                                   {QStringLiteral("args"), QJsonArray::fromStringList(arguments)}};
        const QJsonObject capabilities {
            {QStringLiteral("alwaysMatch"),
             QJsonObject {{QStringLiteral("browserName"), QStringLiteral("chrome")},
                          {QStringLiteral("goog:chromeOptions"), options}}}};
        const QJsonValue value = call("POST", QStringLiteral("/session"), {{QStringLiteral("capabilities"), capabilities}}, 60000);
        m_session = value[QLatin1String("sessionId")].toString();
        return !m_session.isEmpty();
    }
    void quit()
    {
        if (!m_session.isEmpty())
            call("DELETE", QStringLiteral("/session/%1").arg(m_session));
        m_session.clear();
    }

    void open(const QString &url) { call("POST", here(QStringLiteral("/url")), {{QStringLiteral("url"), url}}); }
    QString find(const QString &css)
    {
        const QJsonValue value = call("POST", here(QStringLiteral("/element")),
                                      {{QStringLiteral("using"), QStringLiteral("css selector")}, {QStringLiteral("value"), css}});
        return value[kElement].toString();
    }
    // Waits until the element is there.
    QString waitFor(const QString &css, int timeout_ms = 10000)
    {
        const QDeadlineTimer deadline(timeout_ms);
        QString id;
        while ((id = find(css)).isEmpty() && !deadline.hasExpired())
            QTest::qWait(20);
        return id;
    }
    bool click(const QString &css)
    {
        const QString id = waitFor(css);
        call("POST", here(QStringLiteral("/element/%1/click").arg(id)));
        return !id.isEmpty() && ok();
    }
    QString attribute(const QString &css, const QString &name)
    {
        const QString id = find(css);
        return call("GET", here(QStringLiteral("/element/%1/attribute/%2").arg(id, name))).toString();
    }
    // Runs `script` in the page (a function body) and returns what it returns.
    QJsonValue execute(const QString &script)
    {
        return call("POST", here(QStringLiteral("/execute/sync")),
                    {{QStringLiteral("script"), script}, {QStringLiteral("args"), QJsonArray()}});
    }
    QByteArray screenshot() { return QByteArray::fromBase64(call("GET", here(QStringLiteral("/screenshot"))).toString().toLatin1()); }

private:
    QString here(const QString &path) const { return QStringLiteral("/session/%1%2").arg(m_session, path); }

    QString m_base;
    QString m_session;
    QNetworkAccessManager m_network;
    bool m_lastOk = false;
};

QStringList browser_arguments(const QString &profile)
{
    QStringList arguments {QStringLiteral("--headless=new"),
                           QStringLiteral("--disable-gpu"),
                           QStringLiteral("--window-size=430,1100"),
                           QStringLiteral("--user-data-dir=") + profile,
                           QStringLiteral("--no-first-run"),
                           QStringLiteral("--no-default-browser-check"),
                           QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--disable-component-update"),
                           QStringLiteral("--disable-sync"),
                           QStringLiteral("--disable-default-apps"),
                           QStringLiteral("--disable-extensions"),
                           QStringLiteral("--disable-domain-reliability"),
                           QStringLiteral("--disable-client-side-phishing-detection"),
                           QStringLiteral("--no-pings"),
                           QStringLiteral("--metrics-recording-only"),
                           QStringLiteral("--disable-features=Translate,OptimizationHints,MediaRouter,AutofillServerCommunication"),
                           // Anything not on loopback goes to a proxy that is not there
                           // (loopback itself always bypasses a proxy).
                           QStringLiteral("--proxy-server=127.0.0.1:9")};
    if (::geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox"); // chromium refuses to run as root with its sandbox
    return arguments;
}

// chromedriver with a headless chromium on a fresh profile; both end with it,
// also when a check fails.
class Chromium {
public:
    Chromium() : m_port(free_port()), m_browser(m_port) { m_driver.setProcessChannelMode(QProcess::MergedChannels); }
    ~Chromium()
    {
        m_browser.quit();
        m_driver.terminate();
        m_driver.waitForFinished(5000);
    }

    // False with problem() saying why.
    bool start()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("chromedriver")).isEmpty() || !QFile::exists(QStringLiteral("/usr/bin/chromium"))) {
            m_problem = QStringLiteral("chromium and chromium-driver are not installed (tools/install-deps installs them)");
            return false;
        }
        m_driver.start(QStringLiteral("chromedriver"), {QStringLiteral("--port=%1").arg(m_port)});
        if (!m_driver.waitForStarted()) {
            m_problem = QStringLiteral("chromedriver did not start");
            return false;
        }
        const QDeadlineTimer ready(10000);
        while (!(m_browser.call("GET", QStringLiteral("/status"), {}, 1000)[QLatin1String("ready")].toBool()) && !ready.hasExpired())
            QTest::qWait(50);
        if (!m_browser.start(browser_arguments(m_profile.path()))) {
            m_problem = QString::fromLocal8Bit(m_driver.readAll());
            return false;
        }
        return true;
    }
    QString problem() const { return m_problem; }
    WebDriver &browser() { return m_browser; }

private:
    QTemporaryDir m_profile;
    QProcess m_driver;
    quint16 m_port;
    WebDriver m_browser;
    QString m_problem;
};

} // namespace

class TestRemoteBrowser : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chooseStartWatchStop()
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
        QTRY_VERIFY_WITH_TIMEOUT(pressed && !form->session().state().running, 30000);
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
            pressed = true;
            QTest::qWait(200);
            browser.click(QStringLiteral("[data-action=\"stop\"]"));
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
        remote::Controls controls(session);
        remote::HttpRemote server(controls, QByteArray());
        QString error;
        QVERIFY2(server.listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));

        const QJsonObject catalogue = remote::catalogue_json();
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
        browser.open(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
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
