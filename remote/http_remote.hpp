#pragma once
// The HTTP and WebSocket server of the remote, on Qt HttpServer: it counts
// the connections, passes every request head through the request guard
// (remote/request_guard) before Qt HttpServer reads it, answers requests
// through the API's routes (remote/http_api) and sends the state to every
// event stream on each change.

#include "remote/controls.hpp"
#include "remote/request_guard.hpp"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>

#include <memory>

class QWebSocket;

namespace remote {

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

} // namespace remote
