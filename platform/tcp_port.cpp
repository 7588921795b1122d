#include "platform/tcp_port.hpp"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <array>
#include <cstring>

namespace platform {
namespace {

// Telnet (RFC 854/855) and its COM-PORT-OPTION (RFC 2217).
namespace tn {
constexpr unsigned char SE = 240, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255;
constexpr unsigned char BINARY = 0, SUPPRESS_GO_AHEAD = 3, COM_PORT_OPTION = 44;
constexpr unsigned char SET_BAUDRATE = 1, SET_DATASIZE = 2, SET_PARITY = 3, SET_STOPSIZE = 4;
constexpr int kMaxSubnegotiation = 64; // longer ones are cut; nothing we read is that long
} // namespace tn

constexpr int kConnectTimeoutMs = 5000;
// A server that says nothing about the COM-PORT-OPTION gets the data anyway.
constexpr int kNegotiationTimeoutMs = 1000;

bool we_perform(unsigned char option)
{
    return option == tn::BINARY || option == tn::SUPPRESS_GO_AHEAD || option == tn::COM_PORT_OPTION;
}

bool server_may_perform(unsigned char option)
{
    // Not ECHO: the server echoing our commands would read as the unit's replies.
    return option == tn::BINARY || option == tn::SUPPRESS_GO_AHEAD;
}

class TcpPort final : public Port {
public:
    TcpPort(const QString &url, bool telnet, const PortOptions &options) : Port(url, options), m_telnet(telnet)
    {
        m_socket.setReadBufferSize(options.receive_queue);
        m_connectTimer.setSingleShot(true);
        m_negotiationTimer.setSingleShot(true);
        QObject::connect(&m_socket, &QTcpSocket::connected, &m_socket, [this] { onConnected(); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &m_socket, [this] { pull(); });
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, &m_socket, [this] { lineMoved(); });
        QObject::connect(&m_socket, &QTcpSocket::errorOccurred, &m_socket, [this](QAbstractSocket::SocketError error) {
            if (error != QAbstractSocket::SocketTimeoutError) // an empty non-blocking poll
                lose(causeOf(error));
        });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &m_socket, [this] { lose(PortCause::closed_by_far_end); });
        QObject::connect(&m_connectTimer, &QTimer::timeout, &m_socket, [this] { lose(PortCause::timed_out); });
        QObject::connect(&m_negotiationTimer, &QTimer::timeout, &m_socket, [this] { releaseHeld(); });
    }

    ~TcpPort() override
    {
        m_socket.disconnect(); // closing it ourselves is no lost connection
        if (m_socket.state() == QAbstractSocket::ConnectedState) {
            // Input left unread would make the close a reset, which throws
            // away what the system has not sent yet.
            m_socket.readAll();
            while (m_socket.waitForReadyRead(0))
                m_socket.readAll();
        }
        m_socket.abort();
    }

    void connectTo(const QString &host, quint16 port)
    {
        m_connectTimer.start(kConnectTimeoutMs);
        m_socket.connectToHost(host, port);
    }

    int read(char *buffer, int size) override
    {
        if (isLost())
            return -1;
        if (m_received.isEmpty() && m_socket.state() == QAbstractSocket::ConnectedState) {
            pull();
            // Look at the kernel's queue too, without waiting, so that a read
            // sees everything that has arrived (readyRead comes synchronously).
            if (m_received.isEmpty() && m_socket.bytesAvailable() == 0)
                m_socket.waitForReadyRead(0);
        }
        if (isLost())
            return -1;
        const int n = std::min(size, int(m_received.size()));
        std::memcpy(buffer, m_received.constData(), std::size_t(n));
        m_received.remove(0, n);
        if (n > 0 && m_socket.bytesAvailable() > 0)
            pull(); // room again in the receive queue
        return n;
    }

    int receiveQueueLength() override
    {
        return isLost() ? -1 : int(m_received.size() + m_socket.bytesAvailable());
    }

    LineSettings lineSettings() const override { return m_settings; }

    bool setLineSettings(const LineSettings &settings) override
    {
        if (isLost())
            return false;
        m_settings = settings;
        // A raw stream carries no settings: the server's port has its own.
        if (m_telnet && m_comPortAgreed)
            sendSettings();
        return true;
    }

protected:
    qint64 lineBuffered() const override { return m_socket.bytesToWrite(); }

    void handToLine(const QByteArray &bytes) override
    {
        m_socket.write(bytes);
        m_socket.flush(); // to the kernel now, without waiting
    }

    bool lineReady() const override { return m_connected && !m_holding; }

    QByteArray encoded(const char *data, int size) const override
    {
        if (!m_telnet)
            return QByteArray(data, size);
        QByteArray out;
        out.reserve(size + 2);
        for (int i = 0; i < size; ++i) {
            out.append(data[i]);
            if (static_cast<unsigned char>(data[i]) == tn::IAC)
                out.append(char(tn::IAC)); // 0xFF ends every VISCA packet: it must be doubled
        }
        return out;
    }

    int wireFactor() const override { return m_telnet ? 2 : 1; }

    void discardInput() override
    {
        // Through the Telnet reader, so that its state stays whole.
        do {
            m_received.clear();
            pull();
        } while (!m_received.isEmpty());
    }

private:
    PortCause causeOf(QAbstractSocket::SocketError error) const
    {
        if (m_connected)
            return PortCause::closed_by_far_end;
        switch (error) {
        case QAbstractSocket::HostNotFoundError: return PortCause::host_not_found;
        case QAbstractSocket::ConnectionRefusedError: return PortCause::connection_refused;
        default: return PortCause::timed_out; // no way through to it
        }
    }

    void lose(PortCause cause)
    {
        if (isLost())
            return;
        m_received.clear();
        m_connectTimer.stop();
        m_negotiationTimer.stop();
        // Not inside the socket's own notification.
        QMetaObject::invokeMethod(&m_socket, [socket = &m_socket] { socket->abort(); }, Qt::QueuedConnection);
        fail({.cause = cause, .device = name()});
    }

    void onConnected()
    {
        m_connected = true;
        m_connectTimer.stop();
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1); // a command is a few bytes: no Nagle delay
        // The unit's line takes under a thousand bytes a second: the system
        // holds no more for it than a serial device would (its least), rather
        // than megabytes that would reach the unit long after a STOP.
        m_socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, options().transmit_queue);
        if (!m_telnet) {
            releaseHeld();
            return;
        }
        // Ask for an 8-bit clean line both ways, and offer to set the server's port.
        m_localOn[tn::BINARY] = m_remoteOn[tn::BINARY] = true;
        m_localOn[tn::COM_PORT_OPTION] = true;
        sendOption(tn::WILL, tn::BINARY);
        sendOption(tn::DO, tn::BINARY);
        sendOption(tn::WILL, tn::COM_PORT_OPTION);
        m_negotiationTimer.start(kNegotiationTimeoutMs);
    }

    void releaseHeld()
    {
        if (!m_holding)
            return;
        m_holding = false;
        m_negotiationTimer.stop();
        lineMoved();
    }

    void sendOption(unsigned char verb, unsigned char option)
    {
        const char bytes[] = {char(tn::IAC), char(verb), char(option)};
        queueControl(QByteArray(bytes, 3));
    }

    void sendSubnegotiation(unsigned char command, const QByteArray &value)
    {
        QByteArray bytes;
        bytes.append(char(tn::IAC)).append(char(tn::SB)).append(char(tn::COM_PORT_OPTION)).append(char(command));
        bytes.append(encoded(value.constData(), int(value.size())));
        bytes.append(char(tn::IAC)).append(char(tn::SE));
        queueControl(bytes);
    }

    // The line settings for the server's serial port.
    void sendSettings()
    {
        const quint32 baud = quint32(m_settings.baud_rate);
        const char baud_bytes[] = {char(baud >> 24), char(baud >> 16), char(baud >> 8), char(baud)};
        sendSubnegotiation(tn::SET_BAUDRATE, QByteArray(baud_bytes, 4));
        sendSubnegotiation(tn::SET_DATASIZE, QByteArray(1, char(m_settings.data_bits)));
        const char parity = m_settings.parity == 'O'   ? 2
                            : m_settings.parity == 'E' ? 3
                            : m_settings.parity == 'M' ? 4
                            : m_settings.parity == 'S' ? 5
                                                       : 1;
        sendSubnegotiation(tn::SET_PARITY, QByteArray(1, parity));
        const char stop = m_settings.stop_bits == 2 ? 2 : m_settings.stop_bits == 3 ? 3 : 1;
        sendSubnegotiation(tn::SET_STOPSIZE, QByteArray(1, stop));
    }

    // Each option is answered once for each change of its state, and an
    // option refused is refused once: a server that asks again is not
    // answered again, so that no request, however often it comes, makes
    // more than one answer.
    void onOption(unsigned char verb, unsigned char option)
    {
        if (++m_optionCommands > telnet::kMostOptionCommands) {
            lose(PortCause::protocol_failure);
            return;
        }
        switch (verb) {
        case tn::DO:
            if (!we_perform(option)) {
                if (!std::exchange(m_refusedDo[option], true))
                    sendOption(tn::WONT, option);
                break;
            }
            if (!m_localOn[option]) {
                m_localOn[option] = true;
                sendOption(tn::WILL, option);
            }
            if (option == tn::COM_PORT_OPTION && !m_comPortAgreed) {
                m_comPortAgreed = true;
                sendSettings();
                releaseHeld();
            }
            break;
        case tn::DONT:
            if (m_localOn[option]) {
                m_localOn[option] = false;
                sendOption(tn::WONT, option);
            }
            if (option == tn::COM_PORT_OPTION)
                releaseHeld(); // the server keeps its own line settings
            break;
        case tn::WILL:
            if (!server_may_perform(option)) {
                if (!std::exchange(m_refusedWill[option], true))
                    sendOption(tn::DONT, option);
            } else if (!m_remoteOn[option]) {
                m_remoteOn[option] = true;
                sendOption(tn::DO, option);
            }
            break;
        case tn::WONT:
            if (m_remoteOn[option]) {
                m_remoteOn[option] = false;
                sendOption(tn::DONT, option);
            }
            break;
        default:
            break;
        }
    }

    // Moves what has arrived into m_received, taking the Telnet commands out.
    // Stops once the receive queue is full; the rest waits in the socket.
    void pull()
    {
        while (!isLost() && m_received.size() < options().receive_queue && m_socket.bytesAvailable() > 0) {
            char c = 0;
            if (!m_socket.getChar(&c))
                break;
            const auto byte = static_cast<unsigned char>(c);
            if (!m_telnet) {
                m_received.append(c);
                continue;
            }
            switch (m_rx) {
            case Rx::data:
                if (byte == tn::IAC)
                    m_rx = Rx::iac;
                else
                    m_received.append(c);
                break;
            case Rx::iac:
                if (byte == tn::IAC) {
                    m_received.append(c);
                    m_rx = Rx::data;
                } else if (byte >= tn::WILL) {
                    m_verb = byte;
                    m_rx = Rx::verb;
                } else if (byte == tn::SB) {
                    m_sub.clear();
                    m_rx = Rx::sub;
                } else {
                    m_rx = Rx::data; // NOP, GA and the like carry nothing for us
                }
                break;
            case Rx::verb:
                m_rx = Rx::data;
                onOption(m_verb, byte);
                break;
            case Rx::sub:
                if (byte == tn::IAC)
                    m_rx = Rx::subIac;
                else if (m_sub.size() < tn::kMaxSubnegotiation)
                    m_sub.append(c);
                break;
            case Rx::subIac:
                // The server's answers to our settings and its line notices are
                // read and dropped: the unit's replies are all that counts.
                if (byte == tn::IAC) {
                    if (m_sub.size() < tn::kMaxSubnegotiation)
                        m_sub.append(c);
                    m_rx = Rx::sub;
                } else {
                    m_rx = Rx::data; // IAC SE, or a malformed end taken as one
                }
                break;
            }
        }
    }

    const bool m_telnet;
    QTcpSocket m_socket;
    QTimer m_connectTimer;
    QTimer m_negotiationTimer;
    LineSettings m_settings;
    bool m_connected = false;
    bool m_holding = true; // until connected, and for Telnet until the server's line is set
    QByteArray m_received; // data bytes, Telnet removed, waiting to be read

    // Telnet.
    bool m_comPortAgreed = false;
    int m_optionCommands = 0;
    std::array<bool, 256> m_localOn {};     // options we perform (WILL)
    std::array<bool, 256> m_remoteOn {};    // options the server performs (DO)
    std::array<bool, 256> m_refusedDo {};   // DO answered with WONT
    std::array<bool, 256> m_refusedWill {}; // WILL answered with DONT
    enum class Rx { data, iac, verb, sub, subIac } m_rx = Rx::data;
    unsigned char m_verb = 0;
    QByteArray m_sub;
};

} // namespace

bool is_network_port(const QString &name)
{
    return name.startsWith(QLatin1String("tcp://"), Qt::CaseInsensitive)
           || name.startsWith(QLatin1String("rfc2217://"), Qt::CaseInsensitive);
}

std::unique_ptr<Port> open_network_port(const QString &url, const PortOptions &options, PortFailure &failure)
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("tcp") && scheme != QLatin1String("rfc2217"))
        || address.host().isEmpty() || address.port() < 1 || !address.path().isEmpty() || address.hasQuery()
        || !address.userInfo().isEmpty()) {
        failure = {.cause = PortCause::host_not_found, .device = url};
        return nullptr;
    }
    auto port = std::make_unique<TcpPort>(url, scheme == QLatin1String("rfc2217"), options);
    port->connectTo(address.host(), quint16(address.port()));
    failure = {};
    return port;
}

} // namespace platform
