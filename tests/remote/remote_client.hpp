#pragma once
// The far side of the remote for tests: an HTTP client that writes requests
// byte for byte (well-formed or not), on one connection or many, an event
// stream client that writes its own handshake and frames, and an OSC client,
// all on 127.0.0.1. They keep the event loop running while they wait, since
// the server under test lives in the same thread.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QVariantList>

#include <functional>
#include <optional>

namespace test_remote {

struct HttpAnswer {
    int status = 0;         // 0: no answer
    QByteArray head;
    QByteArray body;
    bool closed = false;    // the server closed the connection
    QByteArray header(const QByteArray &name) const;
};

// One connection, kept open from request to request until the server closes it.
class HttpConnection {
public:
    // To `to`:port, from `from` where one is given (127.0.0.2 stands for another host).
    explicit HttpConnection(quint16 port, const QHostAddress &to = QHostAddress(QHostAddress::LocalHost),
                            const QHostAddress &from = {});
    virtual ~HttpConnection() = default;
    quint16 port() const { return m_port; }

    void write(const QByteArray &bytes);
    // Reads one answer: its head, then as much body as its Content-Length says.
    HttpAnswer answer(int timeout_ms = 3000);
    HttpAnswer exchange(const QByteArray &request, int timeout_ms = 3000);
    bool isOpen() const { return !m_closed; }
    // Whether the server closes the connection within timeout_ms.
    bool closedWithin(int timeout_ms);

protected:
    // Serves the event loop until `done` holds, the server closes, or time is up.
    void waitFor(const std::function<bool()> &done, int timeout_ms);

    quint16 m_port;
    QTcpSocket m_socket;
    QByteArray m_data; // received and not yet taken
    bool m_closed = false;
};

// Writes `request` as it stands on a connection of its own and reads one answer.
HttpAnswer http_raw(quint16 port, const QByteArray &request, int timeout_ms = 3000);
HttpAnswer http(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                const QByteArray &extra_headers = {});

// An event stream whose client is this code, not a browser's: it can send a
// wrong ?token=, any Origin, one stream past the limit, or more than the
// server reads.
class EventStream : public HttpConnection {
public:
    // Sends the upgrade for `target` with Host and `extra_headers` and reads
    // the answer: 101 when the stream is open, else the refusal with its body.
    explicit EventStream(quint16 port, const QByteArray &target = "/api/events", const QByteArray &extra_headers = {});
    const HttpAnswer &handshake() const { return m_handshake; }
    // The next text message the server sends, or none within timeout_ms.
    std::optional<QByteArray> next(int timeout_ms = 2000);
    // Sends `text` as one message in frames of at most frame_bytes, masked
    // as a client's frames must be.
    void send(const QByteArray &text, qsizetype frame_bytes);
    // The code of the server's close frame, 0 while none has come.
    quint16 closeCode()
    {
        readFrames();
        return m_closeCode;
    }

private:
    void readFrames();

    HttpAnswer m_handshake;
    quint16 m_closeCode = 0;
    QByteArray m_fragments; // of a text message not yet whole
    QList<QByteArray> m_messages;
};

struct OscMessage {
    QString path;
    QVariantList args;
};

class OscClient {
public:
    // Sends from `from` (127.0.0.2 stands for another host).
    explicit OscClient(const QHostAddress &from = QHostAddress(QHostAddress::LocalHost));
    quint16 port() const { return m_socket.localPort(); }
    // Sends path with arguments: int → i, double → f, QString → s.
    void send(quint16 to, const QString &path, const QVariantList &args = {});
    void sendRaw(quint16 to, const QByteArray &datagram);
    // Waits up to timeout_ms for `count` messages in all since the last take.
    QList<OscMessage> take(int count = 1, int timeout_ms = 1000);

private:
    QUdpSocket m_socket;
    QList<OscMessage> m_received;
};

QByteArray osc_datagram(const QString &path, const QVariantList &args);

// A state as JSON text without its "rev", for comparing states that
// different revisions carry.
QByteArray without_rev(const QByteArray &state);

} // namespace test_remote
