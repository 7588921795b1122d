/*
 * Accepts clients on the main thread, reads and answers their requests there, and passes upgraded
 * connections to a second thread that sends them the state. A ClientConnection loops from head to
 * body to answer() and takes up the next request only when finish() has written the reply. An
 * upgrade duplicates the socket's descriptor, ends the ClientConnection and queues the copy to
 * StreamHub, which builds a StreamConnection around it. The threads share the atomic stream count,
 * raised in handOver() and lowered on the streams' thread; frames cross as queued calls. Both
 * connection classes delete themselves later, through gone(), because a socket may report its end
 * while their own methods are still running.
 */
#include "remote/http_remote.hpp"

#include "remote/http_api.hpp"
#include "remote/websocket_frames.hpp"

#include <QJsonDocument>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpSocket>

#include <unistd.h>

#include <algorithm>

namespace remote {
namespace {

// 101 has no entry because upgrade() writes that status line itself. A status missing here still
// gets a valid line, with "Error" as its phrase.
QByteArray reason_of(int status)
{
    switch (status) {
    case 200: return "OK";
    case 202: return "Accepted";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 426: return "Upgrade Required";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// Builds the whole answer as one block. Content-Length comes from the body itself, since on a kept
// connection it is the only thing that tells the client where this answer ends and the next
// begins.
QByteArray response(const Reply &reply, bool keep_alive)
{
    QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reason_of(reply.status) + "\r\n";
    text += "Content-Type: " + reply.type + "\r\nContent-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    text += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\n";
    // The policy starts from nothing allowed, then admits inline script and style, images from
    // this server, and connections to it or to a WebSocket. A page that loads anything else, such
    // as a script file, needs the policy widened here.
    if (reply.type.startsWith("text/html"))
        text += "Content-Security-Policy: default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; "
                "script-src 'unsafe-inline'; connect-src 'self' ws: wss:\r\n";
    if (!reply.allow.isEmpty())
        text += "Allow: " + reply.allow + "\r\n";
    // The same path can answer in several languages, so Vary tells caches that the request's
    // Accept-Language matters.
    if (!reply.language.isEmpty())
        text += "Content-Language: " + reply.language + "\r\nVary: Accept-Language\r\n";
    if (reply.status == 401)
        text += "WWW-Authenticate: Bearer\r\n";
    if (!keep_alive)
        text += "Connection: close\r\n";
    return text + "\r\n" + reply.body;
}

// How a listen address is named in Host: IPv6 in brackets, without a scope.
QString host_name(const QHostAddress &address)
{
    // The scope is cleared on a copy, and only an IPv6 address gets the brackets that keep its
    // colons apart from the one before a port.
    QHostAddress plain = address;
    plain.setScopeId({});
    return plain.protocol() == QAbstractSocket::IPv6Protocol ? QStringLiteral("[%1]").arg(plain.toString())
                                                              : plain.toString();
}

// Gathers the names a request may use for this server. The first rule that applies wins: loopback
// ignores the configured names, configured names replace the addresses, and only without them does
// the listen address count.
AllowedHosts hosts_for(const QHostAddress &address, quint16 port, const QStringList &configured)
{
    AllowedHosts hosts {.loopback = address.isLoopback(), .names = {}, .port = port};
    if (hosts.loopback)
        return hosts;
    for (const QString &name : configured) {
        QHostAddress literal;
        // A configured address is parsed and written out again, so different spellings of it end
        // up the same; any other name is trimmed and lowercased, so " Panel.Local" becomes
        // "panel.local".
        hosts.names << (literal.setAddress(name) ? host_name(literal) : name.trimmed().toLower());
    }
    if (!configured.isEmpty())
        return hosts;
    // A wildcard address is not one a client can name, so the addresses of the machine's
    // interfaces stand in for it, as they are when listening starts.
    if (address == QHostAddress::Any || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6) {
        for (const QHostAddress &mine : QNetworkInterface::allAddresses())
            hosts.names << host_name(mine);
    } else {
        hosts.names << host_name(address);
    }
    return hosts;
}

} // namespace

// One client's event stream, on the streams' thread: the state on every
// change, pings answered, pongs noted, a close returned; what it sends as
// data is bounded and skipped; what it leaves unread is bounded too.
class StreamConnection : public QObject {
public:
    StreamConnection(StreamHub &hub, QTcpSocket *socket, const QByteArray &leftover)
        : QObject(&hub), m_hub(hub), m_limits(hub.m_limits), m_socket(socket), m_in(leftover)
    {
        // As a child of the stream the socket is deleted with it. Its read buffer is capped at the
        // same size as m_in, so a fast sender is held back by TCP instead of filling memory.
        socket->setParent(this);
        m_socket->setReadBufferSize(capacity());
        m_closing.setSingleShot(true);
        connect(&m_closing, &QTimer::timeout, m_socket, &QTcpSocket::abort);
        connect(m_socket, &QTcpSocket::readyRead, this, &StreamConnection::readFrames);
        connect(m_socket, &QTcpSocket::disconnected, this, &StreamConnection::gone);
    }

    // Queues one frame, or cuts the stream off if too much is already waiting. The limit is tested
    // before the write, so the queue can pass it by the size of one frame.
    void sendFrame(const QByteArray &frame)
    {
        if (m_closed)
            return;
        if (m_socket->bytesToWrite() > m_limits.max_output_bytes) {
            // A client that leaves this much unread is not waited for.
            m_closed = true;
            m_socket->abort();
            return;
        }
        m_socket->write(frame);
    }

    // A ping each time; a stream that has not answered the last one is closed.
    void ping()
    {
        if (m_closed)
            return;
        // With pings at ticks 1 and 2, a stream that has not answered the first by tick 2 gets a
        // close frame instead of a second ping.
        if (m_awaitingPong)
            return closeStream(kCloseGoingAway);
        m_awaitingPong = true;
        sendFrame(server_frame(Opcode::ping, {}));
    }

    // Works through all frames received so far and returns when it needs more bytes; readyRead
    // then calls it again. The position is kept in m_in and m_skip, so a frame may arrive in
    // pieces of any size.
    void readFrames()
    {
        for (;;) {
            if (m_closed)
                return;
            take();
            // Drops what is left of a data frame's payload before looking for the next head. With
            // 1000 bytes to skip and 300 held, 300 go and 700 remain for the next pass.
            if (m_skip > 0) {
                const qsizetype n = qsizetype(std::min<quint64>(m_skip, quint64(m_in.size())));
                m_in.remove(0, n);
                m_skip -= quint64(n);
                if (m_skip > 0) {
                    if (m_socket->bytesAvailable() > 0)
                        continue;
                    return;
                }
            }
            // Without a complete head the loop goes on only if the socket holds more and m_in has
            // room to take it; otherwise it would spin without progress.
            const std::optional<FrameHead> head = read_frame_head(m_in);
            if (!head) {
                if (m_socket->bytesAvailable() > 0 && m_in.size() < capacity())
                    continue;
                return;
            }
            // Checked before the length is used for anything below.
            if (const quint16 fault = frame_fault(*head); fault != 0)
                return closeStream(fault);
            if (head->opcode < 0x8) {
                // Text, binary or their continuation: counted, then skipped.
                const bool continuation = head->opcode == quint8(Opcode::continuation);
                if (continuation != m_inMessage)
                    return closeStream(kCloseProtocolError);
                // Lengths add up over all frames of a message, so splitting it does not get round
                // the limit: with a limit of 100, two frames of 60 make 120 and close the stream.
                // The length counts as soon as the head is read, before the payload arrives.
                m_messageBytes += head->length;
                if (m_messageBytes > quint64(m_limits.max_body_bytes))
                    return closeStream(kCloseTooBig);
                m_inMessage = !head->fin;
                if (head->fin)
                    m_messageBytes = 0;
                // Only the head is removed here; the payload goes at the top of the loop and is
                // never unmasked or stored whole.
                m_in.remove(0, head->size);
                m_skip = head->length;
                continue;
            }
            // A control frame's payload is needed for the reply, so unlike data it must be held in
            // full first. The head stays in m_in and is read again on the next pass.
            if (quint64(m_in.size()) < quint64(head->size) + head->length) {
                if (m_socket->bytesAvailable() > 0)
                    continue;
                return;
            }
            // Copied out before the removal, because unmask() changes it in place.
            QByteArray payload = m_in.mid(head->size, qsizetype(head->length));
            m_in.remove(0, head->size + qsizetype(head->length));
            unmask(payload, head->mask);
            if (head->opcode == quint8(Opcode::ping)) {
                sendFrame(server_frame(Opcode::pong, payload));
            } else if (head->opcode == quint8(Opcode::pong)) {
                // Any pong counts as the answer; its payload is not compared with a ping.
                m_awaitingPong = false;
            } else { // close: answered with its code, then closed
                // The first two bytes of a close payload are its status code. A shorter payload
                // has none, so the normal code is sent.
                sendFrame(payload.size() >= 2 ? server_frame(Opcode::close, payload.first(2)) : close_frame(kCloseNormal));
                return closeAfterWrite();
            }
        }
    }

private:
    // The most that m_in may hold, and also the socket's own read buffer, so one stream can have
    // up to twice this waiting.
    qsizetype capacity() const { return qsizetype(m_limits.max_head_bytes) + m_limits.max_body_bytes + 4; }

    // Moves bytes from the socket into m_in, never beyond capacity(). What does not fit stays in
    // the socket for a later call.
    void take()
    {
        const qsizetype room = capacity() - m_in.size();
        if (room > 0 && m_socket->bytesAvailable() > 0)
            m_in += m_socket->read(room);
    }

    // If sendFrame() had to abort the stream, m_closed is already set and closeAfterWrite() does
    // nothing more.
    void closeStream(quint16 code)
    {
        sendFrame(close_frame(code));
        closeAfterWrite();
    }

    // Stops further sending and reading, then lets the frames already queued go out before the
    // connection ends.
    void closeAfterWrite()
    {
        if (std::exchange(m_closed, true))
            return;
        // This may disconnect at once and run gone(), hence the test of m_gone before the timer
        // starts. The object still exists then, because its deletion is deferred.
        m_socket->disconnectFromHost();
        // A peer that does not read its close is not waited for.
        if (!m_gone && m_socket->state() != QAbstractSocket::UnconnectedState)
            m_closing.start(m_limits.request_ms);
    }

    // Runs once, however the connection ended, and takes the stream out of the hub, which lowers
    // the shared count.
    void gone()
    {
        if (std::exchange(m_gone, true))
            return;
        m_closed = true;
        m_hub.forget(this);
        deleteLater();
    }

    StreamHub &m_hub;
    const HttpLimits &m_limits;
    QTcpSocket *m_socket;
    QByteArray m_in;
    QTimer m_closing;
    // No more frames are sent or read, though a close may still be on its way out.
    bool m_closed = false;
    // The socket has disconnected and the hub has forgotten this stream.
    bool m_gone = false;
    // Payload bytes of the current data frame still to be dropped.
    quint64 m_skip = 0;
    // Payload length of the current message so far, over all its frames.
    quint64 m_messageBytes = 0;
    // True between a data frame without fin and the one that ends the message.
    bool m_inMessage = false;
    bool m_awaitingPong = false;
};

// The timer is a child of the hub, so it moves with it to the streams' thread. It starts with the
// first stream and stops with the last.
StreamHub::StreamHub(const HttpLimits &limits, std::atomic<int> &count)
    : m_limits(limits), m_count(count), m_pings(new QTimer(this))
{
    m_pings->setInterval(m_limits.ping_ms);
    connect(m_pings, &QTimer::timeout, this, [this] {
        // A ping can end a stream and so remove it from m_streams; the loop runs over a copy to
        // keep its place.
        const QList<StreamConnection *> streams = m_streams;
        for (StreamConnection *stream : streams)
            stream->ping();
    });
}

StreamHub::~StreamHub() = default;

// handOver() has already counted this stream, so each way out must account for it: a failure
// lowers the count here, a success leaves that to forget().
void StreamHub::adopt(qintptr descriptor, const QByteArray &leftover, const QByteArray &opening)
{
    auto *socket = new QTcpSocket;
    if (!socket->setSocketDescriptor(descriptor)) {
        ::close(int(descriptor));
        delete socket;
        --m_count;
        return;
    }
    auto *stream = new StreamConnection(*this, socket, leftover);
    // Listed before anything is sent, because sending may end the stream and forget() lowers the
    // count only for one it finds in the list.
    m_streams.append(stream);
    if (!m_pings->isActive())
        m_pings->start();
    // The upgrade's answer must be the first bytes on the wire. The leftover is then read by hand,
    // as bytes already taken from the old socket raise no readyRead here.
    stream->sendFrame(opening);
    stream->readFrames();
}

void StreamHub::send(const QByteArray &frame)
{
    // A copy again, since a stream that reads too slowly is aborted, and may be forgotten, inside
    // sendFrame().
    const QList<StreamConnection *> streams = m_streams;
    for (StreamConnection *stream : streams)
        stream->sendFrame(frame);
}

void StreamHub::forget(StreamConnection *stream)
{
    if (m_streams.removeOne(stream))
        --m_count;
    if (m_streams.isEmpty())
        m_pings->stop();
}

// One client's connection until it becomes an event stream: its requests,
// read and answered one after the other, on the main thread.
class ClientConnection : public QObject {
public:
    ClientConnection(HttpRemote &server, QTcpSocket *socket, bool overflow)
        : QObject(&server), m_server(server), m_limits(server.m_limits), m_socket(socket), m_overflow(overflow)
    {
        socket->setParent(this);
        // Qt reads no more from the kernel than this until it is taken.
        m_socket->setReadBufferSize(capacity());
        m_deadline.setSingleShot(true);
        connect(&m_deadline, &QTimer::timeout, this, &ClientConnection::timeUp);
        connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::readable);
        connect(m_socket, &QTcpSocket::disconnected, this, &ClientConnection::gone);
        // A connection that has not yet sent a whole request has a request's time.
        m_timingRequest = true;
        m_deadline.start(m_limits.request_ms);
        // Bytes may have come before readyRead was connected, so a first read is queued. It runs
        // after takeConnections() has put this connection in its list.
        QMetaObject::invokeMethod(this, &ClientConnection::readable, Qt::QueuedConnection);
    }

    QHostAddress peer() const { return m_socket->peerAddress(); }

    // Closed to make room for another.
    void drop()
    {
        m_mode = Mode::closing;
        m_socket->abort();
        gone();
    }

    void gone()
    {
        if (std::exchange(m_gone, true))
            return;
        m_deadline.stop();
        m_server.forget(this);
        deleteLater();
    }

private:
    // A connection goes from request to answering and back for each request it is kept for.
    // Closing is final: nothing more is read, and a late reply is dropped.
    enum class Mode { request, answering, closing };

    qsizetype capacity() const { return qsizetype(m_limits.max_head_bytes) + m_limits.max_body_bytes + 4; }

    // Takes what has come, up to what the connection may hold.
    void take()
    {
        const qsizetype room = capacity() - m_in.size();
        if (room > 0 && m_socket->bytesAvailable() > 0)
            m_in += m_socket->read(room);
    }

    void readable()
    {
        // Events can be served while an answer is being made, so readyRead may arrive inside
        // readRequests(). m_reading keeps such a call from starting a second loop on the same
        // buffer.
        if (m_gone || m_reading || m_mode != Mode::request)
            return;
        m_reading = true;
        readRequests();
        m_reading = false;
    }

    // Reads and answers requests until bytes run out or an answer has to wait. A reply given at
    // once sets the mode back to request inside answer(), and the loop goes straight on to the
    // next one.
    void readRequests()
    {
        while (m_mode == Mode::request) {
            const bool was_empty = m_in.isEmpty();
            take();
            // On a kept connection the idle time runs until this point. The flag stops later bytes
            // of the same request from extending its time.
            if (was_empty && !m_in.isEmpty() && !m_timingRequest) {
                m_timingRequest = true; // a request's first byte: its time starts
                m_deadline.start(m_limits.request_ms);
            }
            // A parsed head is kept in m_head while its body arrives, so it is judged once and not
            // on each pass.
            if (!m_haveHead) {
                const HeadEnd end = find_head_end(m_in, m_limits);
                m_in.remove(0, end.skipped);
                if (end.kind == HeadEnd::Kind::refused)
                    return refuse(end.status, end.error);
                if (end.kind == HeadEnd::Kind::incomplete)
                    return;
                const HeadVerdict verdict = judge_head(QByteArrayView(m_in).first(end.length), m_limits, m_server.m_token,
                                                       m_server.m_hosts, m_server.streams());
                m_in.remove(0, end.length);
                if (verdict.status != 0)
                    return refuse(verdict.status, verdict.error);
                m_head = verdict.head;
                m_haveHead = true;
                // An upgrade leaves before the overflow test below, so a connection beyond the
                // limits can still become a stream.
                if (m_head.websocket)
                    return upgrade();
            }
            if (m_in.size() < m_head.body_bytes) {
                if (m_socket->bytesAvailable() > 0)
                    continue;
                return;
            }
            // Only this request's body is taken. Bytes of a following request stay in m_in for the
            // next pass.
            const QByteArray body = m_in.left(m_head.body_bytes);
            m_in.remove(0, m_head.body_bytes);
            m_haveHead = false;
            // The state is settled before answer() is called, because the reply may come during
            // the call and finish() accepts it only in this mode. The deadline is stopped, as the
            // time an answer takes is not the client's.
            m_mode = Mode::answering;
            m_deadline.stop();
            m_timingRequest = false;
            if (m_overflow && !(m_head.method == "POST" && m_head.path == QLatin1String("/api/stop")))
                return refuse(503, QStringLiteral("too many connections; only POST /api/stop is served now"));
            // The reply may come long after the client has left; the guarded pointer is null by
            // the time the connection is deleted, and the reply is then dropped.
            const QPointer<ClientConnection> self(this);
            answer(m_server.m_controls, {QString::fromLatin1(m_head.method), m_head.path, m_head.authorization, body, m_head.lang, m_head.accept_language},
                   m_server.m_token, [self](const Reply &reply) {
                       if (self)
                           self->finish(reply);
                   });
            // An answer that waits (a paced standby, a STOP during a run)
            // holds the next request back.
        }
    }

    // Writes the reply, then either closes or waits for the next request under the idle time. An
    // overflow connection is closed even if the client asked to keep it, so it serves one request.
    void finish(const Reply &reply)
    {
        if (m_mode != Mode::answering)
            return;
        const bool keep_alive = m_head.keep_alive && !m_overflow;
        if (m_socket->bytesToWrite() > m_limits.max_output_bytes) {
            // Answers the client does not read.
            m_mode = Mode::closing;
            m_socket->abort();
            return;
        }
        m_socket->write(response(reply, keep_alive));
        if (!keep_alive) {
            closeAfterWrite();
            return;
        }
        m_mode = Mode::request;
        m_deadline.start(m_limits.idle_ms);
        // Inside readRequests() the running loop picks up the next request. After a late reply no
        // loop is running, and bytes already received may raise no new signal, so a read is
        // queued.
        if (!m_reading) // more requests may have come meanwhile
            QMetaObject::invokeMethod(this, &ClientConnection::readable, Qt::QueuedConnection);
    }

    // Answers with an error and closes: the server reads nothing more of it.
    void refuse(int status, const QString &error)
    {
        m_socket->write(response(error_reply(status, error), false));
        closeAfterWrite();
    }

    void closeAfterWrite()
    {
        m_mode = Mode::closing;
        m_socket->disconnectFromHost();
        // A peer that does not read its answer is not waited for.
        if (!m_gone && m_socket->state() != QAbstractSocket::UnconnectedState)
            m_deadline.start(m_limits.request_ms);
    }

    // One timer serves three limits, and the mode tells which has run out: the time for a request,
    // the idle time or the time to close.
    void timeUp()
    {
        switch (m_mode) {
        case Mode::request:
            // Part of a request has come, so the client is told why it is cut off. With nothing
            // received there is no request to answer, and the connection just ends.
            if (m_haveHead || !m_in.isEmpty())
                return refuse(408, QStringLiteral("the request came too slowly"));
            m_socket->disconnectFromHost(); // idle, or never sent a request
            return;
        case Mode::closing:
            m_socket->abort();
            return;
        case Mode::answering:
            return;
        }
    }

    // The connection goes to the streams' thread, with the answer to its
    // upgrade, the state now and whatever the client sent after its head.
    void upgrade()
    {
        const QByteArray opening = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                   "Sec-WebSocket-Accept: " + websocket_accept(m_head.websocket_key) + "\r\n\r\n"
                                   + server_frame(Opcode::text, QJsonDocument(m_server.m_controls.state()).toJson(QJsonDocument::Compact));
        // The bytes after the head may already be frames. They must be gathered before abort(),
        // which discards what the socket has buffered.
        const QByteArray leftover = m_in + m_socket->readAll();
        // The descriptor lives on in the copy; closing this one ends nothing.
        const int descriptor = ::dup(int(m_socket->socketDescriptor()));
        m_mode = Mode::closing;
        m_socket->abort();
        // Leaves the server's list at once, so the place is free before the stream is counted. If
        // dup() failed, the client is simply disconnected.
        gone();
        if (descriptor >= 0)
            m_server.handOver(descriptor, leftover, opening);
    }

    HttpRemote &m_server;
    const HttpLimits &m_limits;
    QTcpSocket *m_socket;
    // Fixed when the connection is accepted; it does not change when room becomes free later.
    const bool m_overflow;
    Mode m_mode = Mode::request;
    QTimer m_deadline;
    // True while the deadline measures a request, false while it measures idle time.
    bool m_timingRequest = false;
    bool m_reading = false;
    bool m_gone = false;
    QByteArray m_in;
    RequestHead m_head;
    // True while m_head belongs to a request whose body is still awaited.
    bool m_haveHead = false;
};

// The hub has no parent, since Qt does not move an object that has one to another thread; the
// destructor deletes it instead.
HttpRemote::HttpRemote(Controls &controls, QByteArray token, const HttpLimits &limits, QObject *parent)
    : QObject(parent), m_controls(controls), m_token(std::move(token)), m_limits(limits),
      m_hub(new StreamHub(m_limits, m_streamCount))
{
    connect(&m_server, &QTcpServer::newConnection, this, &HttpRemote::takeConnections);
    connect(&m_controls, &Controls::published, this, &HttpRemote::publish);
    m_hub->moveToThread(&m_streamThread);
    m_streamThread.setObjectName(QStringLiteral("event streams"));
    m_streamThread.start();
}

HttpRemote::~HttpRemote()
{
    // No new client is accepted while the lists are taken apart.
    m_server.close();
    const QList<ClientConnection *> all = m_plain + m_overflow;
    m_plain.clear();
    m_overflow.clear();
    qDeleteAll(all);
    // The streams end in their own thread.
    QMetaObject::invokeMethod(m_hub, [hub = m_hub] { delete hub; }, Qt::BlockingQueuedConnection);
    m_streamThread.quit();
    m_streamThread.wait();
}

bool HttpRemote::listenOn(const QHostAddress &address, quint16 port, QString &error, const QStringList &hosts)
{
    if (!m_server.listen(address, port)) {
        error = QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(m_server.errorString());
        return false;
    }
    // The port is read back from the server, so with port 0 the allowed hosts carry the one
    // actually chosen.
    m_hosts = hosts_for(address, m_server.serverPort(), hosts);
    return true;
}

quint16 HttpRemote::port() const { return m_server.serverPort(); }

// Sorts new connections into plain and overflow. One signal may stand for several waiting clients,
// so the loop runs until none is left.
void HttpRemote::takeConnections()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const QHostAddress peer = socket->peerAddress();
        // Only plain connections count towards an address's share. With a limit of 4, the fourth
        // finds 3 and is plain, while the fifth finds 4 and overflows. The tolerant comparison
        // treats an IPv4 address and its IPv6-mapped form as one.
        const auto from_peer = std::count_if(m_plain.begin(), m_plain.end(), [&](ClientConnection *c) {
            return c->peer().isEqual(peer, QHostAddress::TolerantConversion);
        });
        const bool overflow = m_plain.size() >= m_limits.max_connections || from_peer >= m_limits.max_per_peer;
        // Room for a burst of event streams opening at once, and a STOP.
        if (overflow && m_overflow.size() >= m_limits.max_connections + m_limits.max_websockets)
            m_overflow.first()->drop(); // the oldest of them has had its chance
        auto *connection = new ClientConnection(*this, socket, overflow);
        (overflow ? m_overflow : m_plain).append(connection);
    }
}

void HttpRemote::forget(ClientConnection *connection)
{
    m_plain.removeOne(connection);
    m_overflow.removeOne(connection);
}

void HttpRemote::handOver(int descriptor, const QByteArray &leftover, const QByteArray &opening)
{
    // Counted before the call is queued, so a state published right afterwards is not skipped.
    // Queued calls keep their order, so that frame reaches the hub after adopt() and follows the
    // opening.
    ++m_streamCount;
    QMetaObject::invokeMethod(
        m_hub, [hub = m_hub, descriptor, leftover, opening] { hub->adopt(descriptor, leftover, opening); },
        Qt::QueuedConnection);
}

// The state is turned into a frame once, here, and the same bytes go to every stream. Without
// streams that work is saved.
void HttpRemote::publish(const QJsonObject &state)
{
    if (m_streamCount == 0)
        return;
    const QByteArray frame = server_frame(Opcode::text, QJsonDocument(state).toJson(QJsonDocument::Compact));
    QMetaObject::invokeMethod(m_hub, [hub = m_hub, frame] { hub->send(frame); }, Qt::QueuedConnection);
}

} // namespace remote
