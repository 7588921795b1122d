// The serial driver's network ports against Debian's ser2net in front of a
// pty: both of its accepters, every byte value both ways, the line settings
// that RFC 2217 carries, a connection that drops or is never made.
#include "platform/serial_driver.hpp"
#include "platform/tcp_port.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/resident.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/ser2net.hpp"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

using namespace platform;
using test_support::add_accepter_rows;
using test_support::PtyPair;
using test_support::resident_bytes;
using test_support::ScriptedServer;
using test_support::Ser2net;
using Accepter = Ser2net::Accepter;

namespace {

// Opens a port as the serial link does: open, then the settings. What it
// is told of a failure goes to `told`.
int open_port(const QString &url, QList<PortFailure> *told = nullptr, PortFailure *failure = nullptr)
{
    PortFailure why;
    const int id = open_comm(url, {}, why);
    if (failure)
        *failure = why;
    if (id < 0)
        return id;
    if (told)
        set_failure_listener(id, [told](const PortFailure &f) { told->append(f); });
    CommState state;
    get_comm_state(id, state);
    build_comm_dcb("COM1:9600,N,8,1", state);
    set_comm_state(state);
    return id;
}

// What reaches the pty's far end while the event loop runs.
QByteArray pty_receive(PtyPair &pty, int count, int timeout_ms = 5000)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(timeout_ms);
    while (bytes.size() < count && !deadline.hasExpired()) {
        bytes += pty.receive(int(count - bytes.size()), 0);
        if (bytes.size() < count)
            QTest::qWait(5);
    }
    return bytes;
}

// Reads until `count` bytes came or the time is up; a negative answer ends it.
QByteArray driver_receive(int id, int count, int &last, int timeout_ms = 5000)
{
    QByteArray bytes;
    const QDeadlineTimer deadline(timeout_ms);
    char buffer[64];
    while (bytes.size() < count && !deadline.hasExpired()) {
        last = read_comm(id, buffer, int(std::min<qsizetype>(sizeof buffer, count - bytes.size())));
        if (last < 0)
            break;
        bytes.append(buffer, last);
        if (last == 0)
            QTest::qWait(5);
    }
    return bytes;
}

QByteArray every_byte_value()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes + QByteArray::fromHex("81 01 00 01 FF FF FF 0D 00 0D 0A");
}

double cpu_seconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct TtySettings {
    speed_t speed = 0;
    bool two_stop = false;
};

TtySettings line_of(const QString &device)
{
    TtySettings line;
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return line;
    termios tio {};
    if (::tcgetattr(fd, &tio) == 0) {
        line.speed = ::cfgetospeed(&tio);
        line.two_stop = tio.c_cflag & CSTOPB;
    }
    ::close(fd);
    return line;
}

} // namespace

class TestTcpPort : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (!Ser2net::available())
            QFAIL("ser2net is not installed (tools/install-deps installs it)");
    }

    void everyByteValueBothWays_data() { add_accepter_rows(); }
    void everyByteValueBothWays()
    {
        QFETCH(Accepter, accepter);
        PtyPair pty;
        Ser2net server(pty.slavePath(), accepter);
        QVERIFY2(server.start(), qPrintable(server.output()));

        // Written at once after the open, while the connection is still being made.
        const int id = open_port(server.url());
        QVERIFY(id >= 0);
        const QByteArray out = every_byte_value();
        QCOMPARE(write_comm(id, out.constData(), int(out.size())), int(out.size()));
        QCOMPARE(pty_receive(pty, int(out.size())).toHex(' '), out.toHex(' '));

        const QByteArray in = every_byte_value();
        pty.send(in);
        int last = 0;
        QCOMPARE(driver_receive(id, int(in.size()), last).toHex(' '), in.toHex(' '));
        // Nothing more: no Telnet command leaked into the data either way.
        char byte = 0;
        QTest::qWait(50);
        QCOMPARE(read_comm(id, &byte, 1), 0);
        QCOMPARE(pty.receive(1, 50), QByteArray());
        QCOMPARE(close_comm(id), 0);
    }

    // The server's line starts at 19200 baud, even parity, 7 bits, 2 stop bits
    // (a pty keeps 8 bits and no parity whatever it is told: speed and stop bits show it).
    void lineSettingsReachTheServer_data()
    {
        QTest::addColumn<Accepter>("accepter");
        QTest::addColumn<int>("speed");
        QTest::addColumn<bool>("twoStop");
        QTest::newRow("rfc2217 sets 9600 8N1") << Accepter::rfc2217 << int(B9600) << false;
        QTest::newRow("raw carries no settings") << Accepter::raw << int(B19200) << true;
    }
    void lineSettingsReachTheServer()
    {
        QFETCH(Accepter, accepter);
        QFETCH(int, speed);
        QFETCH(bool, twoStop);
        PtyPair pty;
        Ser2net server(pty.slavePath(), accepter, QStringLiteral("19200e72"));
        QVERIFY2(server.start(), qPrintable(server.output()));
        const int id = open_port(server.url());
        QVERIFY(id >= 0);
        // A byte through shows the connection is up and the device open.
        QCOMPARE(write_comm(id, "\x88", 1), 1);
        QCOMPARE(pty_receive(pty, 1), QByteArray("\x88"));
        QTest::qWait(100);
        const TtySettings line = line_of(pty.slavePath());
        QCOMPARE(int(line.speed), speed);
        QCOMPARE(line.two_stop, twoStop);
        close_comm(id);
    }

    // The server goes away: reads and writes fail without spinning, once
    // noticed; a new open (standby) connects again once it is back.
    void droppedConnectionThenReopen_data() { add_accepter_rows(); }
    void droppedConnectionThenReopen()
    {
        QFETCH(Accepter, accepter);
        PtyPair pty;
        Ser2net server(pty.slavePath(), accepter);
        QVERIFY2(server.start(), qPrintable(server.output()));
        QList<PortFailure> told;
        int id = open_port(server.url(), &told);
        QVERIFY(id >= 0);
        QCOMPARE(write_comm(id, "\x01", 1), 1);
        QCOMPARE(pty_receive(pty, 1), QByteArray("\x01"));

        server.kill();
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 5000);
        QCOMPARE(told.first().cause, PortCause::closed_by_far_end);
        char byte = 0;
        QVERIFY(read_comm(id, &byte, 1) < 0);
        QVERIFY(write_comm(id, "\x02", 1) < 0);
        const double cpu0 = cpu_seconds();
        QTest::qWait(300);
        QVERIFY2(cpu_seconds() - cpu0 < 0.1, "the lost connection keeps the process busy");

        QVERIFY2(server.start(), qPrintable(server.output()));
        QCOMPARE(close_comm(id), 0);
        id = open_port(server.url());
        QVERIFY(id >= 0);
        QCOMPARE(write_comm(id, "\x03\xFF", 2), 2);
        QCOMPARE(pty_receive(pty, 2), QByteArray("\x03\xFF"));
        pty.send(QByteArray("\x90\xFF", 2));
        int last = 0;
        QCOMPARE(driver_receive(id, 2, last), QByteArray("\x90\xFF", 2));
        close_comm(id);
    }

    // Nobody listens: the open returns at once, the connection is lost soon
    // after, and nothing waits on it.
    void refusedConnection()
    {
        Ser2net nobody(QStringLiteral("/dev/null"), Accepter::raw); // only for a free port; never started
        QElapsedTimer clock;
        clock.start();
        QList<PortFailure> told;
        const int id = open_port(nobody.url(), &told);
        QVERIFY(id >= 0);
        QVERIFY(clock.elapsed() < 100);
        QCOMPARE(write_comm(id, "\x81", 1), 1); // queued until the connection fails
        QTRY_COMPARE_WITH_TIMEOUT(told.size(), 1, 5000);
        QCOMPARE(told.first().cause, PortCause::connection_refused);
        QCOMPARE(told.first().device, nobody.url());
        char byte = 0;
        QVERIFY(read_comm(id, &byte, 1) < 0);
        QCOMPARE(close_comm(id), 0);
        QVERIFY(read_comm(id, &byte, 1) < 0);
    }

    void notANetworkPort_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("no host") << QStringLiteral("tcp://:4000");
        QTest::newRow("no port") << QStringLiteral("tcp://127.0.0.1");
        QTest::newRow("port 0") << QStringLiteral("rfc2217://127.0.0.1:0");
        QTest::newRow("port too large") << QStringLiteral("tcp://127.0.0.1:70000");
        QTest::newRow("not a number") << QStringLiteral("tcp://127.0.0.1:telnet");
        QTest::newRow("a path") << QStringLiteral("rfc2217://127.0.0.1:4000/dev/ttyS0");
    }
    void notANetworkPort()
    {
        QFETCH(QString, url);
        QVERIFY(is_network_port(url));
        PortFailure failure;
        QCOMPARE(open_port(url, nullptr, &failure), IE_BADID);
        QCOMPARE(failure.cause, PortCause::host_not_found);
        QCOMPARE(failure.device, url);
    }

    // A server that asks for the same options again and again: each is
    // refused once, and nothing more is said of it; none of it is data.
    void eachOptionRefusedOnce()
    {
        ScriptedServer server(ScriptedServer::Script {});
        QVERIFY(server.listen());
        QList<PortFailure> told;
        const int id = open_port(server.url(), &told);
        QVERIFY(id >= 0);
        QVERIFY(server.waitForConnections(1));
        QTest::qWait(100); // the opening negotiation is over
        const QByteArray asks = QByteArray::fromHex("fffd63fffb62"); // IAC DO 99, IAC WILL 98
        for (int i = 0; i < 30; ++i)
            server.sendRaw(asks);
        QTest::qWait(200);
        char byte = 0;
        QCOMPARE(read_comm(id, &byte, 1), 0);
        QCOMPARE(server.commands().count(QStringLiteral("WONT 99")), 1);
        QCOMPARE(server.commands().count(QStringLiteral("DONT 98")), 1);
        QVERIFY(told.isEmpty());
        QCOMPARE(close_comm(id), 0);
    }

    // One that negotiates without end and never reads: the port fails soon
    // with a cause of its own, its answers never grow beyond the transmit
    // queue, and neither memory nor a core goes on it.
    void endlessNegotiationIsAProtocolFailure()
    {
        ScriptedServer server(ScriptedServer::Script {.flood = true});
        QVERIFY(server.listen());
        const qint64 resident_before = resident_bytes();
        QList<PortFailure> told;
        const int id = open_port(server.url(), &told);
        QVERIFY(id >= 0);
        int longest_queue = 0;
        for (QDeadlineTimer deadline(5000); told.isEmpty() && !deadline.hasExpired();) {
            longest_queue = std::max(longest_queue, transmit_queue_length(id));
            QTest::qWait(1);
        }
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().cause, PortCause::protocol_failure);
        QCOMPARE(told.first().device, server.url());
        QVERIFY2(longest_queue <= 1000, qPrintable(QString::number(longest_queue)));
        char byte = 0;
        QVERIFY(read_comm(id, &byte, 1) < 0);
        const double cpu0 = cpu_seconds();
        QTest::qWait(500);
        QVERIFY2(cpu_seconds() - cpu0 < 0.05, "the failed port keeps a core busy");
        QVERIFY2(resident_bytes() - resident_before < 8 * 1024 * 1024,
                 qPrintable(QString::number(resident_bytes() - resident_before)));
        QCOMPARE(close_comm(id), 0);
    }

    // Answers to the server go in the transmit queue beside the data: a
    // server that does not read finds them dropped once it is full, as
    // packets are, rather than piling up.
    void answersCountAgainstTheTransmitQueue()
    {
        ScriptedServer server(ScriptedServer::Script {.read_limit = 0});
        QVERIFY(server.listen());
        const int id = open_port(server.url());
        QVERIFY(server.waitForConnections(1));
        QTest::qWait(1300); // the COM-PORT-OPTION never answered: the data goes after a second
        const QByteArray packet = QByteArray::fromHex("8101031101010101 01ff");
        for (int k = 0; k < 200000 && write_comm(id, packet.constData(), int(packet.size())) > 0; ++k) {
        }
        const int full = transmit_queue_length(id);
        QVERIFY2(full > 1000 - 2 * 16 && full <= 1000, qPrintable(QString::number(full)));
        QByteArray asks;
        for (int option = 60; option < 100; ++option)
            asks += QByteArray::fromHex("fffd") + char(option); // IAC DO option: each wants a WONT
        server.sendRaw(asks);
        int longest = 0;
        for (QDeadlineTimer deadline(300); !deadline.hasExpired();) {
            QTest::qWait(1); // the answers are made as the requests are read
            longest = std::max(longest, transmit_queue_length(id));
        }
        QVERIFY2(longest <= 1000, qPrintable(QString::number(longest)));
        QCOMPARE(close_comm(id), 0);
    }
};

QTEST_GUILESS_MAIN(TestTcpPort)
#include "test_tcp_port.moc"
