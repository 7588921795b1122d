#include "remote/http_remote.hpp"

#include "assets/pictures.hpp"

#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QWebSocket>

#include <functional>
#include <optional>

namespace remote {
namespace {

constexpr int kMotions = 22;
const QByteArray kJson = QByteArrayLiteral("application/json");

struct Reply {
    int status = 200;
    QByteArray body;
    QByteArray type = kJson;
    QByteArray allow; // for 405
};

Reply json_reply(int status, const QJsonObject &object)
{
    return {status, QJsonDocument(object).toJson(QJsonDocument::Compact), kJson, {}};
}

Reply error_reply(int status, const QString &message)
{
    return json_reply(status, {{QStringLiteral("error"), message}});
}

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

// The token from "Authorization: Bearer TOKEN", or from ?token= where a
// browser cannot set the header (the page's WebSocket).
bool authorized(const QByteArray &token, const QByteArray &authorization, const QString &query_token)
{
    if (token.isEmpty())
        return true;
    return bearer_matches(authorization, token) || same_secret(query_token.toUtf8(), token);
}

// A page of another site in the operator's browser must not drive the unit:
// a request that names an origin must come from the page this server gives.
bool same_origin(const QByteArray &origin, const QByteArray &host)
{
    if (origin.isEmpty())
        return true; // not from a browser page (curl, Companion)
    const QUrl url(QString::fromLatin1(origin));
    const QString authority = url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
    return (url.scheme() == QLatin1String("http")) && authority.compare(QString::fromLatin1(host), Qt::CaseInsensitive) == 0;
}

bool is_token_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || QByteArrayLiteral("!#$%&'*+-.^_`|~").contains(c);
}

bool is_token(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!is_token_char(c))
            return false;
    return true;
}

// The parts of a request head the guard looks at.
struct Head {
    QByteArray method;
    QByteArray target;
    qint64 content_length = 0;
    bool chunked = false;
    bool websocket = false;
    QByteArray authorization;
    QByteArray origin;
    QByteArray host;
};

// Checks a complete head (without its blank line); the refusal, if any.
std::optional<Reply> read_head(const QByteArray &text, const HttpLimits &limits, Head &head)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const QList<QByteArray> request_line = lines.value(0).split(' ');
    if (request_line.size() != 3 || !is_token(request_line[0]) || !request_line[1].startsWith('/')
        || (request_line[2] != "HTTP/1.1" && request_line[2] != "HTTP/1.0"))
        return error_reply(400, QStringLiteral("malformed request line; expected METHOD /path HTTP/1.1"));
    for (char c : request_line[1])
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return error_reply(400, QStringLiteral("malformed request target"));
    head.method = request_line[0];
    head.target = request_line[1];
    bool has_length = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !is_token(line.left(colon)))
            return error_reply(400, QStringLiteral("malformed header line %1").arg(i + 1));
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = !value.isEmpty();
            for (char c : value)
                ok = ok && c >= '0' && c <= '9';
            const qint64 length = ok && value.size() <= 12 ? value.toLongLong() : -1;
            if (length < 0 || (has_length && length != head.content_length))
                return error_reply(400, QStringLiteral("malformed Content-Length"));
            if (length > limits.max_body_bytes)
                return error_reply(413, QStringLiteral("the body is over %1 bytes").arg(limits.max_body_bytes));
            head.content_length = length;
            has_length = true;
        } else if (name == "transfer-encoding") {
            head.chunked = true;
        } else if (name == "upgrade") {
            head.websocket = value.compare("websocket", Qt::CaseInsensitive) == 0;
        } else if (name == "authorization") {
            head.authorization = value;
        } else if (name == "origin") {
            head.origin = value;
        } else if (name == "host") {
            head.host = value;
        }
    }
    if (head.chunked)
        return error_reply(411, QStringLiteral("send the body with a Content-Length, not chunked"));
    return std::nullopt;
}

// Stands in front of Qt HttpServer on one connection: sees each request head
// and the length of its body before the server reads them, and refuses (with
// an answer, then closes) what is malformed or over the limits, a request
// that comes too slowly, and a WebSocket upgrade that is not allowed. Closes
// connections left idle. Bytes are only peeked at: the server reads them.
class RequestGuard : public QObject {
public:
    RequestGuard(QTcpSocket *socket, const HttpLimits &limits, const QByteArray &token, std::function<void()> gone)
        : QObject(socket), m_socket(socket), m_limits(limits), m_token(token), m_gone(std::move(gone))
    {
        m_requestTimer.setSingleShot(true);
        m_idleTimer.setSingleShot(true);
        connect(&m_requestTimer, &QTimer::timeout, this,
                [this] { refuse(error_reply(408, QStringLiteral("the request came too slowly"))); });
        connect(&m_idleTimer, &QTimer::timeout, this, [this] { m_socket->disconnectFromHost(); });
        connect(m_socket, &QTcpSocket::readyRead, this, &RequestGuard::scan);
        connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
            if (m_mode == Mode::head && m_head.isEmpty())
                m_idleTimer.start(m_limits.idle_ms);
        });
        m_idleTimer.start(m_limits.idle_ms);
    }
    ~RequestGuard() override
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
        Head head;
        if (const auto refusal = read_head(m_head.trimmed(), m_limits, head)) {
            refuse(*refusal);
            return;
        }
        if (!same_origin(head.origin, head.host)) {
            refuse(error_reply(403, QStringLiteral("requests from other sites' pages are refused")));
            return;
        }
        if (head.websocket) {
            const QUrl url(QString::fromLatin1(head.target));
            if (url.path() != QLatin1String("/api/events"))
                refuse(error_reply(404, QStringLiteral("no WebSocket at %1; use /api/events").arg(url.path())));
            else if (head.method != "GET")
                refuse(error_reply(400, QStringLiteral("a WebSocket upgrade is a GET")));
            else if (!authorized(m_token, head.authorization, QUrlQuery(url).queryItemValue(QStringLiteral("token"))))
                refuse(error_reply(401, QStringLiteral("a token is needed")));
            else if (websockets >= m_limits.max_websockets)
                refuse(error_reply(503, QStringLiteral("too many event streams open")));
            else
                handOverWebSocket();
            return;
        }
        if (head.content_length > 0) {
            m_mode = Mode::body;
            m_bodyLeft = head.content_length;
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

int RequestGuard::websockets = 0;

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

// A decimal number of at most three digits, nothing else.
std::optional<int> small_number(const QString &text)
{
    if (text.isEmpty() || text.size() > 3)
        return std::nullopt;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return text.toInt();
}

// The files of the web remote: the page and the motion pictures, nothing else.
QString resource_for(const QString &path)
{
    if (path == QLatin1String("/"))
        return QStringLiteral(":/remote/index.html");
    for (int n = 1; n <= kMotions; ++n) {
        const QString picture = assets::motion_picture(n);
        if (!picture.isEmpty() && path == picture.mid(1))
            return picture;
    }
    return {};
}

Reply file_reply(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return error_reply(404, QStringLiteral("not found"));
    const QByteArray type = resource.endsWith(QLatin1String(".svg")) ? "image/svg+xml" : "text/html; charset=utf-8";
    return {200, file.readAll(), type, {}};
}

Reply outcome_reply(const Outcome &outcome, const session::State &state)
{
    if (!outcome.error.isEmpty())
        return error_reply(outcome.status, outcome.error);
    return json_reply(outcome.status, state_json(state));
}

// The API: which request does what. `path` is split at '/', after "/api".
Reply api_reply(Controls &controls, const QString &method, const QStringList &parts, const QByteArray &body)
{
    const auto wrong_method = [](const char *allow) {
        Reply reply = error_reply(405, QStringLiteral("use %1 here").arg(QLatin1String(allow)));
        reply.allow = allow;
        return reply;
    };
    const QString first = parts.value(0);
    if (first == QLatin1String("state") && parts.size() == 1)
        return method == QLatin1String("GET") ? json_reply(200, state_json(controls.session().state())) : wrong_method("GET");
    if (first == QLatin1String("events") && parts.size() == 1)
        return method == QLatin1String("GET") ? error_reply(426, QStringLiteral("/api/events is a WebSocket; send an upgrade"))
                                              : wrong_method("GET");

    std::optional<Command> command;
    bool bad_value = false;
    if (parts.size() == 1 && first == QLatin1String("standby"))
        command = Command {.action = Action::standby};
    else if (parts.size() == 1 && first == QLatin1String("start"))
        command = Command {.action = Action::start};
    else if (parts.size() == 1 && first == QLatin1String("stop"))
        command = Command {.action = Action::stop};
    else if (parts.size() == 2 && first == QLatin1String("motion")) {
        const auto n = small_number(parts[1]);
        bad_value = !n;
        command = Command {.action = Action::motion, .number = n.value_or(0)};
    } else if (parts.size() == 3 && first == QLatin1String("line")
               && (parts[1] == QLatin1String("a") || parts[1] == QLatin1String("b"))) {
        const auto n = small_number(parts[2]);
        bad_value = !n;
        command = Command {.action = Action::line,
                           .row = parts[1] == QLatin1String("a") ? session::Row::a : session::Row::b,
                           .number = n.value_or(0)};
    } else if (parts.size() == 3 && first == QLatin1String("scroll") && scroll_named(parts[1])) {
        const auto n = small_number(parts[2]);
        bad_value = !n;
        command = Command {.action = Action::scroll, .number = n.value_or(0), .scroll = *scroll_named(parts[1])};
    }
    if (!command)
        return error_reply(404, QStringLiteral("no such request; see GET /api/state and the README"));
    if (method != QLatin1String("POST"))
        return wrong_method("POST");
    if (bad_value)
        return error_reply(400, QStringLiteral("'%1' is not a number").arg(parts.last()));
    if (!body.trimmed().isEmpty()) {
        QJsonParseError error {};
        QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            return error_reply(400, QStringLiteral("the body is not JSON: %1").arg(error.errorString()));
    }
    return outcome_reply(controls.perform(*command), controls.session().state());
}

} // namespace

bool bearer_matches(const QByteArray &authorization, const QByteArray &token)
{
    static const QByteArray prefix = QByteArrayLiteral("bearer ");
    if (authorization.size() < prefix.size() || authorization.left(prefix.size()).toLower() != prefix)
        return false;
    return same_secret(authorization.mid(prefix.size()).trimmed(), token);
}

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
    new RequestGuard(socket, m_limits, m_token, [self = QPointer<GuardedTcpServer>(this)] {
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
    const QString path = request.url().path();
    // The server upgrades it once this returns; the guard has let it through.
    if (request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
        return true;
    Reply reply;
    if (request.body().size() > m_limits.max_body_bytes) {
        reply = error_reply(413, QStringLiteral("the body is over %1 bytes").arg(m_limits.max_body_bytes));
    } else if (path.startsWith(QLatin1String("/api/"))) {
        if (!authorized(m_token, request.value("Authorization"), {}))
            reply = error_reply(401, QStringLiteral("a token is needed: Authorization: Bearer TOKEN"));
        else
            reply = api_reply(m_controls, method, path.mid(5).split(QLatin1Char('/')), request.body());
    } else if (const QString resource = resource_for(path); !resource.isEmpty()) {
        if (method == QLatin1String("GET"))
            reply = file_reply(resource);
        else {
            reply = error_reply(405, QStringLiteral("use GET here"));
            reply.allow = "GET";
        }
    } else {
        reply = error_reply(404, QStringLiteral("not found"));
    }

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
