/*
 * Speaks HTTP, WebSocket and OSC to a server and hands back what it answered. Bytes from a TCP
 * connection pile up in one buffer as the event loop delivers them; readers cut answers or frames
 * off its front and leave the rest for the next call. An event stream takes its handshake as an
 * ordinary HTTP answer, then parses what follows in the same buffer as frames. OSC messages are
 * packed and unpacked by liblo but travel over a Qt UDP socket, whose handler queues them until
 * they are taken.
 */
#include "tests/remote/remote_client.hpp"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTest>

#include <lo/lo_lowlevel.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace test_remote {

QByteArray HttpAnswer::header(const QByteArray &name) const
{
    // Splitting at the newline leaves a carriage return on each line, which trimmed() takes off:
    // "Content-Length: 12\r" gives "12". A status line such as "HTTP/1.1 200 OK" has no colon and
    // is passed over, and of a repeated header the first counts.
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

HttpConnection::HttpConnection(quint16 port, const QHostAddress &to, const QHostAddress &from) : m_port(port)
{
    QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { m_data += m_socket.readAll(); });
    QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_socket, [this] { m_closed = true; });
    if (!from.isNull())
        m_socket.bind(from, 0);
    m_socket.connectToHost(to, port);
}

void HttpConnection::write(const QByteArray &bytes) { m_socket.write(bytes); }

void HttpConnection::waitFor(const std::function<bool()> &done, int timeout_ms)
{
    const QDeadlineTimer deadline(timeout_ms);
    // done is asked first on each turn, so it runs at least once even with a timeout of 0, and it
    // may do work of its own, as next() has it parse frames.
    while (!done() && !m_closed && !deadline.hasExpired())
        QTest::qWait(2);
    if (m_socket.isOpen())
        m_data += m_socket.readAll();
}

HttpAnswer HttpConnection::answer(int timeout_ms)
{
    HttpAnswer answer;
    // The length is read from the head, so the head is stored before the sum: a head of 40 bytes
    // with Content-Length 5 is whole at 49. Without that header the length is 0 and the answer
    // ends at the blank line.
    const auto whole = [&] {
        const qsizetype end = m_data.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        answer.head = m_data.left(end);
        return m_data.size() >= end + 4 + answer.header("Content-Length").toLongLong();
    };
    waitFor(whole, timeout_ms);
    answer.closed = m_closed;
    const qsizetype end = m_data.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    answer.head = m_data.left(end);
    const qsizetype length = answer.header("Content-Length").toLongLong();
    answer.body = m_data.mid(end + 4, length);
    // After a time-out the body may be short, so the removal is capped at what has come; bytes
    // past this answer stay for the next.
    m_data.remove(0, std::min(m_data.size(), end + 4 + length));
    const QList<QByteArray> status_line = answer.head.left(answer.head.indexOf('\r')).split(' ');
    answer.status = status_line.value(1).toInt();
    return answer;
}

HttpAnswer HttpConnection::exchange(const QByteArray &request, int timeout_ms)
{
    write(request);
    return answer(timeout_ms);
}

bool HttpConnection::closedWithin(int timeout_ms)
{
    waitFor([] { return false; }, timeout_ms);
    return m_closed;
}

HttpAnswer http_raw(quint16 port, const QByteArray &request, int timeout_ms)
{
    HttpConnection connection(port);
    return connection.exchange(request, timeout_ms);
}

HttpAnswer http(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &body,
                const QByteArray &extra_headers)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    if (!body.isEmpty() || method == "POST")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // The extra headers go in as they are, so each must bring its own line end.
    request += extra_headers + "Connection: close\r\n\r\n" + body;
    return http_raw(port, request);
}

EventStream::EventStream(quint16 port, const QByteArray &target, const QByteArray &extra_headers)
    : HttpConnection(port)
{
    m_handshake = exchange("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
                           + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                           + extra_headers + "\r\n");
    readFrames(); // a message sent with the answer
}

// A server's frames: FIN and opcode, then the length (7 bits, or 16 or 64
// after 126 or 127), never masked.
void EventStream::readFrames()
{
    // A frame not yet whole stays in the buffer, and the next call starts again at its first byte.
    while (m_data.size() >= 2) {
        const auto byte = [this](qsizetype i) { return quint8(m_data[i]); };
        qsizetype offset = 2;
        quint64 length = byte(1) & 0x7F;
        if (length >= 126) {
            const int bytes = length == 126 ? 2 : 8;
            if (m_data.size() < 2 + bytes)
                return;
            length = 0;
            for (int i = 0; i < bytes; ++i)
                length = (length << 8) | byte(2 + i);
            offset += bytes;
        }
        if (quint64(m_data.size() - offset) < length)
            return;
        const bool fin = byte(0) & 0x80;
        const quint8 opcode = byte(0) & 0x0F;
        const QByteArray payload = m_data.mid(offset, qsizetype(length));
        m_data.remove(0, offset + qsizetype(length));
        // A close frame counts as closed at once, though the socket may still be open, so waits
        // end here. Its code is two bytes, high first: 03 E8 is 1000.
        if (opcode == 0x8) {
            m_closed = true;
            if (payload.size() >= 2)
                m_closeCode = quint16(quint8(payload[0]) << 8 | quint8(payload[1]));
        } else if (opcode == 0x1 || opcode == 0x0) {
            m_fragments += payload;
            if (fin)
                m_messages.append(std::exchange(m_fragments, {}));
        }
    }
}

std::optional<QByteArray> EventStream::next(int timeout_ms)
{
    waitFor([this] { readFrames(); return !m_messages.isEmpty(); }, timeout_ms);
    // The wait may end on a close or with a last read after done was asked, so the buffer is
    // parsed once more.
    readFrames();
    if (m_messages.isEmpty())
        return std::nullopt;
    return m_messages.takeFirst();
}

void EventStream::send(const QByteArray &text, qsizetype frame_bytes)
{
    const char mask[4] = {'\x5a', '\x1c', '\x77', '\x03'};
    // frame_bytes must be above 0, or a text that is not empty never ends. Ten bytes in frames of
    // 4 go as 4, 4 and 2, with first bytes 0x01, 0x00 and 0x80; an empty text is one frame, 0x81.
    for (qsizetype at = 0;; at += frame_bytes) {
        const QByteArray payload = text.mid(at, frame_bytes);
        const bool last = at + frame_bytes >= text.size();
        QByteArray frame;
        frame += char((last ? 0x80 : 0x00) | (at == 0 ? 0x1 : 0x0));
        if (payload.size() < 126) {
            frame += char(0x80 | payload.size());
        } else if (payload.size() <= 0xFFFF) {
            frame += char(0x80 | 126);
            frame += char(payload.size() >> 8);
            frame += char(payload.size() & 0xFF);
        } else {
            frame += char(0x80 | 127);
            for (int shift = 56; shift >= 0; shift -= 8)
                frame += char((quint64(payload.size()) >> shift) & 0xFF);
        }
        frame.append(mask, 4);
        for (qsizetype i = 0; i < payload.size(); ++i)
            frame += char(payload[i] ^ mask[i % 4]);
        write(frame);
        if (last)
            break;
    }
}

QByteArray osc_datagram(const QString &path, const QVariantList &args)
{
    lo_message message = lo_message_new();
    for (const QVariant &arg : args) {
        if (arg.typeId() == QMetaType::Int)
            lo_message_add_int32(message, arg.toInt());
        else if (arg.typeId() == QMetaType::Double)
            lo_message_add_float(message, float(arg.toDouble()));
        else
            lo_message_add_string(message, arg.toString().toUtf8().constData());
    }
    size_t size = 0;
    // Given no buffer, liblo allocates one with malloc, so the bytes are copied out and the block
    // is freed here.
    void *data = lo_message_serialise(message, path.toUtf8().constData(), nullptr, &size);
    QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
    std::free(data);
    lo_message_free(message);
    return bytes;
}

QByteArray without_rev(const QByteArray &state)
{
    QJsonObject object = QJsonDocument::fromJson(state).object();
    object.remove(QStringLiteral("rev"));
    // The object writes its keys sorted and without spaces, so the order and layout of the text
    // that came in do not count in a comparison.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

OscClient::OscClient(const QHostAddress &from)
{
    m_socket.bind(from, 0);
    QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
        while (m_socket.hasPendingDatagrams()) {
            QByteArray data = m_socket.receiveDatagram().data();
            int result = 0;
            lo_message message = lo_message_deserialise(data.data(), size_t(data.size()), &result);
            if (!message)
                continue;
            // An OSC message begins with its path, ended by a null byte, so reading the data as a
            // C string gives just that.
            OscMessage received {QString::fromUtf8(data.constData()), {}};
            const char *types = lo_message_get_types(message);
            // The arguments point into the message, so each is copied before it is freed; types
            // other than int, float and string are left out.
            lo_arg **argv = lo_message_get_argv(message);
            for (int i = 0; i < lo_message_get_argc(message); ++i) {
                if (types[i] == LO_INT32) {
                    std::int32_t value; // OSC aligns to 4 bytes, lo_arg to 8
                    std::memcpy(&value, argv[i], sizeof value);
                    received.args.append(value);
                } else if (types[i] == LO_FLOAT) {
                    float value;
                    std::memcpy(&value, argv[i], sizeof value);
                    received.args.append(double(value));
                } else if (types[i] == LO_STRING)
                    received.args.append(QString::fromUtf8(reinterpret_cast<const char *>(argv[i])));
            }
            lo_message_free(message);
            m_received.append(received);
        }
    });
}

void OscClient::send(quint16 to, const QString &path, const QVariantList &args)
{
    sendRaw(to, osc_datagram(path, args));
}

void OscClient::sendRaw(quint16 to, const QByteArray &datagram)
{
    m_socket.writeDatagram(datagram, QHostAddress::LocalHost, to);
}

QList<OscMessage> OscClient::take(int count, int timeout_ms)
{
    const QDeadlineTimer deadline(timeout_ms);
    while (m_received.size() < count && !deadline.hasExpired())
        QTest::qWait(2);
    // Too few messages after the time-out, or more than asked for, are handed over alike, and the
    // queue starts empty again.
    return std::exchange(m_received, {});
}

} // namespace test_remote
