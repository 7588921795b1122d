// The HTTP remote as an attacker on this machine or another, and as real
// clients, find it, through real sockets (127.0.0.2 stands for another
// host): only this server's names in Host and Origin; one reading of where a
// request ends; what a client leaves unread bounded, pongs included; STOP
// served when every connection is taken; event streams that do not read
// closed; frames a client must mask; a revision in every state, and
// answers that carry the state after their operation; bodies that never
// stop a request that takes none (Companion's generic HTTP module sends one
// with every POST); a flood of standbys that never outruns the unit; room
// for a hundred watchers.
#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "remote/osc_remote.hpp"
#include "session/session.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/remote/remote_fixture.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/resident.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

using namespace std::chrono_literals;
using namespace test_remote;
using test_support::resident_bytes;

namespace {

// A client socket of the plainest kind, that reads nothing unless asked: a
// receive buffer as small as the kernel allows, so that what it leaves
// unread stays with the server.
int stubborn_client(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray handshake(quint16 port)
{
    return "GET /api/events HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port)
           + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// A client's ping, masked, with a payload of 125 bytes (the most a control frame holds).
QByteArray masked_ping()
{
    QByteArray frame;
    frame += char(0x89);
    frame += char(0x80 | 125);
    frame += QByteArray(4, '\x5a');
    frame += QByteArray(125, char('p' ^ 0x5a));
    return frame;
}

// The requests Companion's generic HTTP module sends for a POST (it sends
// through the `got` library): the Content Type chosen, and a body always. An
// empty body field is sent as "{}" for JSON and as "[object Object]" for
// every other type (the module's empty body object, made a string).
QByteArray companion_post(const QByteArray &path, quint16 port, const QByteArray &type, const QByteArray &body)
{
    return "POST " + path + " HTTP/1.1\r\nuser-agent: got (https://github.com/sindresorhus/got)\r\ncontent-type: " + type
           + "\r\ncontent-length: " + QByteArray::number(body.size()) + "\r\naccept-encoding: gzip, deflate, br\r\nHost: 127.0.0.1:"
           + QByteArray::number(port) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

class TestRemoteLimits : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionOnUnit> m_on;
    test_support::UnitOnPty *m_fixture = nullptr;
    session::Session *m_session = nullptr;
    remote::Controls *m_controls = nullptr;
    std::unique_ptr<remote::HttpRemote> m_http;
    std::unique_ptr<remote::OscRemote> m_osc;

    void startUnit(sim::Timing timing)
    {
        cleanup();
        m_on = std::make_unique<SessionOnUnit>(timing);
        m_fixture = &m_on->fixture;
        m_session = &m_on->session;
        m_controls = &m_on->controls;
    }

    void serve(const QByteArray &token = {}, const remote::HttpLimits &limits = {},
               const QHostAddress &address = QHostAddress(QHostAddress::LocalHost), const QStringList &hosts = {})
    {
        m_http = std::make_unique<remote::HttpRemote>(*m_controls, token, limits);
        QString error;
        QVERIFY2(m_http->listenOn(address, 0, error, hosts), qPrintable(error));
    }

    quint16 port() const { return m_http->port(); }
    QByteArray hostLine() const { return "Host: 127.0.0.1:" + QByteArray::number(port()) + "\r\n"; }
    QByteArray post(const QByteArray &path, const QByteArray &more = {}) const
    {
        return "POST " + path + " HTTP/1.1\r\n" + hostLine() + more + "Content-Length: 0\r\n\r\n";
    }
    QByteArray stateNow() const { return QJsonDocument(m_controls->state()).toJson(QJsonDocument::Compact); }

    // Runs the chosen motion on a unit that falls silent after its first
    // packets: the run waits until STOP.
    void startSilentRun()
    {
        m_fixture->unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 2, .packets = 0, .bytes = {}});
        QCOMPARE(m_controls->perform({.action = remote::Action::start}).status, 202);
    }

private Q_SLOTS:
    void init() { startUnit(sim::Timing::Instant); }

    void cleanup()
    {
        m_osc.reset();
        m_http.reset();
        m_on.reset();
    }

    // A request answers only to this server's names: the loopback names on
    // loopback, the configured ones (else the listen address) elsewhere; a
    // page on a name that rebinds to this machine is refused, however its
    // Origin matches its Host.
    void hostAndOrigin_data()
    {
        QTest::addColumn<QString>("listen");
        QTest::addColumn<QStringList>("hosts");
        QTest::addColumn<QString>("via");      // the address the client connects to
        QTest::addColumn<QByteArray>("host");  // PORT: the server's port
        QTest::addColumn<QByteArray>("origin");
        QTest::addColumn<bool>("allowed");
        const QStringList none;
        const QStringList configured {QStringLiteral("127.0.0.2"), QStringLiteral("kinewipe.example")};
        QTest::newRow("loopback, its address") << "127.0.0.1" << none << "127.0.0.1" << QByteArray("127.0.0.1:PORT") << QByteArray() << true;
        QTest::newRow("loopback, localhost, its page")
            << "127.0.0.1" << none << "127.0.0.1" << QByteArray("localhost:PORT") << QByteArray("http://localhost:PORT") << true;
        QTest::newRow("loopback, a rebinding name's page")
            << "127.0.0.1" << none << "127.0.0.1" << QByteArray("evil.example:PORT") << QByteArray("http://evil.example:PORT") << false;
        QTest::newRow("loopback, a rebinding name") << "127.0.0.1" << none << "127.0.0.1" << QByteArray("evil.example:PORT") << QByteArray() << false;
        QTest::newRow("loopback, another site's page")
            << "127.0.0.1" << none << "127.0.0.1" << QByteArray("127.0.0.1:PORT") << QByteArray("http://evil.example:PORT") << false;
        QTest::newRow("loopback, another port") << "127.0.0.1" << none << "127.0.0.1" << QByteArray("127.0.0.1:1") << QByteArray() << false;
        QTest::newRow("beyond loopback, a configured address")
            << "0.0.0.0" << configured << "127.0.0.2" << QByteArray("127.0.0.2:PORT") << QByteArray() << true;
        QTest::newRow("beyond loopback, a configured name's page")
            << "0.0.0.0" << configured << "127.0.0.2" << QByteArray("kinewipe.example:PORT")
            << QByteArray("http://kinewipe.example:PORT") << true;
        QTest::newRow("beyond loopback, localhost") << "0.0.0.0" << configured << "127.0.0.2" << QByteArray("localhost:PORT") << QByteArray() << false;
        QTest::newRow("beyond loopback, an address not configured")
            << "0.0.0.0" << configured << "127.0.0.1" << QByteArray("127.0.0.1:PORT") << QByteArray() << false;
        QTest::newRow("beyond loopback, a rebinding name's page")
            << "0.0.0.0" << configured << "127.0.0.2" << QByteArray("evil.example:PORT") << QByteArray("http://evil.example:PORT") << false;
        QTest::newRow("beyond loopback, by default an address of this machine")
            << "0.0.0.0" << none << "127.0.0.1" << QByteArray("127.0.0.1:PORT") << QByteArray() << true;
        QTest::newRow("beyond loopback, by default no other")
            << "0.0.0.0" << none << "127.0.0.2" << QByteArray("127.0.0.2:PORT") << QByteArray() << false;
    }
    void hostAndOrigin()
    {
        QFETCH(QString, listen);
        QFETCH(QStringList, hosts);
        QFETCH(QString, via);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, origin);
        QFETCH(bool, allowed);
        serve({}, {}, QHostAddress(listen), hosts);
        const QByteArray number = QByteArray::number(port());
        host.replace("PORT", number);
        origin.replace("PORT", number);
        const QByteArray extra = origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n";
        HttpConnection connection(port(), QHostAddress(via));
        const HttpAnswer answer =
            connection.exchange("POST /api/motion/3 HTTP/1.1\r\nHost: " + host + "\r\n" + extra + "Content-Length: 0\r\n\r\n");
        QCOMPARE(answer.status, allowed ? 200 : 403);
        QCOMPARE(m_session->state().motion_no, std::int16_t(allowed ? 3 : 8));
        // The event stream alike.
        HttpConnection upgrade(port(), QHostAddress(via));
        const HttpAnswer upgraded = upgrade.exchange("GET /api/events HTTP/1.1\r\nHost: " + host + "\r\n" + extra
                                                     + "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                                                       "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        QCOMPARE(upgraded.status, allowed ? 101 : 403);
    }

    // Heads another reader could end elsewhere are refused at once, whole:
    // nothing of them is carried out, nothing after them is read, and no
    // second answer comes.
    void oneViewOfWhereARequestEnds_data()
    {
        QTest::addColumn<QByteArray>("request"); // HOST: the Host line
        const QByteArray smuggled = "POST /api/motion/3 HTTP/1.1\r\nHOSTContent-Length: 0\r\n\r\n";
        QTest::newRow("LF CR LF ends the head")
            << QByteArray("POST /api/motion/3 HTTP/1.1\r\nHOSTOrigin: http://evil.example\r\nContent-Length: 0\n\r\n");
        QTest::newRow("lines ended by LF") << QByteArray("POST /api/motion/3 HTTP/1.1\nHOSTOrigin: http://evil.example\n\n");
        QTest::newRow("a bare CR") << QByteArray("POST /api/motion/3 HTTP/1.1\rHOSTContent-Length: 0\r\n\r\n");
        QTest::newRow("a folded line") << QByteArray("POST /api/motion/3 HTTP/1.1\r\nHOSTX-Note: one\r\n two\r\nContent-Length: 0\r\n\r\n");
        QTest::newRow("a NUL") << "POST /api/motion/3 HTTP/1.1\r\nHOSTX-Note: a" + QByteArray(1, '\0') + "b\r\nContent-Length: 0\r\n\r\n";
        QTest::newRow("two Content-Lengths")
            << "POST /api/stop HTTP/1.1\r\nHOSTContent-Length: 0\r\nContent-Length: " + QByteArray::number(smuggled.size() + 10)
                   + "\r\n\r\n" + smuggled;
        QTest::newRow("Transfer-Encoding with Content-Length")
            << "POST /api/stop HTTP/1.1\r\nHOSTTransfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + smuggled;
    }
    void oneViewOfWhereARequestEnds()
    {
        QFETCH(QByteArray, request);
        serve();
        const QByteArray before = stateNow();
        HttpConnection connection(port());
        const HttpAnswer answer = connection.exchange(request.replace("HOST", hostLine()), 1000);
        QCOMPARE(answer.status, 400);
        QVERIFY(connection.closedWithin(1000));
        QCOMPARE(connection.answer(300).status, 0); // and nothing more
        QCOMPARE(stateNow(), before);
        QCOMPARE(m_fixture->settledPackets(30).size(), 0);
    }

    // Requests sent together are each read once, where the guard found them,
    // and answered in their order.
    void requestsSentTogether()
    {
        serve();
        HttpConnection connection(port());
        connection.write("POST /api/motion/3 HTTP/1.1\r\n" + hostLine() + "Content-Length: 4\r\n\r\nPOST"
                         + post("/api/motion/5") + "GET /api/state HTTP/1.1\r\n" + hostLine() + "\r\n");
        QList<int> motions;
        for (int i = 0; i < 3; ++i) {
            const HttpAnswer answer = connection.answer();
            QCOMPARE(answer.status, 200);
            motions << QJsonDocument::fromJson(answer.body)[QLatin1String("motion")].toInt();
        }
        QCOMPARE(motions, (QList<int> {3, 5, 5}));
        QCOMPARE(connection.answer(200).status, 0);
    }

    // A client that leaves what it is sent unread is closed once that passes
    // the limit, whatever piles up: the pongs to its pings, or the states.
    void outputBounded_data()
    {
        QTest::addColumn<bool>("pings");
        QTest::newRow("a ping flood, never read") << true;
        QTest::newRow("states, never read") << false;
    }
    void outputBounded()
    {
        QFETCH(bool, pings);
        serve();
        const int fd = stubborn_client(port());
        QVERIFY(fd >= 0);
        const QByteArray hello = handshake(port());
        QCOMPARE(::send(fd, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL), ssize_t(hello.size()));
        QTRY_COMPARE(m_http->streams(), 1);
        const qint64 before = resident_bytes();
        constexpr qint64 kFlood = 200 * 1024 * 1024; // pings: 200 MiB, if the server takes them
        std::atomic<qint64> sent = 0;
        std::atomic<bool> refused = false;
        std::thread flooder;
        if (pings) {
            flooder = std::thread([&] {
                QByteArray burst;
                for (int i = 0; i < 512; ++i)
                    burst += masked_ping();
                while (sent < kFlood) {
                    const ssize_t n = ::send(fd, burst.constData(), size_t(burst.size()), MSG_NOSIGNAL);
                    if (n <= 0) {
                        refused = true;
                        return;
                    }
                    sent += n;
                }
            });
        } else {
            for (int i = 0; i < 20000 && m_http->streams() == 1; ++i) {
                QCOMPARE(m_controls->perform({.action = remote::Action::motion, .number = 1 + i % 22}).status, 200);
                QCoreApplication::processEvents();
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_http->streams() == 0, 30000);
        if (flooder.joinable()) {
            QTRY_VERIFY_WITH_TIMEOUT(refused || sent >= kFlood, 30000);
            flooder.join();
            QVERIFY2(refused, "the server took the whole flood");
        }
        const qint64 grown = resident_bytes() - before;
        QVERIFY2(grown < 32 * 1024 * 1024, qPrintable(QStringLiteral("grew by %1 MiB").arg(grown >> 20)));
        ::close(fd);
        // The next one is served as ever.
        QCOMPARE(EventStream(port()).handshake().status, 101);
    }

    // Connections that hold every place leave a STOP its way: beyond the
    // limits a connection may send POST /api/stop, nothing else, and another
    // address has places of its own.
    void stopGetsThrough()
    {
        serve();
        m_fixture->clear();
        QList<QTcpSocket *> idle;
        for (int i = 0; i < 40; ++i) {
            idle << new QTcpSocket(this);
            idle.last()->connectToHost(QHostAddress::LocalHost, port());
        }
        QTRY_COMPARE(m_http->connections(), remote::HttpLimits {}.max_per_peer);
        QTest::qWait(50);
        HttpConnection other(port());
        const HttpAnswer refused = other.exchange("GET /api/state HTTP/1.1\r\n" + hostLine() + "\r\n");
        QCOMPARE(refused.status, 503);
        QVERIFY(refused.body.contains("only POST /api/stop"));
        HttpConnection elsewhere(port(), QHostAddress(QHostAddress::LocalHost), QHostAddress(QStringLiteral("127.0.0.2")));
        QCOMPARE(elsewhere.exchange("GET /api/state HTTP/1.1\r\n" + hostLine() + "\r\n").status, 200);

        // A run on a silent unit, ended by a STOP beyond the limits.
        test_support::StopWatchdog watchdog(10s); // a STOP that does not arrive fails the test instead of hanging it
        watchdog.arm();
        startSilentRun();
        HttpConnection stopping(port());
        QTimer::singleShot(300, this, [&] { stopping.write(post("/api/stop")); });
        QTRY_VERIFY_WITH_TIMEOUT(!m_session->state().running && m_fixture->unit().packetCount() > 1, 20000);
        QVERIFY(watchdog.disarm());
        const HttpAnswer stopped = stopping.answer();
        QCOMPARE(stopped.status, 200);
        QCOMPARE(QJsonDocument::fromJson(stopped.body)[QLatin1String("running")].toBool(), false);
        qDeleteAll(idle);
    }

    // A connection that has not sent a whole request has a request's time,
    // not the idle time of one between requests.
    void idleBeforeARequest()
    {
        remote::HttpLimits limits;
        limits.request_ms = 300;
        limits.idle_ms = 5000;
        serve({}, limits);
        QElapsedTimer clock;
        clock.start();
        HttpConnection silent(port());
        QVERIFY(silent.closedWithin(3000));
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        HttpConnection kept(port());
        QCOMPARE(kept.exchange("GET /api/state HTTP/1.1\r\n" + hostLine() + "\r\n").status, 200);
        QVERIFY(!kept.closedWithin(1000));
    }

    // An event stream that does not answer pings (it reads nothing) is
    // closed; one that does stays and hears each change.
    void streamsThatDoNotReadAreClosed()
    {
        remote::HttpLimits limits;
        limits.ping_ms = 200;
        serve({}, limits);
        EventStream deaf(port()); // answers no ping
        QCOMPARE(deaf.handshake().status, 101);
        QWebSocket listening;
        QStringList heard;
        connect(&listening, &QWebSocket::textMessageReceived, this, [&](const QString &text) { heard << text; });
        listening.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events").arg(port())));
        QTRY_COMPARE(heard.size(), 1);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(deaf.closedWithin(3000));
        QVERIFY2(clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
        QTest::qWait(600);
        QCOMPARE(listening.state(), QAbstractSocket::ConnectedState);
        QCOMPARE(m_controls->perform({.action = remote::Action::motion, .number = 4}).status, 200);
        QTRY_COMPARE(heard.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(heard.last().toUtf8())[QLatin1String("motion")].toInt(), 4);
    }

    // A client's frames must be masked (RFC 6455): one that is not closes
    // the stream with 1002; so do the other faults of a frame's head.
    void framesAClientMustMask_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<int>("code");
        QTest::newRow("an unmasked text") << QByteArray("\x81\x02hi", 4) << 1002;
        QTest::newRow("an unmasked ping") << QByteArray("\x89\x00", 2) << 1002;
        QTest::newRow("reserved bits") << QByteArray("\xC1\x80\0\0\0\0", 6) << 1002;
        QTest::newRow("an unknown opcode") << QByteArray("\x83\x80\0\0\0\0", 6) << 1002;
        QTest::newRow("a ping in pieces") << QByteArray("\x09\x80\0\0\0\0", 6) << 1002;
        QTest::newRow("a continuation of nothing") << QByteArray("\x80\x80\0\0\0\0", 6) << 1002;
        QTest::newRow("a close") << QByteArray("\x88\x82\0\0\0\0\x03\xe8", 8) << 1000;
    }
    void framesAClientMustMask()
    {
        QFETCH(QByteArray, frame);
        QFETCH(int, code);
        serve();
        EventStream stream(port());
        QCOMPARE(stream.handshake().status, 101);
        QVERIFY(stream.next());
        stream.write(frame);
        QVERIFY(stream.closedWithin(2000));
        QCOMPARE(int(stream.closeCode()), code);
    }

    // Every state has a revision, one more for each change; one standby is
    // told in at most two events, never the same twice in a row; each answer
    // carries the state after its own operation, the last told.
    void revisions()
    {
        serve();
        const QJsonObject first = QJsonDocument::fromJson(http(port(), "GET", "/api/state").body).object();
        QVERIFY(first.value(QLatin1String("rev")).isDouble());
        EventStream stream(port());
        QCOMPARE(QJsonDocument::fromJson(stream.next().value_or("{}")).object(), first);
        const HttpAnswer standby = http(port(), "POST", "/api/standby");
        QCOMPARE(standby.status, 200);
        QList<QJsonObject> told;
        while (const auto message = stream.next(300))
            told << QJsonDocument::fromJson(*message).object();
        QVERIFY2(!told.isEmpty() && told.size() <= 2, qPrintable(QString::number(told.size())));
        qint64 rev = first.value(QLatin1String("rev")).toInteger();
        for (const QJsonObject &state : told) {
            QCOMPARE(state.value(QLatin1String("rev")).toInteger(), ++rev);
            QVERIFY(without_rev(QJsonDocument(state).toJson()) != without_rev(QJsonDocument(first).toJson()));
        }
        if (told.size() == 2)
            QVERIFY(without_rev(QJsonDocument(told[0]).toJson()) != without_rev(QJsonDocument(told[1]).toJson()));
        QCOMPARE(QJsonDocument::fromJson(standby.body).object(), told.last());
        QCOMPARE(told.last().value(QLatin1String("next")).toString(), QStringLiteral("start"));
        // A request that changes nothing tells nothing.
        QCOMPARE(http(port(), "POST", "/api/motion/8").status, 200);
        QCOMPARE(stream.next(200).value_or("none"), QByteArray("none"));
    }

    // A start is answered once its run has begun; a STOP during the run once
    // the run is over, with the state after it, the newest of all.
    void answersAfterTheirOperation()
    {
        serve();
        EventStream stream(port());
        QVERIFY(stream.next());
        m_fixture->unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 2, .packets = 0, .bytes = {}});
        HttpConnection stopping(port());
        // Sent from inside the run, which the start below waits in.
        QTimer::singleShot(300, this, [&] { stopping.write(post("/api/stop")); });
        test_support::StopWatchdog watchdog(10s);
        watchdog.arm();
        const HttpAnswer started = http(port(), "POST", "/api/start");
        QVERIFY(watchdog.disarm());
        QCOMPARE(started.status, 202);
        QCOMPARE(QJsonDocument::fromJson(started.body)[QLatin1String("running")].toBool(), true);
        const HttpAnswer stopped = stopping.answer();
        QCOMPARE(stopped.status, 200);
        const QJsonObject after = QJsonDocument::fromJson(stopped.body).object();
        QCOMPARE(after.value(QLatin1String("running")).toBool(), false);
        QCOMPARE(after.value(QLatin1String("next")).toString(), QStringLiteral("standby"));
        QJsonObject last;
        while (const auto message = stream.next(300))
            last = QJsonDocument::fromJson(*message).object();
        QCOMPARE(after, last);
        QVERIFY(QJsonDocument::fromJson(started.body)[QLatin1String("rev")].toInteger() < after.value(QLatin1String("rev")).toInteger());
    }

    // Standby, start and STOP take no body: whatever body and Content-Type
    // come with them play no part. Every Content Type that Companion's
    // generic HTTP module offers, with its body field empty and filled, and
    // curl's form (-d stop=1) and JSON of every kind.
    void bodiesPlayNoPart_data()
    {
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QByteArray>("body");
        const QList<QByteArray> types {
            "application/json", "application/x-www-form-urlencoded", "application/xml", "text/html", "text/plain", "text/csv",
            "text/xml", "multipart/form-data", "application/octet-stream", "application/javascript", "application/pdf",
            "application/zip", "image/png", "image/jpeg", "image/svg+xml", "application/ld+json", "application/vnd.api+json",
            "application/x-yaml", "application/graphql"};
        for (const QByteArray &type : types) {
            const bool json = type == "application/json";
            QTest::newRow(type + ", body field empty") << type << QByteArray(json ? "{}" : "[object Object]");
            QTest::newRow(type + ", a body") << type << QByteArray(json ? R"({"go": true})" : "stop=1\nplease");
        }
        QTest::newRow("curl -d stop=1") << QByteArray("application/x-www-form-urlencoded") << QByteArray("stop=1");
        for (const char *scalar : {"1", "\"stop\"", "true", "null", "[1, 2]", "{oops"})
            QTest::newRow((QByteArray("JSON ") + scalar).constData()) << QByteArray("application/json") << QByteArray(scalar);
    }
    void bodiesPlayNoPart()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, body);
        serve();
        QCOMPARE(m_controls->perform({.action = remote::Action::motion, .number = 22}).status, 200); // a short run
        m_fixture->clear();
        HttpAnswer answer = http_raw(port(), companion_post("/api/standby", port(), type, body));
        QCOMPARE(answer.status, 200);
        QCOMPARE(QJsonDocument::fromJson(answer.body)[QLatin1String("next")].toString(), QStringLiteral("start"));
        const int standby_packets = int(m_fixture->settledPackets(30).size());
        QVERIFY2(standby_packets >= 10, qPrintable(QString::number(standby_packets)));
        answer = http_raw(port(), companion_post("/api/start", port(), type, body), 10000);
        QCOMPARE(answer.status, 202);
        QCOMPARE(QJsonDocument::fromJson(answer.body)[QLatin1String("running")].toBool(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!m_session->state().running, 10000);
        QVERIFY(m_fixture->settledPackets(30).size() > standby_packets);
        answer = http_raw(port(), companion_post("/api/stop", port(), type, body));
        QCOMPARE(answer.status, 200);
        QVERIFY(QJsonDocument::fromJson(answer.body)[QLatin1String("rev")].isDouble());
    }

    // A wrong token is told so, not that one is needed.
    void tokenWords_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<QString>("says");
        QTest::newRow("none") << QByteArray() << "a token is needed";
        QTest::newRow("a wrong one") << QByteArray("Authorization: Bearer s3cres\r\n") << "the token does not match";
        QTest::newRow("another scheme") << QByteArray("Authorization: Basic s3cret\r\n") << "the token does not match";
    }
    void tokenWords()
    {
        QFETCH(QByteArray, headers);
        QFETCH(QString, says);
        serve("s3cret");
        const HttpAnswer answer = http(port(), "POST", "/api/stop", {}, headers);
        QCOMPARE(answer.status, 401);
        const QString error = QJsonDocument::fromJson(answer.body)[QLatin1String("error")].toString();
        QVERIFY2(error.startsWith(says), qPrintable(error));
    }

    // A gallery's screens: a hundred event streams, each told every change;
    // the next one is refused.
    void aHundredWatchers()
    {
        serve();
        std::vector<std::unique_ptr<EventStream>> watchers;
        for (int i = 0; i < 100; ++i) {
            watchers.push_back(std::make_unique<EventStream>(port()));
            QCOMPARE(watchers.back()->handshake().status, 101);
        }
        QCOMPARE(EventStream(port()).handshake().status, 503);
        QCOMPARE(m_controls->perform({.action = remote::Action::motion, .number = 17}).status, 200);
        const QByteArray now = stateNow();
        for (auto &watcher : watchers) {
            QVERIFY(watcher->next()); // the state as it opened
            QCOMPARE(watcher->next().value_or("none"), now);
        }
    }

    // A flood of remote standby and LINE requests, by OSC and by HTTP, never
    // outruns a unit that carries out a command a field: one standby at the
    // unit and one waiting, the rest joined to it; the unit's log shows no
    // lost byte, no garbled packet, no error.
    void floodNeverOutrunsTheUnit()
    {
        startUnit(sim::Timing::Unit);
        serve();
        m_osc = std::make_unique<remote::OscRemote>(*m_controls, QList<QHostAddress> {});
        QString error;
        QVERIFY2(m_osc->listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
        m_fixture->clear();
        const QByteArray standby = osc_datagram(QStringLiteral("/kinewipe/standby"), {});
        const QByteArray line = osc_datagram(QStringLiteral("/kinewipe/line/a"), {3});
        QUdpSocket flood;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 20000; ++i)
            flood.writeDatagram(i % 10 == 9 ? line : standby, QHostAddress::LocalHost, m_osc->port());
        const qint64 flood_ms = clock.elapsed();
        std::vector<std::unique_ptr<HttpConnection>> requests;
        for (int i = 0; i < 30; ++i) { // from five addresses, within each one's share of connections
            requests.push_back(std::make_unique<HttpConnection>(port(), QHostAddress(QHostAddress::LocalHost),
                                                                QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + i % 5))));
            requests.back()->write(post(i % 3 == 2 ? "/api/line/b/1" : "/api/standby"));
        }
        for (auto &request : requests)
            QCOMPARE(request->answer(20000).status, 200);
        QVERIFY(m_fixture->unit().waitForQuiet(300ms, 30s));
        int sequences = 0;
        QStringList faults;
        for (const sim::LogEntry &entry : m_fixture->unit().log()) {
            if (!entry.packet || entry.reply.startsWith(QByteArray("\x90\x60", 2)) || !entry.fault.isEmpty())
                faults << sim::format_log_entry(entry);
            if (entry.bytes == QByteArray::fromHex("81010001FF")) // the interface clear each standby sends
                ++sequences;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The OSC flood in its 0.1 s or so: one standby at once and one joined
        // by the rest; the HTTP requests after it: one more and one joined.
        QVERIFY2(sequences >= 2 && sequences <= 6, qPrintable(QStringLiteral("%1 standby sequences; the flood took %2 ms")
                                                                  .arg(sequences)
                                                                  .arg(flood_ms)));
        QCOMPARE(m_session->state().line_a_no, std::int16_t(3));
        QCOMPARE(m_session->state().line_b_no, std::int16_t(1));
    }
};

QTEST_GUILESS_MAIN(TestRemoteLimits)
#include "test_remote_limits.moc"
