#include "remote/http_remote.hpp"

#include "remote/http_api.hpp"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <functional>

namespace remote {
namespace {

QByteArray reason_of(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 426: return "Upgrade Required";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// Stands in front of Qt HttpServer on one connection: sees each request head
// and the length of its body before the server reads them, and refuses (with
// an answer, then closes) a head over the limit, a head the request guard
// refuses and a request that comes too slowly. Closes connections left idle.
// Bytes are only peeked at: the server reads them.
class ConnectionGuard : public QObject {
public:
    ConnectionGuard(QTcpSocket *socket, const HttpLimits &limits, const QByteArray &token, std::function<void()> gone)
        : QObject(socket), m_socket(socket), m_limits(limits), m_token(token), m_gone(std::move(gone))
    {
        m_requestTimer.setSingleShot(true);
        m_idleTimer.setSingleShot(true);
        connect(&m_requestTimer, &QTimer::timeout, this,
                [this] { refuse(error_reply(408, QStringLiteral("the request came too slowly"))); });
        connect(&m_idleTimer, &QTimer::timeout, this, [this] { m_socket->disconnectFromHost(); });
        connect(m_socket, &QTcpSocket::readyRead, this, &ConnectionGuard::scan);
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
            if (m_mode == Mode::head && m_head.isEmpty())
                m_idleTimer.start(m_limits.idle_ms);
        });
        m_idleTimer.start(m_limits.idle_ms);
    }
    ~ConnectionGuard() override
    {
        if (m_countedWebSocket)
            --websockets;
        m_gone();
    }

    static int websockets; // upgraded connections alive, of all servers

private:
    enum class Mode { head, body, done };

    void scan()
    {
        if (m_mode == Mode::done)
            return;
        const QByteArray fresh = m_socket->peek(m_socket->bytesAvailable());
        for (qsizetype i = 0; i < fresh.size() && m_mode != Mode::done;) {
            if (m_mode == Mode::body) {
                const qint64 take = std::min<qint64>(m_bodyLeft, fresh.size() - i);
                i += take;
                m_bodyLeft -= take;
                if (m_bodyLeft == 0)
                    finishRequest();
                continue;
            }
            const char c = fresh[i++];
            if (m_head.isEmpty() && (c == '\r' || c == '\n'))
                continue; // blank lines between requests
            if (m_head.isEmpty()) {
                m_idleTimer.stop();
                m_requestTimer.start(m_limits.request_ms);
            }
            m_head.append(c);
            if (m_head.size() > m_limits.max_head_bytes) {
                refuse(error_reply(431, QStringLiteral("the request head is over %1 bytes").arg(m_limits.max_head_bytes)));
                return;
            }
            if (m_head.endsWith("\r\n\r\n") || m_head.endsWith("\n\n"))
                headComplete();
        }
    }

    void headComplete()
    {
        const HeadVerdict verdict = judge_head(m_head, m_limits, m_token, websockets);
        if (verdict.status != 0)
            refuse(error_reply(verdict.status, verdict.error));
        else if (verdict.websocket)
            handOverWebSocket();
        else if (verdict.body_bytes > 0) {
            m_mode = Mode::body;
            m_bodyLeft = verdict.body_bytes;
        } else {
            finishRequest();
        }
    }

    void finishRequest()
    {
        m_mode = Mode::head;
        m_head.clear();
        m_requestTimer.stop();
        // The idle time starts once the answer has gone (bytesWritten).
    }

    // The server takes the socket for the WebSocket; it lives as long as that.
    void handOverWebSocket()
    {
        m_mode = Mode::done;
        m_requestTimer.stop();
        m_idleTimer.stop();
        ++websockets;
        m_countedWebSocket = true;
    }

    void refuse(const Reply &reply)
    {
        m_mode = Mode::done;
        m_requestTimer.stop();
        m_idleTimer.stop();
        // The server must not read this request any more.
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason_of(reply.status) + "\r\n";
        answer += "Content-Type: " + reply.type + "\r\nContent-Length: " + QByteArray::number(reply.body.size())
                  + "\r\nConnection: close\r\n";
        if (reply.status == 401)
            answer += "WWW-Authenticate: Bearer\r\n";
        answer += "\r\n" + reply.body;
        m_socket->write(answer);
        m_socket->disconnectFromHost();
        // A peer that does not read its answer is not waited for.
        QTimer::singleShot(m_limits.request_ms, m_socket, [socket = m_socket] { socket->abort(); });
    }

    QTcpSocket *m_socket;
    HttpLimits m_limits;
    QByteArray m_token;
    std::function<void()> m_gone;
    Mode m_mode = Mode::head;
    QByteArray m_head;
    qint64 m_bodyLeft = 0;
    bool m_countedWebSocket = false;
    QTimer m_requestTimer;
    QTimer m_idleTimer;
};

int ConnectionGuard::websockets = 0;

QString method_name(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    default: return QStringLiteral("OTHER");
    }
}

} // namespace

GuardedTcpServer::GuardedTcpServer(const HttpLimits &limits, QByteArray token, QObject *parent)
    : QTcpServer(parent), m_limits(limits), m_token(std::move(token))
{
}

void GuardedTcpServer::incomingConnection(qintptr handle)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(handle)) {
        delete socket;
        return;
    }
    if (m_connections >= m_limits.max_connections) {
        const QByteArray body = R"({"error":"too many connections"})";
        socket->write("HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(m_limits.request_ms, socket, [socket] { socket->abort(); socket->deleteLater(); });
        return;
    }
    ++m_connections;
    // Connected before the HTTP server's own handlers, so it sees each read
    // first; it lives as long as the socket, WebSocket or not.
    new ConnectionGuard(socket, m_limits, m_token, [self = QPointer<GuardedTcpServer>(this)] {
        if (self)
            --self->m_connections;
    });
    addPendingConnection(socket);
}

HttpRemote::HttpRemote(Controls &controls, QByteArray token, const HttpLimits &limits, QObject *parent)
    : QAbstractHttpServer(parent), m_controls(controls), m_token(std::move(token)), m_limits(limits)
{
    connect(this, &QAbstractHttpServer::newWebSocketConnection, this, &HttpRemote::takeWebSockets);
    connect(&m_controls.session(), &session::Session::changed, this, &HttpRemote::sendState);
}

HttpRemote::~HttpRemote()
{
    for (QWebSocket *socket : std::as_const(m_websockets))
        socket->disconnect(this);
}

bool HttpRemote::listenOn(const QHostAddress &address, quint16 port, QString &error)
{
    m_server = new GuardedTcpServer(m_limits, m_token, this);
    if (!m_server->listen(address, port)) {
        error = QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(m_server->errorString());
        return false;
    }
    bind(m_server);
    return true;
}

quint16 HttpRemote::port() const { return m_server ? m_server->serverPort() : 0; }

bool HttpRemote::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    const QString method = method_name(request.method());
    // The server upgrades it once this returns; the guard has let it through.
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    const Reply reply = answer(m_controls, {method, request.url().path(), request.value("Authorization"), request.body()},
                               m_token, m_limits);

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
    responder.writeHeader("Content-Type", reply.type);
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));
    responder.writeHeader("Cache-Control", "no-store");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    if (reply.type.startsWith("text/html"))
        responder.writeHeader("Content-Security-Policy",
                              "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                              "script-src 'unsafe-inline'; connect-src 'self' ws: wss:");
    if (!reply.allow.isEmpty())
        responder.writeHeader("Allow", reply.allow);
    if (reply.status == 401)
        responder.writeHeader("WWW-Authenticate", "Bearer");
    responder.writeBody(reply.body);
    return true;
}

void HttpRemote::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

void HttpRemote::takeWebSockets()
{
    while (hasPendingWebSocketConnections()) {
        QWebSocket *socket = nextPendingWebSocketConnection().release();
        if (!socket)
            continue;
        socket->setParent(this);
        socket->setMaxAllowedIncomingFrameSize(quint64(m_limits.max_body_bytes));
        socket->setMaxAllowedIncomingMessageSize(quint64(m_limits.max_body_bytes));
        m_websockets.append(socket);
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            m_websockets.removeAll(socket);
            socket->deleteLater();
        });
        socket->sendTextMessage(QString::fromUtf8(QJsonDocument(state_json(m_controls.session().state())).toJson(QJsonDocument::Compact)));
    }
}

void HttpRemote::sendState()
{
    const QByteArray state = QJsonDocument(state_json(m_controls.session().state())).toJson(QJsonDocument::Compact);
    if (state == m_lastState)
        return;
    m_lastState = state;
    const QString text = QString::fromUtf8(state);
    for (QWebSocket *socket : std::as_const(m_websockets))
        socket->sendTextMessage(text);
}

} // namespace remote
