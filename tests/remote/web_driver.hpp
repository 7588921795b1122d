#pragma once
// The web remote's browser for tests: Debian's chromium, headless on a fresh
// profile, driven by chromedriver over WebDriver. It may reach 127.0.0.1
// only: everything else goes to a dead proxy.

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace test_remote {

inline const QString kElement = QStringLiteral("element-6066-11e4-a52e-4f735466cecf"); // the W3C element key

inline quint16 free_port()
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

inline QStringList browser_arguments(const QString &profile)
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

} // namespace test_remote
