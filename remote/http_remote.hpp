#pragma once
// The HTTP and WebSocket server of the remote. Each connection reads its
// bytes itself: the request guard (remote/request_guard) finds where each
// head ends and reads it, the API (remote/http_api) answers from what the
// guard read, and an upgrade to /api/events becomes an event stream that
// gets the state on every change (remote/websocket_frames). The streams live
// on a thread of their own, so that a hundred of them cost the main thread,
// where a run's reply waits serve events, nothing between changes. What a client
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
#include <QThread>
#include <QTimer>

#include <atomic>

namespace remote {

class ClientConnection;
class StreamConnection;

// The event streams, on the streams' thread.
class StreamHub : public QObject {
public:
    StreamHub(const HttpLimits &limits, std::atomic<int> &count);
    ~StreamHub() override;

    // Takes over a connection whose upgrade was let through: `opening` goes
    // first, `leftover` is what the client sent after its head.
    void adopt(qintptr descriptor, const QByteArray &leftover, const QByteArray &opening);
    // A frame to every stream.
    void send(const QByteArray &frame);

private:
    friend class StreamConnection;
    void forget(StreamConnection *stream);

    const HttpLimits m_limits;
    std::atomic<int> &m_count;
    QTimer *m_pings;
    QList<StreamConnection *> m_streams;
};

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
    int streams() const { return m_streamCount; }

private:
    friend class ClientConnection;

    void takeConnections();
    void forget(ClientConnection *connection);
    void handOver(int descriptor, const QByteArray &leftover, const QByteArray &opening);
    void publish(const QJsonObject &state);

    Controls &m_controls;
    QByteArray m_token;
    HttpLimits m_limits;
    AllowedHosts m_hosts;
    QTcpServer m_server;
    QList<ClientConnection *> m_plain;    // in the order they came
    QList<ClientConnection *> m_overflow; // beyond the limits: one STOP or an upgrade each, nothing else
    std::atomic<int> m_streamCount = 0;   // handed over and not yet closed
    QThread m_streamThread;
    StreamHub *m_hub;
};

} // namespace remote
