#pragma once
// A serial device server that plays a script, on a free port of 127.0.0.1,
// for what Debian's ser2net cannot be made to do: offer ECHO, agree to the
// COM-PORT-OPTION, refuse it or never answer it, flood options without end,
// stop reading, close in the middle of a packet, or never complete a
// connection at all. It runs on the test's own thread, served by whatever
// event loop runs there (a reply wait's included).

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace test_support {

class ScriptedServer : public QObject {
    Q_OBJECT
public:
    // The answer to a client's WILL COM-PORT-OPTION.
    enum class ComPort { agree, refuse, ignore };

    struct Script {
        bool telnet = true;             // Telnet: commands taken out of the data, IAC doubled in it
        ComPort com_port = ComPort::agree;
        bool offer_echo = false;        // IAC WILL ECHO at once; echoes the data once the client says DO ECHO
        QByteArray greeting {};         // sent as it stands the moment a client connects, before anything else
        bool flood = false;             // option offers without end, as fast as the socket takes them; reads nothing
        QByteArray flood_with {};       // what the flood repeats instead, as it stands (data, a subnegotiation's body)
        qint64 read_limit = -1;         // reads no more than this many bytes, the rest stays in the kernel (-1: all)
        qint64 close_after = -1;        // hangs up once this many data bytes have come (-1: never)
        QByteArray answer {};           // sent as data for every 0xFF-terminated packet that comes
        bool complete = true;           // false: connections are never completed (the listen queue is full)
    };

    explicit ScriptedServer(Script script);
    ~ScriptedServer() override;
    ScriptedServer(const ScriptedServer &) = delete;
    ScriptedServer &operator=(const ScriptedServer &) = delete;

    // Listens; false if no port could be had.
    bool listen();
    quint16 port() const { return m_port; }
    // rfc2217://127.0.0.1:PORT for a Telnet script, tcp://127.0.0.1:PORT for a raw one.
    QString url() const;

    // The data bytes every client has sent, Telnet commands taken out.
    QByteArray received() const { return m_received; }
    // The Telnet commands every client has sent, in order and readable:
    // "WILL COM-PORT", "DONT ECHO", "SB COM-PORT 01 00 00 25 80".
    QStringList commands() const { return m_commands; }
    // Connections accepted so far, and whether one is open now.
    int connections() const { return m_connections; }
    bool connected() const;
    // Bytes put on the connections so far (a flood's volume).
    qint64 sent() const { return m_sent; }

    // To the open connection: data (IAC doubled in Telnet), or bytes as they stand.
    void send(const QByteArray &data);
    void sendRaw(const QByteArray &bytes);
    // Hangs up the open connection.
    void drop();
    // Lifts the read limit: what waited in the kernel is read now.
    void readAgain();

    // Runs the event loop until the condition holds or the time is up.
    bool waitForConnections(int count, int timeout_ms = 5000);
    bool waitForReceived(qsizetype count, int timeout_ms = 5000);

private:
    void accept();
    void readFrom(QTcpSocket *socket);
    void take(QTcpSocket *socket, unsigned char byte);
    void onCommand(QTcpSocket *socket, unsigned char verb, unsigned char option);
    void onData(QTcpSocket *socket, char byte);
    void write(QTcpSocket *socket, const QByteArray &bytes);
    void floodMore(QTcpSocket *socket);

    Script m_script;
    quint16 m_port = 0;
    QTcpServer *m_server = nullptr;
    int m_stalledListener = -1; // !complete: a listening socket whose queue is full
    int m_filler = -1;          // the connection that fills it
    QPointer<QTcpSocket> m_client;
    int m_connections = 0;
    qint64 m_read = 0;     // bytes of the open connection read so far
    qint64 m_dataHere = 0; // data bytes of the open connection
    qint64 m_sent = 0;
    QByteArray m_received;
    QStringList m_commands;
    bool m_echoing = false;
    // Telnet receive state.
    enum class Rx { data, iac, verb, sub, sub_iac } m_rx = Rx::data;
    unsigned char m_verb = 0;
    QByteArray m_sub;
};

} // namespace test_support
