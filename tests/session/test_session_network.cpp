// The session on a network port, against a scripted serial device server
// that does what ser2net will not: a connection lost while idle, in the
// middle of a packet or never made is told to the session once, and the
// next standby connects again; what a Telnet server says of its own (an
// offered ECHO, its answers to the line settings, an option storm) is never
// counted as the unit's reply; the COM-PORT-OPTION agreed, refused or never
// answered still lets the packets through; and a server that does not read
// yet gets whole packets only.

#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "session/session.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/resident.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/stderr_capture.hpp"
#include "tests/support/stop_watchdog.hpp"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace test_support;
using platform::PortCause;
using session::PortState;
using Script = ScriptedServer::Script;
using ComPort = ScriptedServer::ComPort;
namespace pk = test_support::packet;

Q_DECLARE_METATYPE(ScriptedServer::Script)
Q_DECLARE_METATYPE(PortCause)
Q_DECLARE_METATYPE(PortState)

namespace {

Packets start_up_packets()
{
    return standby_packets(1, 2) << pk::input(1, 1) << pk::input(2, 2) << pk::input(1, 1) << pk::input(2, 2);
}

// How often the session has told of a failure of its port.
class LossCounter : public QObject
{
public:
    explicit LossCounter(session::Session &s)
    {
        connect(&s, &session::Session::portFailed, this, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

} // namespace

class TestSessionNetwork : public QObject
{
    Q_OBJECT

    StopWatchdog m_watchdog {std::chrono::seconds(10)};

    static std::unique_ptr<ScriptedServer> listening(const Script &script)
    {
        auto server = std::make_unique<ScriptedServer>(script);
        if (!server->listen())
            qWarning("the scripted server found no port");
        return server;
    }

private Q_SLOTS:
    void init()
    {
        serial::stop_flag = 0;
        m_watchdog.arm();
    }
    void cleanup()
    {
        m_watchdog.disarm();
        QVERIFY2(!m_watchdog.fired(), "a wait blocked until the watchdog ended it");
    }

    void lostConnection_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<bool>("hangUpOnceUp"); // the server hangs up once start-up is over
        QTest::addColumn<int>("noticedWithinMs");
        QTest::addColumn<PortCause>("cause");
        QTest::addColumn<PortState>("state");
        const PortCause closed = PortCause::closed_by_far_end;
        QTest::newRow("raw, hung up while idle") << Script {.telnet = false} << true << 2000 << closed << PortState::lost;
        QTest::newRow("rfc2217, hung up while idle") << Script {} << true << 2000 << closed << PortState::lost;
        QTest::newRow("raw, hung up mid-packet")
            << Script {.telnet = false, .close_after = 3} << false << 2000 << closed << PortState::lost;
        QTest::newRow("rfc2217, hung up mid-packet") << Script {.close_after = 3} << false << 2000 << closed << PortState::lost;
        // A connection that never completes is given up after a few seconds.
        QTest::newRow("rfc2217, never connects")
            << Script {.complete = false} << false << 8000 << PortCause::timed_out << PortState::missing;
    }
    // The session hears of it once, with the port's address and what to
    // press; nothing waits on it; the next standby connects again and gets
    // every packet through.
    void lostConnection()
    {
        QFETCH(Script, script);
        QFETCH(bool, hangUpOnceUp);
        QFETCH(int, noticedWithinMs);
        QFETCH(PortCause, cause);
        QFETCH(PortState, state);
        auto server = listening(script);
        session::Session s(server->url());
        LossCounter losses(s);
        StderrCapture err;
        QElapsedTimer clock;
        clock.start();
        s.startUp();
        QVERIFY2(clock.elapsed() < 1000, "the start-up waited on the connection");
        if (hangUpOnceUp) {
            QVERIFY(server->waitForReceived(start_up_packets().join().size()));
            QCOMPARE(s.state().port_state, PortState::open);
            server->drop();
        }
        QTRY_COMPARE_WITH_TIMEOUT(s.state().port_state, state, noticedWithinMs);
        QCOMPARE(s.state().port_failure.cause, cause);
        QCOMPARE(s.state().port_failure.device, server->url());
        QCOMPARE(s.state().output, session::Output::unknown);
        QTest::qWait(100);
        QCOMPARE(losses.count(), 1);
        // The session says nothing on standard error: its views word the failure.
        QCOMPARE(err.lines(QStringLiteral("kinewipe:")).size(), 0);

        ScriptedServer good(Script {.telnet = script.telnet});
        QVERIFY(good.listen());
        s.choosePort(good.url()); // and the standby there
        QCOMPARE(s.state().port_state, PortState::open);
        QCOMPARE(s.state().port_failure.cause, PortCause::none);
        QVERIFY(good.waitForReceived(standby_packets(1, 2).join().size()));
        QTest::qWait(50);
        QCOMPARE(readable(split_packets(good.received())), readable(standby_packets(1, 2)));
        QCOMPARE(losses.count(), 1);
    }

    void address_data()
    {
        QTest::addColumn<QString>("form"); // %1: the listening server's port
        QTest::addColumn<bool>("usable");
        QTest::newRow("tcp in capitals") << "TCP://127.0.0.1:%1" << true;
        QTest::newRow("rfc2217 in capitals") << "RFC2217://127.0.0.1:%1" << true;
        QTest::newRow("a user name") << "tcp://kinewipe@127.0.0.1:%1" << false;
        QTest::newRow("a query") << "tcp://127.0.0.1:%1?baud=9600" << false;
        QTest::newRow("a path") << "rfc2217://127.0.0.1:%1/dev/ttyS0" << false;
        QTest::newRow("no port") << "tcp://127.0.0.1" << false;
        QTest::newRow("port 0") << "tcp://127.0.0.1:0" << false;
    }
    // A scheme is a scheme in either case; an address with more in it than
    // host and port is refused with a line that says how to write one,
    // rather than half of it used.
    void address()
    {
        QFETCH(QString, form);
        QFETCH(bool, usable);
        const bool telnet = form.startsWith(QLatin1String("rfc2217"), Qt::CaseInsensitive);
        ScriptedServer server(Script {.telnet = telnet});
        QVERIFY(server.listen());
        const QString url = form.contains(QLatin1String("%1")) ? form.arg(server.port()) : form;
        session::Session s(url);
        s.startUp();
        if (usable) {
            QCOMPARE(s.state().port_state, PortState::open);
            QVERIFY(server.waitForReceived(start_up_packets().join().size()));
            return;
        }
        QCOMPARE(s.state().port_state, PortState::missing);
        QCOMPARE(s.state().port_failure.cause, PortCause::host_not_found); // no usable address
        QTest::qWait(50);
        QCOMPARE(server.connections(), 0);
    }

    void negotiation_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<int>("earliestMs"); // when the first packet may reach the server
        QTest::addColumn<int>("latestMs");
        QTest::addColumn<QStringList>("commands"); // what the server hears of Telnet
        const QStringList opening {QStringLiteral("WILL BINARY"), QStringLiteral("DO BINARY"),
                                   QStringLiteral("WILL COM-PORT")};
        // 9600 baud, 8 data bits, no parity, 1 stop bit.
        const QStringList settings {QStringLiteral("SB COM-PORT 01 00 00 25 80"), QStringLiteral("SB COM-PORT 02 08"),
                                    QStringLiteral("SB COM-PORT 03 01"), QStringLiteral("SB COM-PORT 04 01")};
        QTest::newRow("raw stream") << Script {.telnet = false} << 0 << 500 << QStringList();
        QTest::newRow("COM-PORT-OPTION agreed") << Script {} << 0 << 500 << opening + settings;
        // The server keeps its own line settings; the packets go at once.
        QTest::newRow("COM-PORT-OPTION refused") << Script {.com_port = ComPort::refuse} << 0 << 500
                                                 << opening + QStringList {QStringLiteral("WONT COM-PORT")};
        // A server that says nothing of it gets the packets after a second.
        QTest::newRow("COM-PORT-OPTION never answered") << Script {.com_port = ComPort::ignore} << 800 << 3000 << opening;
        QTest::newRow("ECHO offered") << Script {.offer_echo = true} << 0 << 500
                                      << opening + QStringList {QStringLiteral("DONT ECHO")} + settings;
    }
    // Whatever the server makes of Telnet, the start-up's packets reach it
    // whole and in order, each escaped 0xFF undone.
    void negotiation()
    {
        QFETCH(Script, script);
        QFETCH(int, earliestMs);
        QFETCH(int, latestMs);
        QFETCH(QStringList, commands);
        auto server = listening(script);
        session::Session s(server->url());
        QElapsedTimer clock;
        clock.start();
        s.startUp();
        QVERIFY(server->waitForReceived(1, latestMs + 1000));
        const qint64 first = clock.elapsed();
        QVERIFY2(first >= earliestMs && first <= latestMs, qPrintable(QString::number(first)));
        QVERIFY(server->waitForReceived(start_up_packets().join().size()));
        QTest::qWait(50);
        QCOMPARE(readable(split_packets(server->received())), readable(start_up_packets()));
        QCOMPARE(server->commands(), commands);
        QCOMPARE(s.state().port_state, PortState::open);
    }

    void nothingTheServerSaysIsAReply_data()
    {
        QTest::addColumn<Script>("script");
        QTest::addColumn<QByteArray>("said"); // what the server says once the run waits
        QTest::addColumn<PortCause>("cause"); // what becomes of the port meanwhile
        const PortCause none = PortCause::none;
        QTest::newRow("ECHO offered") << Script {.offer_echo = true} << QByteArray() << none;
        QTest::newRow("line settings answered") << Script {.com_port = ComPort::agree} << QByteArray() << none;
        QTest::newRow("raw stream") << Script {.telnet = false} << QByteArray() << none;
        // Negotiating without end is no Telnet: the port fails with that cause.
        QTest::newRow("option storm") << Script {.flood = true} << QByteArray() << PortCause::protocol_failure;
        // Notices of the line's and the modem's state, an escaped 0xFF inside
        // them, with what would read as a whole answer after it.
        QTest::newRow("notices holding 0xFF")
            << Script {} << QByteArray::fromHex("FFFA2C6BFFFFFFF0" "FFFA2C6AFFFF9041FFFF9051FFFFFFF0") << none;
        QTest::newRow("commands between the data")
            << Script {} << QByteArray::fromHex("FFF1" "FFF9" "FFF6" "FFFB03" "FFFC03" "FFFD18" "FFFE18") << none;
    }
    // A unit that never answers, behind a server that talks: a run of motion
    // 8 waits at its first packet until STOP!, and the panel's events go on.
    void nothingTheServerSaysIsAReply()
    {
        QFETCH(Script, script);
        QFETCH(QByteArray, said);
        QFETCH(PortCause, cause);
        auto server = listening(script);
        session::Session s(server->url());
        s.startUp();
        QTest::qWait(100); // connected, negotiated, the storm under way
        constexpr int kStopAfterMs = 300;
        bool stopped = false;
        QByteArray got_before_stop;
        int ticks = 0;
        // The timers' context: gone with this row, so a row that ends early
        // leaves nothing to fire into the next one.
        QObject row;
        QTimer tick;
        connect(&tick, &QTimer::timeout, &row, [&] { ++ticks; });
        tick.start(20);
        QTimer::singleShot(50, &row, [&] { server->sendRaw(said); });
        QTimer::singleShot(kStopAfterMs, &row, [&] {
            stopped = true;
            got_before_stop = server->received();
            s.stop();
        });
        if (s.state().port_state != PortState::open) {
            // Lost before the run: nothing can be started on it.
            QVERIFY(!s.start());
            QCOMPARE(s.state().port_failure.cause, cause);
            return;
        }
        QElapsedTimer clock;
        clock.start();
        QVERIFY(s.start());
        QVERIFY2(stopped, qPrintable(QStringLiteral("the run ended by itself after %1 ms").arg(clock.elapsed())));
        QVERIFY2(ticks >= kStopAfterMs / 20 / 3, qPrintable(QString::number(ticks)));
        if (!script.flood) // a storming server reads nothing
            QCOMPARE(readable(split_packets(got_before_stop)), readable(start_up_packets() << pk::pattern(28)));
        QCOMPARE(s.state().port_failure.cause, cause);
        QCOMPARE(s.state().port_state, cause == PortCause::none ? PortState::open : PortState::lost);
    }

    // A server that answers each packet as the unit does: a run of motion 8
    // goes through to its end by itself, every packet whole.
    void aRunThroughAnAnsweringServer()
    {
        auto server = listening(Script {.answer = QByteArray::fromHex("9041FF9051FF")});
        session::Session s(server->url());
        s.startUp();
        QVERIFY(server->waitForReceived(start_up_packets().join().size()));
        QVERIFY(s.start()); // the watchdog would end it, and fail the test, if it waited
        QTest::qWait(50);
        QCOMPARE(readable(split_packets(server->received())),
                 readable(start_up_packets() << pk::pattern(28) << pk::modifier(0) << pk::level(255) << pk::transition(1)));
        QCOMPARE(s.state().output, session::Output::b);
    }

    void answersToOptions_data()
    {
        QTest::addColumn<QByteArray>("asked");
        QTest::addColumn<QStringList>("answers");
        QTest::newRow("do terminal type") << QByteArray::fromHex("FFFD18") << QStringList {QStringLiteral("WONT 24")};
        QTest::newRow("do echo") << QByteArray::fromHex("FFFD01") << QStringList {QStringLiteral("WONT ECHO")};
        QTest::newRow("will terminal type") << QByteArray::fromHex("FFFB18") << QStringList {QStringLiteral("DONT 24")};
        QTest::newRow("will suppress go-ahead") << QByteArray::fromHex("FFFB03") << QStringList {QStringLiteral("DO SGA")};
        QTest::newRow("do suppress go-ahead") << QByteArray::fromHex("FFFD03") << QStringList {QStringLiteral("WILL SGA")};
        QTest::newRow("dont binary") << QByteArray::fromHex("FFFE00") << QStringList {QStringLiteral("WONT BINARY")};
        QTest::newRow("wont binary") << QByteArray::fromHex("FFFC00") << QStringList {QStringLiteral("DONT BINARY")};
        QTest::newRow("do binary, already on") << QByteArray::fromHex("FFFD00") << QStringList();
    }
    // Each offer or request is answered as Telnet says: what is not done is
    // refused, what is already so is not answered again (no option loop).
    void answersToOptions()
    {
        QFETCH(QByteArray, asked);
        QFETCH(QStringList, answers);
        auto server = listening(Script {});
        session::Session s(server->url());
        s.startUp();
        QVERIFY(server->waitForReceived(start_up_packets().join().size()));
        const qsizetype before = server->commands().size();
        server->sendRaw(asked);
        QTest::qWait(100);
        QCOMPARE(server->commands().mid(before), answers);
    }

    void floodsKeepMemoryBounded_data()
    {
        QTest::addColumn<Script>("script");
        QTest::newRow("data nobody reads") << Script {.telnet = false, .flood = true, .flood_with = QByteArray(1, '\x55')};
        // A subnegotiation that never ends: IAC SB COM-PORT, then its body for ever.
        QTest::newRow("a subnegotiation without end")
            << Script {.greeting = QByteArray::fromHex("FFFA2C"), .flood = true, .flood_with = QByteArray(1, '\x55')};
    }
    // A server that sends without end while the panel waits for the operator:
    // what it sends is held up to the receive queue, not gathered in memory.
    void floodsKeepMemoryBounded()
    {
        QFETCH(Script, script);
        auto server = listening(script);
        session::Session s(server->url());
        s.startUp();
        QVERIFY(server->waitForConnections(1));
        QTest::qWait(200);
        const qint64 start_rss = resident_bytes() / 1024;
        const qint64 start_sent = server->sent();
        QTest::qWait(1500);
        const qint64 flooded = server->sent() - start_sent;
        const qint64 grown = resident_bytes() / 1024 - start_rss;
        QVERIFY2(grown < 8 * 1024, qPrintable(QStringLiteral("%1 KiB more after %2 KiB flooded").arg(grown).arg(flooded / 1024)));
    }

    // A Telnet server that reads nothing yet: the packets wait in the
    // transmit queue until the line is set, and what does not fit is dropped
    // a whole packet at a time. Once it reads, every packet it gets is one
    // that was sent, complete.
    void serverThatDoesNotReadYet_data()
    {
        QTest::addColumn<Script>("script");
        QTest::newRow("COM-PORT-OPTION agreed once it reads") << Script {.read_limit = 0};
        QTest::newRow("COM-PORT-OPTION never answered") << Script {.com_port = ComPort::ignore, .read_limit = 0};
    }
    void serverThatDoesNotReadYet()
    {
        QFETCH(Script, script);
        auto server = listening(script);
        session::Session s(server->url());
        s.startUp();
        // Far more than the transmit queue holds.
        constexpr int kChoices = 500;
        for (int k = 0; k < kChoices; ++k)
            QVERIFY(s.chooseLine(k % 2 == 0 ? session::Row::a : session::Row::b, 1 + k % 3));
        server->readAgain();
        QTest::qWait(1500); // past the wait for the line settings
        const Packets got = split_packets(server->received());
        QVERIFY2(got.size() > 20 && got.size() < 2 * kChoices, qPrintable(QString::number(got.size())));
        QSet<QByteArray> sent;
        for (const QByteArray &p : start_up_packets())
            sent.insert(p);
        for (int line = 1; line <= 2; ++line)
            for (int source = 1; source <= 3; ++source)
                sent.insert(pk::input(line, source));
        QStringList cut;
        for (const QByteArray &p : got)
            if (!sent.contains(p))
                cut << spaced_hex(p);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.mid(0, 5).join(QStringLiteral(" | "))));
    }
};

QTEST_GUILESS_MAIN(TestSessionNetwork)
#include "test_session_network.moc"
