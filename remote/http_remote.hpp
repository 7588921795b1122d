#pragma once
// The HTTP and WebSocket server of the remote. Each connection reads its
// bytes itself: the request guard (remote/request_guard) finds where each
// head ends and reads it, the API (remote/http_api) answers from what the
// guard read, and an upgrade to /api/events becomes an event stream that
// gets the state on every change (remote/websocket_frames). What a client
// may cost is bounded: the connections at once, in all and from one
// address; the time for a request and between requests; what it sends; and
// what it leaves unread, pongs included. A STOP still gets through when the
// connections are all taken.

#include "remote/controls.hpp"
#include "remote/request_guard.hpp"

#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>

namespace remote {

class ClientConnection;

class HttpRemote : public QObject {
    Q_OBJECT
public:
    // An empty token: no request needs one (loopback only; the caller checks).
    HttpRemote(Controls &controls, QByteArray token, const HttpLimits &limits = {}, QObject *parent = nullptr);
    ~HttpRemote() override;

    // Listens on address:port (0: any free port); false with `error` set.
    // Requests must name this server in Host (and Origin, from a page): on
    // loopback by a loopback name or address, elsewhere by one of `hosts`,
    // or where `hosts` is empty by the listen address (every address of
    // this machine for 0.0.0.0 or ::).
    bool listenOn(const QHostAddress &address, quint16 port, QString &error, const QStringList &hosts = {});
    quint16 port() const;
    const AllowedHosts &allowedHosts() const { return m_hosts; }

    // Plain HTTP connections open now (those beyond the limit, which only a
    // STOP may use, apart) and event streams.
    int connections() const { return int(m_plain.size()); }
    int streams() const { return int(m_streams.size()); }

private:
    friend class ClientConnection;

    void takeConnections();
    void forget(ClientConnection *connection);
    void becameStream(ClientConnection *connection);
    void publish(const QJsonObject &state);
    void pingStreams();

    Controls &m_controls;
    QByteArray m_token;
    HttpLimits m_limits;
    AllowedHosts m_hosts;
    QTcpServer m_server;
    QTimer m_pings;
    QList<ClientConnection *> m_plain;    // in the order they came
    QList<ClientConnection *> m_overflow; // beyond the limits: one STOP each, nothing else
    QList<ClientConnection *> m_streams;
};

} // namespace remote
