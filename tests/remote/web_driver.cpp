/*
 * Drives a headless chromium through chromedriver's HTTP interface on 127.0.0.1. Chromium picks a
 * port, launches chromedriver on it, polls until it reports ready and then has WebDriver open a
 * session with the browser's arguments. From there each page operation becomes one request through
 * call(), with here() putting the session id into the path. call() blocks its caller but keeps
 * events running, and leaves the outcome in m_lastOk, so ok() speaks only of the latest request. A
 * session must be started before the page operations and ended before chromedriver is stopped.
 */
#include "tests/remote/web_driver.hpp"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTest>

#include <unistd.h>

namespace test_support {
namespace {

const QString kElement = QStringLiteral("element-6066-11e4-a52e-4f735466cecf"); // the W3C element key

// Port 0 lets the system choose an unused port; the probe gives it up when it goes out of scope on
// return, so that chromedriver can bind it.
quint16 free_port()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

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

} // namespace

WebDriver::WebDriver(quint16 port) : m_base(QStringLiteral("http://127.0.0.1:%1").arg(port))
{
    // Requests to chromedriver go straight to loopback, whatever proxy the application or system
    // has set.
    m_network.setProxy(QNetworkProxy::NoProxy);
}

// Returns the "value" member of the JSON answer. A timeout or an answer that is not a JSON object
// gives an undefined value, which converts to an empty string or false in the callers. An HTTP
// error status clears ok(), yet its body is still parsed, so the value may then describe the
// error. GET sends no body.
QJsonValue WebDriver::call(const QByteArray &verb, const QString &path, const QJsonObject &body, int timeout_ms)
{
    QNetworkRequest request(QUrl(m_base + path));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = verb == "GET" ? m_network.get(request)
                                         : m_network.sendCustomRequest(request, verb, QJsonDocument(body).toJson());
    const QDeadlineTimer deadline(timeout_ms);
    while (!reply->isFinished() && !deadline.hasExpired())
        QTest::qWait(5);
    const QByteArray answer = reply->isFinished() ? reply->readAll() : QByteArray();
    // Taken before abort(), which would finish a timed-out reply and so hide that it never
    // completed.
    m_lastOk = reply->isFinished() && reply->error() == QNetworkReply::NoError;
    reply->abort();
    reply->deleteLater();
    return QJsonDocument::fromJson(answer).object().value(QStringLiteral("value"));
}

bool WebDriver::start(const QStringList &arguments, const QJsonObject &preferences)
{
    QJsonObject options {{QStringLiteral("binary"), QStringLiteral("/usr/bin/chromium")},
                         {QStringLiteral("args"), QJsonArray::fromStringList(arguments)}};
    if (!preferences.isEmpty())
        options.insert(QStringLiteral("prefs"), preferences);
    const QJsonObject capabilities {
        {QStringLiteral("alwaysMatch"),
         QJsonObject {{QStringLiteral("browserName"), QStringLiteral("chrome")},
                      {QStringLiteral("goog:chromeOptions"), options}}}};
    // Launching the browser is part of this request, hence a longer limit than the default 20
    // seconds. A refused session has no sessionId, so m_session stays empty and start() returns
    // false.
    const QJsonValue value = call("POST", QStringLiteral("/session"), {{QStringLiteral("capabilities"), capabilities}}, 60000);
    m_session = value[QLatin1String("sessionId")].toString();
    return !m_session.isEmpty();
}

void WebDriver::quit()
{
    if (!m_session.isEmpty())
        call("DELETE", QStringLiteral("/session/%1").arg(m_session));
    // With the id gone, a second quit() sends nothing.
    m_session.clear();
}

void WebDriver::open(const QString &url)
{
    call("POST", here(QStringLiteral("/url")), {{QStringLiteral("url"), url}});
}

// Looks once. With no match the answer holds no element key, so the id comes back empty.
QString WebDriver::find(const QString &css)
{
    const QJsonValue value = call("POST", here(QStringLiteral("/element")),
                                  {{QStringLiteral("using"), QStringLiteral("css selector")}, {QStringLiteral("value"), css}});
    return value[kElement].toString();
}

QString WebDriver::waitFor(const QString &css, int timeout_ms)
{
    const QDeadlineTimer deadline(timeout_ms);
    QString id;
    // The lookup comes before the deadline check, so even a timeout of 0 looks once.
    while ((id = find(css)).isEmpty() && !deadline.hasExpired())
        QTest::qWait(20);
    return id;
}

bool WebDriver::click(const QString &css)
{
    const QString id = waitFor(css);
    call("POST", here(QStringLiteral("/element/%1/click").arg(id)));
    // ok() here refers to the click request, the last one made.
    return !id.isEmpty() && ok();
}

// Does not wait for the element, unlike click(). An attribute that is not set answers null, which
// reads as an empty string just like an empty attribute.
QString WebDriver::attribute(const QString &css, const QString &name)
{
    const QString id = find(css);
    return call("GET", here(QStringLiteral("/element/%1/attribute/%2").arg(id, name))).toString();
}

QJsonValue WebDriver::execute(const QString &script)
{
    return call("POST", here(QStringLiteral("/execute/sync")),
                {{QStringLiteral("script"), script}, {QStringLiteral("args"), QJsonArray()}});
}

// The image arrives as base64 text; a failed request has no such text and gives an empty array.
QByteArray WebDriver::screenshot()
{
    return QByteArray::fromBase64(call("GET", here(QStringLiteral("/screenshot"))).toString().toLatin1());
}

QJsonValue WebDriver::devTools(const QString &command, const QJsonObject &parameters)
{
    return call("POST", here(QStringLiteral("/goog/cdp/execute")),
                {{QStringLiteral("cmd"), command}, {QStringLiteral("params"), parameters}});
}

QString WebDriver::here(const QString &path) const
{
    // Session "abc" and "/url" give "/session/abc/url". Both values go in by one arg() call, so a
    // percent sign followed by a digit in the path is not taken for a placeholder.
    return QStringLiteral("/session/%1%2").arg(m_session, path);
}

// m_port is declared before m_browser, so it is already set when the client is built from it.
Chromium::Chromium(const QJsonObject &preferences) : m_port(free_port()), m_browser(m_port), m_preferences(preferences)
{
    m_driver.setProcessChannelMode(QProcess::MergedChannels);
}

Chromium::~Chromium()
{
    // The session is ended while chromedriver still runs to close the browser. The profile
    // directory is the first member and so is removed last, after the process object.
    m_browser.quit();
    m_driver.terminate();
    m_driver.waitForFinished(5000);
}

bool Chromium::start()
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
    // Until chromedriver listens, the request fails and reads as not ready. After 10 seconds the
    // loop gives up and the session request below decides the result.
    while (!(m_browser.call("GET", QStringLiteral("/status"), {}, 1000)[QLatin1String("ready")].toBool()) && !ready.hasExpired())
        QTest::qWait(50);
    if (!m_browser.start(browser_arguments(m_profile.path()), m_preferences)) {
        // The merged channels make this chromedriver's whole output so far, errors included.
        m_problem = QString::fromLocal8Bit(m_driver.readAll());
        return false;
    }
    return true;
}

} // namespace test_support
