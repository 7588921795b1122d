#include "platform/tcp_port.hpp"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace platform::network {
namespace {

// Telnet (RFC 854/855) and its COM-PORT-OPTION (RFC 2217).
namespace telnet {
constexpr unsigned char SE = 240, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255;
constexpr unsigned char BINARY = 0, SUPPRESS_GO_AHEAD = 3, COM_PORT_OPTION = 44;
constexpr unsigned char SET_BAUDRATE = 1, SET_DATASIZE = 2, SET_PARITY = 3, SET_STOPSIZE = 4;
constexpr int kMaxSubnegotiation = 64; // longer ones are cut; nothing we read is that long
} // namespace telnet

constexpr int kConnectTimeoutMs = 5000;
// A server that says nothing about the COM-PORT-OPTION gets the data anyway.
constexpr int kNegotiationTimeoutMs = 1000;

void say(const QString &line)
{
    std::fprintf(stderr, "kinewipe: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

struct Port {
    QString url;
    bool telnet = false;
    int receive_queue = 0;
    int transmit_queue = 0;
    bool lost = false;
    CommState state {.id = -1, .baud_rate = 9600, .parity = 'N', .data_bits = 8, .stop_bits = 1};
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<QTimer> connect_timer;
    std::unique_ptr<QTimer> negotiation_timer;

    QByteArray received; // data bytes, Telnet removed, waiting to be read
    QByteArray held;     // data (escaped) held back while connecting and until the server's line is set

    // Telnet state.
    bool holding = false;
    bool comport_agreed = false;
    bool settings_sent = false;
    std::array<bool, 256> local_on {};  // options we perform (WILL)
    std::array<bool, 256> remote_on {}; // options the server performs (DO)
    enum class Rx { data, iac, verb, sub, sub_iac } rx = Rx::data;
    unsigned char verb = 0;
    QByteArray sub;
};

std::vector<std::unique_ptr<Port>> g_ports; // index + kFirstId is the id
std::function<void(const QString &)> g_loss_listener;

Port *port(int id)
{
    const int index = id - kFirstId;
    if (index < 0 || index >= int(g_ports.size()) || !g_ports[index])
        return nullptr;
    return g_ports[index].get();
}

int free_index()
{
    for (std::size_t i = 0; i < g_ports.size(); ++i)
        if (!g_ports[i])
            return int(i);
    g_ports.emplace_back();
    return int(g_ports.size() - 1);
}

QByteArray escaped(const char *buffer, int size)
{
    QByteArray out;
    out.reserve(size + 2);
    for (int i = 0; i < size; ++i) {
        out.append(buffer[i]);
        if (static_cast<unsigned char>(buffer[i]) == telnet::IAC)
            out.append(char(telnet::IAC)); // 0xFF ends every VISCA packet: it must be doubled
    }
    return out;
}

void send_raw(Port &p, const QByteArray &bytes)
{
    p.socket->write(bytes);
    p.socket->flush(); // to the kernel now, without waiting
}

void send_option(Port &p, unsigned char verb, unsigned char option)
{
    const char bytes[] = {char(telnet::IAC), char(verb), char(option)};
    send_raw(p, QByteArray(bytes, 3));
}

void send_subnegotiation(Port &p, unsigned char command, const QByteArray &value)
{
    QByteArray bytes;
    bytes.append(char(telnet::IAC)).append(char(telnet::SB)).append(char(telnet::COM_PORT_OPTION)).append(char(command));
    bytes.append(escaped(value.constData(), int(value.size())));
    bytes.append(char(telnet::IAC)).append(char(telnet::SE));
    send_raw(p, bytes);
}

// The line settings for the server's serial port.
void send_settings(Port &p)
{
    const quint32 baud = quint32(p.state.baud_rate);
    const char baud_bytes[] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
    send_subnegotiation(p, telnet::SET_BAUDRATE, QByteArray(baud_bytes, 4));
    send_subnegotiation(p, telnet::SET_DATASIZE, QByteArray(1, char(p.state.data_bits)));
    const char parity = p.state.parity == 'O' ? 2 : p.state.parity == 'E' ? 3 : p.state.parity == 'M' ? 4
                        : p.state.parity == 'S'                             ? 5
                                                                            : 1;
    send_subnegotiation(p, telnet::SET_PARITY, QByteArray(1, parity));
    const char stop = p.state.stop_bits == 2 ? 2 : p.state.stop_bits == 3 ? 3 : 1;
    send_subnegotiation(p, telnet::SET_STOPSIZE, QByteArray(1, stop));
    p.settings_sent = true;
}

void release_held(Port &p)
{
    if (!p.holding)
        return;
    p.holding = false;
    p.negotiation_timer->stop();
    if (!p.held.isEmpty())
        send_raw(p, std::exchange(p.held, {}));
}

bool we_perform(unsigned char option)
{
    return option == telnet::BINARY || option == telnet::SUPPRESS_GO_AHEAD || option == telnet::COM_PORT_OPTION;
}

bool server_may_perform(unsigned char option)
{
    // Not ECHO: the server echoing our commands would read as the unit's replies.
    return option == telnet::BINARY || option == telnet::SUPPRESS_GO_AHEAD;
}

void on_option(Port &p, unsigned char verb, unsigned char option)
{
    switch (verb) {
    case telnet::DO:
        if (!we_perform(option)) {
            send_option(p, telnet::WONT, option);
            break;
        }
        if (!p.local_on[option]) {
            p.local_on[option] = true;
            send_option(p, telnet::WILL, option);
        }
        if (option == telnet::COM_PORT_OPTION && !p.comport_agreed) {
            p.comport_agreed = true;
            send_settings(p);
            release_held(p);
        }
        break;
    case telnet::DONT:
        if (p.local_on[option]) {
            p.local_on[option] = false;
            send_option(p, telnet::WONT, option);
        }
        if (option == telnet::COM_PORT_OPTION)
            release_held(p); // the server keeps its own line settings
        break;
    case telnet::WILL:
        if (!server_may_perform(option)) {
            send_option(p, telnet::DONT, option);
        } else if (!p.remote_on[option]) {
            p.remote_on[option] = true;
            send_option(p, telnet::DO, option);
        }
        break;
    case telnet::WONT:
        if (p.remote_on[option]) {
            p.remote_on[option] = false;
            send_option(p, telnet::DONT, option);
        }
        break;
    default:
        break;
    }
}

// Moves what has arrived into `received`, taking the Telnet commands out.
// Stops once the receive queue is full; the rest waits in the socket.
void pull(Port &p)
{
    if (!p.socket || p.lost)
        return;
    while (p.received.size() < p.receive_queue && p.socket->bytesAvailable() > 0) {
        char c = 0;
        if (!p.socket->getChar(&c))
            break;
        const auto byte = static_cast<unsigned char>(c);
        if (!p.telnet) {
            p.received.append(c);
            continue;
        }
        switch (p.rx) {
        case Port::Rx::data:
            if (byte == telnet::IAC)
                p.rx = Port::Rx::iac;
            else
                p.received.append(c);
            break;
        case Port::Rx::iac:
            if (byte == telnet::IAC) {
                p.received.append(c);
                p.rx = Port::Rx::data;
            } else if (byte >= telnet::WILL) {
                p.verb = byte;
                p.rx = Port::Rx::verb;
            } else if (byte == telnet::SB) {
                p.sub.clear();
                p.rx = Port::Rx::sub;
            } else {
                p.rx = Port::Rx::data; // NOP, GA and the like carry nothing for us
            }
            break;
        case Port::Rx::verb:
            on_option(p, p.verb, byte);
            p.rx = Port::Rx::data;
            break;
        case Port::Rx::sub:
            if (byte == telnet::IAC)
                p.rx = Port::Rx::sub_iac;
            else if (p.sub.size() < telnet::kMaxSubnegotiation)
                p.sub.append(c);
            break;
        case Port::Rx::sub_iac:
            // The server's answers to our settings and its line notices are
            // read and dropped: the unit's replies are all that counts.
            if (byte == telnet::IAC) {
                if (p.sub.size() < telnet::kMaxSubnegotiation)
                    p.sub.append(c);
                p.rx = Port::Rx::sub;
            } else {
                p.rx = Port::Rx::data; // IAC SE, or a malformed end taken as one
            }
            break;
        }
    }
}

void lose(Port &p, const QString &why)
{
    if (p.lost)
        return;
    p.lost = true;
    p.received.clear();
    p.held.clear();
    p.connect_timer->stop();
    p.negotiation_timer->stop();
    if (g_loss_listener)
        g_loss_listener(p.url);
    else
        say(QStringLiteral("lost the connection to %1 (%2); press スタンバイ to connect again").arg(p.url, why));
    // Not inside the socket's own notification.
    QTcpSocket *socket = p.socket.get();
    QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection);
}

void on_connected(Port &p)
{
    p.connect_timer->stop();
    p.socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); // a command is a few bytes: no Nagle delay
    if (!p.telnet) {
        release_held(p);
        return;
    }
    // Ask for an 8-bit clean line both ways, and offer to set the server's port.
    p.local_on[telnet::BINARY] = p.remote_on[telnet::BINARY] = true;
    p.local_on[telnet::COM_PORT_OPTION] = true;
    send_option(p, telnet::WILL, telnet::BINARY);
    send_option(p, telnet::DO, telnet::BINARY);
    send_option(p, telnet::WILL, telnet::COM_PORT_OPTION);
    p.negotiation_timer->start(kNegotiationTimeoutMs);
}

} // namespace

bool is_network_port(const QString &name)
{
    return name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive);
}

bool owns(int id) { return id >= kFirstId; }

int open(const QString &url, int receive_queue, int transmit_queue, QString &failure)
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("tcp") && scheme != QLatin1String("rfc2217"))
        || address.host().isEmpty() || address.port() < 1 || !address.path().isEmpty() || address.hasQuery()
        || !address.userInfo().isEmpty()) {
        failure = QStringLiteral("%1 is no network port; write tcp://HOST:PORT (a raw TCP stream) or "
                                 "rfc2217://HOST:PORT (Telnet with RFC 2217)")
                      .arg(url);
        return IE_BADID;
    }
    auto p = std::make_unique<Port>();
    p->url = url;
    p->telnet = scheme == QLatin1String("rfc2217");
    p->holding = true; // until connected, and for Telnet until the line is set
    p->receive_queue = receive_queue;
    p->transmit_queue = transmit_queue;
    p->socket = std::make_unique<QTcpSocket>();
    p->socket->setReadBufferSize(receive_queue);
    p->connect_timer = std::make_unique<QTimer>();
    p->connect_timer->setSingleShot(true);
    p->negotiation_timer = std::make_unique<QTimer>();
    p->negotiation_timer->setSingleShot(true);

    Port *raw = p.get();
    QTcpSocket *socket = raw->socket.get();
    QObject::connect(socket, &QTcpSocket::connected, socket, [raw] { on_connected(*raw); });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [raw] { pull(*raw); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket, [raw](QAbstractSocket::SocketError error) {
        if (error != QAbstractSocket::SocketTimeoutError) // an empty non-blocking poll
            lose(*raw, raw->socket->errorString());
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [raw] { lose(*raw, QStringLiteral("the server closed it")); });
    QObject::connect(raw->connect_timer.get(), &QTimer::timeout, socket,
                     [raw] { lose(*raw, QStringLiteral("no answer within %1 s").arg(kConnectTimeoutMs / 1000)); });
    QObject::connect(raw->negotiation_timer.get(), &QTimer::timeout, socket, [raw] { release_held(*raw); });

    raw->connect_timer->start(kConnectTimeoutMs);
    socket->connectToHost(address.host(), quint16(address.port()));
    const int index = free_index();
    g_ports[index] = std::move(p);
    return index + kFirstId;
}

int get_state(int id, CommState &state)
{
    Port *p = port(id);
    if (!p)
        return IE_NOPEN;
    state = p->state;
    state.id = id;
    return 0;
}

int set_state(const CommState &state)
{
    Port *p = port(state.id);
    if (!p)
        return IE_NOPEN;
    p->state = state;
    // A raw stream carries no settings: the server's port has its own.
    if (p->telnet && p->comport_agreed && !p->lost)
        send_settings(*p);
    return 0;
}

int read(int id, char *buffer, int size)
{
    Port *p = port(id);
    if (!p)
        return IE_NOPEN;
    if (p->received.isEmpty() && !p->lost && p->socket->state() == QAbstractSocket::ConnectedState) {
        pull(*p);
        // Look at the kernel's queue too, without waiting, so that a read
        // sees everything that has arrived (readyRead comes synchronously).
        if (p->received.isEmpty() && p->socket->bytesAvailable() == 0)
            p->socket->waitForReadyRead(0);
    }
    if (p->lost)
        return IE_NOPEN;
    const int n = std::min(size, int(p->received.size()));
    std::memcpy(buffer, p->received.constData(), std::size_t(n));
    p->received.remove(0, n);
    if (n > 0 && p->socket->bytesAvailable() > 0)
        pull(*p); // room again in the receive queue
    return n;
}

int write(int id, const char *buffer, int size)
{
    Port *p = port(id);
    if (!p || p->lost)
        return IE_NOPEN;
    if (p->socket->bytesToWrite() + p->held.size() + size > p->transmit_queue)
        return 0; // the transmit queue is full: the bytes are lost
    const QByteArray bytes = p->telnet ? escaped(buffer, size) : QByteArray(buffer, size);
    if (p->holding)
        p->held.append(bytes);
    else
        send_raw(*p, bytes);
    return size;
}

int receive_queue_length(int id)
{
    const Port *p = port(id);
    if (!p || p->lost)
        return IE_NOPEN;
    return int(p->received.size() + p->socket->bytesAvailable());
}

int transmit_queue_length(int id)
{
    const Port *p = port(id);
    if (!p || p->lost)
        return IE_NOPEN;
    return int(p->socket->bytesToWrite() + p->held.size());
}

int close(int id)
{
    Port *p = port(id);
    if (!p)
        return IE_NOPEN;
    QTcpSocket *socket = p->socket.get();
    socket->disconnect(); // closing it ourselves is no lost connection
    if (socket->state() == QAbstractSocket::ConnectedState)
        socket->flush();
    socket->abort();
    g_ports[id - kFirstId].reset();
    return 0;
}

void set_loss_listener(std::function<void(const QString &url)> listener) { g_loss_listener = std::move(listener); }

bool is_lost(int id)
{
    const Port *p = port(id);
    return p && p->lost;
}

} // namespace platform::network
