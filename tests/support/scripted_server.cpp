/*
 * Plays a network serial server for one client at a time, as its script says: over plain TCP or
 * telnet, answering, flooding, reading only so much, or leaving the connect unfinished. Bytes come
 * in through readFrom. On a telnet line take strips the protocol and passes commands to onCommand,
 * and data from either kind of line ends in onData, which records, echoes and answers it. listen
 * has to succeed before url names a usable port, and the client is served from the Qt event loop,
 * so a test must let that run.
 */
#include "tests/support/scripted_server.hpp"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace test_support {
namespace {

constexpr unsigned char SE = 240, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255;
constexpr unsigned char BINARY = 0, ECHO = 1, SUPPRESS_GO_AHEAD = 3, COM_PORT = 44;
constexpr unsigned char kTerminator = 0xFF;
// A flood is topped up while less than this waits in the socket.
constexpr qint64 kFloodBacklog = 64 * 1024;

QString verb_name(unsigned char verb)
{
    switch (verb) {
    case WILL: return QStringLiteral("WILL");
    case WONT: return QStringLiteral("WONT");
    case DO: return QStringLiteral("DO");
    case DONT: return QStringLiteral("DONT");
    default: return QString::number(verb);
    }
}

QString option_name(unsigned char option)
{
    switch (option) {
    case BINARY: return QStringLiteral("BINARY");
    case ECHO: return QStringLiteral("ECHO");
    case SUPPRESS_GO_AHEAD: return QStringLiteral("SGA");
    case COM_PORT: return QStringLiteral("COM-PORT");
    default: return QString::number(option);
    }
}

QByteArray command(unsigned char verb, unsigned char option)
{
    const char bytes[] = {char(IAC), char(verb), char(option)};
    return QByteArray(bytes, 3);
}

QByteArray escaped(const QByteArray &data)
{
    QByteArray out;
    for (const char c : data) {
        out.append(c);
        if (static_cast<unsigned char>(c) == IAC)
            out.append(c);
    }
    return out;
}

// Offers and withdrawals of options nobody has, which a client must answer
// or ignore but never take for data.
QByteArray flood_chunk()
{
    QByteArray chunk;
    // A hundred options with three commands of three bytes each make a chunk of 900 bytes.
    for (int option = 100; option < 200; ++option)
        chunk += command(WILL, option) + command(WONT, option) + command(DO, option);
    return chunk;
}

} // namespace

ScriptedServer::ScriptedServer(Script script) : m_script(std::move(script)) {}

ScriptedServer::~ScriptedServer()
{
    if (m_client)
        m_client->abort();
    // These two descriptors are plain sockets without a Qt parent, so they have to be closed by
    // hand.
    if (m_filler >= 0)
        ::close(m_filler);
    if (m_stalledListener >= 0)
        ::close(m_stalledListener);
}

bool ScriptedServer::listen()
{
    if (!m_script.complete) {
        // Backlog 0 holds one connection that nobody accepts; once the filler
        // is in it, the kernel drops every further SYN and the client's
        // connect stays in SYN-SENT.
        m_stalledListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The zeroed port lets the kernel pick a free one at bind. getsockname then writes it into
        // address, which the filler needs for its connect and m_port takes afterwards, so the
        // order of these calls matters.
        if (m_stalledListener < 0 || m_filler < 0
            || ::bind(m_stalledListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_stalledListener, 0) != 0
            || ::getsockname(m_stalledListener, reinterpret_cast<sockaddr *>(&address), &length) != 0
            || ::connect(m_filler, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        return true;
    }
    m_server = new QTcpServer(this);
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    m_port = m_server->serverPort();
    if (m_script.read_limit >= 0 || m_script.flood) {
        // A small window, inherited by every accepted socket, so that a client
        // writing to a server that does not read finds the line full soon.
        const int smallest = 1; // the kernel raises it to its minimum
        ::setsockopt(int(m_server->socketDescriptor()), SOL_SOCKET, SO_RCVBUF, &smallest, sizeof smallest);
    }
    connect(m_server, &QTcpServer::newConnection, this, &ScriptedServer::accept);
    return true;
}

QString ScriptedServer::url() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_script.telnet ? u"rfc2217" : u"tcp").arg(m_port);
}

bool ScriptedServer::connected() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void ScriptedServer::accept()
{
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        if (m_client) // one client at a time, as a serial port has
            m_client->abort();
        m_client = socket;
        ++m_connections;
        // The parser and the counts for one connection start afresh, so a command cut off by the
        // last client cannot swallow the first bytes of this one. m_received and m_commands are
        // left alone here and run on across a reconnect.
        m_rx = Rx::data;
        m_read = 0;
        m_dataHere = 0;
        m_echoing = false;
        // Deletion waits for the event loop, so a handler still working on the socket can finish.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (m_script.read_limit >= 0 || m_script.flood)
            socket->setReadBufferSize(1); // Qt takes no more from the kernel than it is asked for
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        if (!m_script.greeting.isEmpty())
            write(socket, m_script.greeting);
        if (m_script.offer_echo)
            write(socket, command(WILL, ECHO));
        if (m_script.flood) {
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { floodMore(socket); });
            floodMore(socket);
        }
    }
}

void ScriptedServer::readFrom(QTcpSocket *socket)
{
    if (m_script.flood)
        return;
    while (socket->bytesAvailable() > 0) {
        // m_read counts raw bytes, telnet commands included, and a limit of 0 reads nothing. What
        // is not read stays in the kernel until the client's own writes back up.
        if (m_script.read_limit >= 0 && m_read >= m_script.read_limit)
            return;
        char c = 0;
        if (!socket->getChar(&c))
            return;
        ++m_read;
        if (m_script.telnet)
            take(socket, static_cast<unsigned char>(c));
        else
            onData(socket, c);
        // Handling the byte may have closed the connection through close_after, and bytes behind
        // it must not count as received.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

// Takes one byte at a time and keeps its place in m_rx, so a command split between two reads is
// parsed like a whole one. FF FB 2C goes through iac and verb, then reaches onCommand as WILL
// COM-PORT.
void ScriptedServer::take(QTcpSocket *socket, unsigned char byte)
{
    switch (m_rx) {
    case Rx::data:
        if (byte == IAC)
            m_rx = Rx::iac;
        else
            onData(socket, char(byte));
        break;
    case Rx::iac:
        if (byte == IAC) {
            m_rx = Rx::data;
            onData(socket, char(byte));
        } else if (byte >= WILL) {
            // IAC is already ruled out, so the byte is one of the four verbs, 251 to 254, and the
            // option follows.
            m_verb = byte;
            m_rx = Rx::verb;
        } else if (byte == SB) {
            m_sub.clear();
            m_rx = Rx::sub;
        } else {
            // A command without an option, such as 241 (NOP), is only recorded, by its number.
            m_commands << QString::number(byte);
            m_rx = Rx::data;
        }
        break;
    case Rx::verb:
        m_rx = Rx::data;
        onCommand(socket, m_verb, byte);
        break;
    case Rx::sub:
        if (byte == IAC)
            m_rx = Rx::sub_iac;
        else
            m_sub.append(char(byte));
        break;
    case Rx::sub_iac:
        // A doubled IAC is a data byte of the subnegotiation. Any other byte after IAC ends it,
        // not just SE.
        if (byte == IAC) {
            m_sub.append(char(byte));
            m_rx = Rx::sub;
            break;
        }
        m_rx = Rx::data;
        if (m_sub.isEmpty())
            break;
        m_commands << QStringLiteral("SB %1 %2")
                          .arg(option_name(static_cast<unsigned char>(m_sub[0])),
                               QString::fromLatin1(m_sub.mid(1).toHex(' ').toUpper()));
        // A server that agreed answers each setting with the value it took.
        if (static_cast<unsigned char>(m_sub[0]) == COM_PORT && m_script.com_port == ComPort::agree && m_sub.size() > 1) {
            // The reply code is the client's code plus 100, followed by the value it asked for,
            // escaped again because it may hold 0xFF. A request for 9600 baud, 2C 01 00 00 25 80
            // in m_sub, is answered with FF FA 2C 65 00 00 25 80 FF F0.
            const char head[] = {char(IAC), char(SB), char(COM_PORT), char(static_cast<unsigned char>(m_sub[1]) + 100)};
            const char tail[] = {char(IAC), char(SE)};
            const QByteArray answer = QByteArray(head, 4) + escaped(m_sub.mid(2)) + QByteArray(tail, 2);
            write(socket, answer);
        }
        break;
    }
}

void ScriptedServer::onCommand(QTcpSocket *socket, unsigned char verb, unsigned char option)
{
    m_commands << QStringLiteral("%1 %2").arg(verb_name(verb), option_name(option));
    switch (verb) {
    case WILL:
        // A script that neither agrees nor refuses writes nothing here, which leaves the client
        // without a reply to its offer.
        if (option == COM_PORT) {
            if (m_script.com_port == ComPort::agree)
                write(socket, command(DO, COM_PORT));
            else if (m_script.com_port == ComPort::refuse)
                write(socket, command(DONT, COM_PORT));
        } else if (option == BINARY || option == SUPPRESS_GO_AHEAD) {
            write(socket, command(DO, option));
        } else {
            write(socket, command(DONT, option));
        }
        break;
    case DO:
        // This DO accepts the WILL ECHO sent at connect, so it needs no further reply. Without
        // that offer the request falls through to WONT.
        if (option == ECHO && m_script.offer_echo)
            m_echoing = true;
        else if (option == BINARY || option == SUPPRESS_GO_AHEAD)
            write(socket, command(WILL, option));
        else
            write(socket, command(WONT, option));
        break;
    case DONT:
        if (option == ECHO)
            m_echoing = false;
        break;
    default: break;
    }
}

void ScriptedServer::onData(QTcpSocket *socket, char byte)
{
    m_received.append(byte);
    ++m_dataHere;
    if (m_echoing)
        send(QByteArray(1, byte));
    // Each 0xFF ends a packet and brings one answer, after the echo of that byte if echo is on.
    if (static_cast<unsigned char>(byte) == kTerminator && !m_script.answer.isEmpty())
        send(m_script.answer);
    // Only data bytes of this connection count, not telnet commands. disconnectFromHost lets
    // pending output leave first, so an answer to the last byte is still sent.
    if (m_script.close_after >= 0 && m_dataHere >= m_script.close_after)
        socket->disconnectFromHost();
}

void ScriptedServer::write(QTcpSocket *socket, const QByteArray &bytes)
{
    m_sent += socket->write(bytes);
}

void ScriptedServer::floodMore(QTcpSocket *socket)
{
    static const QByteArray offers = flood_chunk();
    const QByteArray &with = m_script.flood_with;
    // A short pattern is repeated to nearly 4096 bytes, so 6 bytes go 682 times and make 4092. A
    // pattern longer than that goes once.
    const QByteArray chunk = with.isEmpty() ? offers : with.repeated(std::max<qsizetype>(1, 4096 / with.size()));
    // Topping up stops at the backlog and resumes on bytesWritten, so a client that does not read
    // cannot make this queue grow without end.
    while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < kFloodBacklog)
        write(socket, chunk);
}

void ScriptedServer::send(const QByteArray &data)
{
    if (connected())
        write(m_client, m_script.telnet ? escaped(data) : data);
}

// Bytes go out unescaped even on a telnet line, so a test can write commands of its own, whole or
// broken.
void ScriptedServer::sendRaw(const QByteArray &bytes)
{
    if (connected())
        write(m_client, bytes);
}

void ScriptedServer::drop()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void ScriptedServer::readAgain()
{
    // The limit has to go first, because readFrom checks it. A buffer size of 0 means no limit in
    // Qt, and readFrom is called directly because bytes that already arrived may not raise
    // readyRead again.
    m_script.read_limit = -1;
    if (!connected())
        return;
    m_client->setReadBufferSize(0);
    readFrom(m_client);
}

bool ScriptedServer::waitForConnections(int count, int timeout_ms)
{
    // qWaitFor runs the event loop while it waits, which lets accept and readFrom work in this
    // same thread. The count is a total over connections, not the number open now.
    return QTest::qWaitFor([&] { return m_connections >= count; }, timeout_ms);
}

bool ScriptedServer::waitForReceived(qsizetype count, int timeout_ms)
{
    return QTest::qWaitFor([&] { return m_received.size() >= count; }, timeout_ms);
}

} // namespace test_support
