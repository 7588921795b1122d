#pragma once
// A session served as the program serves it with --remote, on 127.0.0.1 and a
// port of the system's choosing, without a token: for the tests that drive the
// panel through the API or the web page.

#include "remote/controls.hpp"
#include "remote/http_remote.hpp"

#include <QByteArray>
#include <QHostAddress>
#include <QString>

namespace test_remote {

class ServedSession {
public:
    explicit ServedSession(session::Session &session) : m_controls(session), m_http(m_controls, QByteArray())
    {
        m_http.listenOn(QHostAddress::LocalHost, 0, m_problem);
    }
    // Why it does not listen; empty when it does.
    const QString &problem() const { return m_problem; }
    quint16 port() const { return m_http.port(); }
    QString url(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
    }

private:
    remote::Controls m_controls;
    remote::HttpRemote m_http;
    QString m_problem;
};

} // namespace test_remote
