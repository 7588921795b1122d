#pragma once
// A real browser for the web remote's tests: Debian's chromium, headless,
// driven by chromedriver over WebDriver. The browser may reach 127.0.0.1
// only: everything else goes to a dead proxy.

#include <QJsonObject>
#include <QJsonValue>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace test_support {

// A WebDriver client; it keeps the event loop running while it waits, since
// the server the browser talks to lives in the test's thread.
class WebDriver {
public:
    explicit WebDriver(quint16 port);

    QJsonValue call(const QByteArray &verb, const QString &path, const QJsonObject &body = {}, int timeout_ms = 20000);
    bool ok() const { return m_lastOk; }

    // A session of chromium with these arguments and preferences.
    bool start(const QStringList &arguments, const QJsonObject &preferences = {});
    void quit();

    void open(const QString &url);
    QString find(const QString &css);
    // Waits until the element is there.
    QString waitFor(const QString &css, int timeout_ms = 10000);
    bool click(const QString &css);
    QString attribute(const QString &css, const QString &name);
    // Runs `script` in the page (a function body) and returns what it returns.
    QJsonValue execute(const QString &script);
    QByteArray screenshot();
    // A command of the Chrome DevTools protocol ("Accessibility.getFullAXTree").
    QJsonValue devTools(const QString &command, const QJsonObject &parameters = {});

private:
    QString here(const QString &path) const;

    QString m_base;
    QString m_session;
    QNetworkAccessManager m_network;
    bool m_lastOk = false;
};

// chromedriver with a headless chromium on a fresh profile; both end with it,
// also when a check fails.
class Chromium {
public:
    // `preferences`: chromium's own, e.g. {"intl.accept_languages": "fr"}.
    explicit Chromium(const QJsonObject &preferences = {});
    ~Chromium();

    // False with problem() saying why.
    bool start();
    QString problem() const { return m_problem; }
    WebDriver &browser() { return m_browser; }

private:
    QTemporaryDir m_profile;
    QProcess m_driver;
    quint16 m_port;
    WebDriver m_browser;
    QJsonObject m_preferences;
    QString m_problem;
};

} // namespace test_support
