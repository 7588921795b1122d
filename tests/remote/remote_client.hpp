#pragma once
// The far side of the remote for tests: an HTTP client that writes requests
// byte for byte (well-formed or not) and an OSC client, both on 127.0.0.1.
// They keep the event loop running while they wait, since the server under
// test lives in the same thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUdpSocket>
#include <QVariantList>

namespace test_remote {

struct HttpAnswer {
    int status = 0;         // 0: no answer
    QByteArray head;
    QByteArray body;
    bool closed = false;    // the server closed the connection
    QByteArray header(const QByteArray &name) const;
};

// Writes `request` as it stands and reads one answer.
HttpAnswer http_raw(quint16 port, const QByteArray &request, int timeout_ms = 3000);
HttpAnswer http(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &body = {},
                const QByteArray &extra_headers = {});

struct OscMessage {
    QString path;
    QVariantList args;
};

class OscClient {
public:
    OscClient();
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

} // namespace test_remote
