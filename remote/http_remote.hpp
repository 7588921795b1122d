#pragma once
// The HTTP and WebSocket remote: the JSON API, the event stream and the web
// remote page, on Qt HttpServer. Qt HttpServer 6.4 puts no limit on request
// heads or bodies and none on connections or time, so every connection passes
// a guard first (RequestGuard, in the .cpp) that enforces them and answers
// what it refuses.

#include "remote/controls.hpp"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>

#include <memory>

class QWebSocket;

namespace remote {

struct HttpLimits {
    int max_connections = 16;
    int max_websockets = 8;
    int max_head_bytes = 8192;
    int max_body_bytes = 4096;
    int request_ms = 5000; // from a request's first byte to its last
    int idle_ms = 15000;   // a connection with no request going
};

// Accepts connections within the limits and hands them on guarded.
class GuardedTcpServer : public QTcpServer {
    Q_OBJECT
public:
    GuardedTcpServer(const HttpLimits &limits, QByteArray token, QObject *parent = nullptr);
    int connections() const { return m_connections; }

protected:
    void incomingConnection(qintptr handle) override;

private:
    HttpLimits m_limits;
    QByteArray m_token;
    int m_connections = 0;
};

class HttpRemote : public QAbstractHttpServer {
    Q_OBJECT
public:
    // An empty token: no request needs one (loopback only; the caller checks).
    HttpRemote(Controls &controls, QByteArray token, const HttpLimits &limits = {}, QObject *parent = nullptr);
    ~HttpRemote() override;

    // Listens on address:port (0: any free port); false with `error` set.
    bool listenOn(const QHostAddress &address, quint16 port, QString &error);
    quint16 port() const;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void takeWebSockets();
    void sendState();

    Controls &m_controls;
    QByteArray m_token;
    HttpLimits m_limits;
    GuardedTcpServer *m_server = nullptr;
    QList<QWebSocket *> m_websockets;
    QByteArray m_lastState;
};

// Whether an Authorization header carries the token ("Bearer TOKEN").
bool bearer_matches(const QByteArray &authorization, const QByteArray &token);

} // namespace remote
