#include "tests/remote/remote_client.hpp"

#include <QDeadlineTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTest>

#include <lo/lo_lowlevel.h>

#include <cstdlib>
#include <cstring>

namespace test_remote {

QByteArray HttpAnswer::header(const QByteArray &name) const
{
    for (const QByteArray &line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

HttpAnswer http_raw(quint16 port, const QByteArray &request, int timeout_ms)
{
    HttpAnswer answer;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QByteArray data;
    bool disconnected = false;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { data += socket.readAll(); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &socket, [&] { disconnected = true; });
    socket.write(request);
    const QDeadlineTimer deadline(timeout_ms);
    while (!deadline.hasExpired() && !disconnected) {
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end >= 0) {
            answer.head = data.left(end);
            const qsizetype length = answer.header("Content-Length").toLongLong();
            if (data.size() >= end + 4 + length)
                break;
        }
        QTest::qWait(2);
    }
    data += socket.readAll();
    answer.closed = disconnected;
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return answer;
    answer.head = data.left(end);
    answer.body = data.mid(end + 4);
    const QList<QByteArray> status_line = answer.head.left(answer.head.indexOf('\r')).split(' ');
    answer.status = status_line.value(1).toInt();
    return answer;
}

HttpAnswer http(quint16 port, const QByteArray &method, const QByteArray &path, const QByteArray &body,
                const QByteArray &extra_headers)
{
    QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    if (!body.isEmpty() || method == "POST")
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    request += extra_headers + "Connection: close\r\n\r\n" + body;
    return http_raw(port, request);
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
    void *data = lo_message_serialise(message, path.toUtf8().constData(), nullptr, &size);
    QByteArray bytes(static_cast<const char *>(data), qsizetype(size));
    std::free(data);
    lo_message_free(message);
    return bytes;
}

OscClient::OscClient()
{
    m_socket.bind(QHostAddress::LocalHost, 0);
    QObject::connect(&m_socket, &QUdpSocket::readyRead, &m_socket, [this] {
        while (m_socket.hasPendingDatagrams()) {
            QByteArray data = m_socket.receiveDatagram().data();
            int result = 0;
            lo_message message = lo_message_deserialise(data.data(), size_t(data.size()), &result);
            if (!message)
                continue;
            OscMessage received {QString::fromUtf8(data.constData()), {}};
            const char *types = lo_message_get_types(message);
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
    return std::exchange(m_received, {});
}

} // namespace test_remote
