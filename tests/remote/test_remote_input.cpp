// Bad input to the remote gets a clear answer and changes nothing: malformed
// HTTP and JSON, heads and bodies over the limits, slow and idle
// connections, too many of them, paths outside the page's files, values out
// of range, a missing or wrong token, other sites' pages, and OSC that is
// malformed or asks for what does not exist.
#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "remote/osc_remote.hpp"
#include "session/session.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QJsonDocument>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace std::chrono_literals;
using namespace test_remote;

class TestRemoteInput : public QObject {
    Q_OBJECT

    std::unique_ptr<test_support::UnitOnPty> m_fixture;
    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<remote::Controls> m_controls;
    std::unique_ptr<remote::HttpRemote> m_http;
    std::unique_ptr<remote::OscRemote> m_osc;

    QByteArray stateNow() const
    {
        return QJsonDocument(remote::state_json(m_session->state())).toJson(QJsonDocument::Compact);
    }

    void serve(const QByteArray &token, const remote::HttpLimits &limits = {})
    {
        m_http = std::make_unique<remote::HttpRemote>(*m_controls, token, limits);
        QString error;
        QVERIFY2(m_http->listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
    }

    // Nothing reached the unit and the state is as it was.
    void checkNothingChanged(const QByteArray &before)
    {
        QTest::qWait(20);
        QCOMPARE(m_fixture->settledPackets(30).size(), 0);
        QCOMPARE(stateNow(), before);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<test_support::UnitOnPty>(sim::Timing::Instant);
        m_session = std::make_unique<session::Session>(m_fixture->port());
        m_session->startUp();
        QVERIFY(m_fixture->unit().waitForQuiet(30ms, 10s));
        m_fixture->clear();
        m_controls = std::make_unique<remote::Controls>(*m_session);
        m_osc = std::make_unique<remote::OscRemote>(*m_controls, QList<QHostAddress> {});
        QString error;
        QVERIFY2(m_osc->listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
    }

    void cleanup()
    {
        m_osc.reset();
        m_http.reset();
        m_controls.reset();
        if (m_session)
            m_session->shutDown();
        m_session.reset();
        m_fixture.reset();
    }

    void badHttp_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const auto post = [](const QByteArray &path) {
            return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n";
        };
        const auto get = [](const QByteArray &path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"; };
        QTest::newRow("not HTTP") << QByteArray("GARBAGE\r\n\r\n") << 400 << "malformed request line";
        QTest::newRow("no version") << QByteArray("POST /api/standby\r\n\r\n") << 400 << "malformed request line";
        QTest::newRow("a header without colon")
            << QByteArray("POST /api/standby HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n") << 400 << "malformed header";
        QTest::newRow("head over 8 KiB")
            << "POST /api/standby HTTP/1.1\r\nX-Fill: " + QByteArray(9000, 'a') + "\r\n\r\n" << 431 << "head is over";
        QTest::newRow("body over 4 KiB")
            << "POST /api/standby HTTP/1.1\r\nContent-Length: 5000\r\n\r\n" + QByteArray(5000, '{') << 413 << "over 4096";
        QTest::newRow("chunked body")
            << QByteArray("POST /api/standby HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n") << 411 << "Content-Length";
        QTest::newRow("negative Content-Length")
            << QByteArray("POST /api/standby HTTP/1.1\r\nContent-Length: -2\r\n\r\n") << 400 << "Content-Length";
        QTest::newRow("body not JSON")
            << QByteArray("POST /api/standby HTTP/1.1\r\nContent-Length: 6\r\n\r\n{oops}") << 400 << "not JSON";
        QTest::newRow("unknown request") << post("/api/jump") << 404 << "no such request";
        QTest::newRow("up and out") << get("/../../etc/passwd") << 404 << "not found";
        QTest::newRow("out through pictures") << get("/pictures/../../CMakeLists.txt") << 404 << "not found";
        QTest::newRow("escaped dots") << get("/%2e%2e/%2e%2e/etc/passwd") << 404 << "not found";
        QTest::newRow("the resource path itself") << get("/remote/index.html") << 404 << "not found";
        QTest::newRow("a picture that does not exist") << get("/pictures/motion-22.svg") << 404 << "not found";
        QTest::newRow("GET on start") << get("/api/start") << 405 << "use POST";
        QTest::newRow("POST on state") << post("/api/state") << 405 << "use GET";
        QTest::newRow("DELETE on the page") << QByteArray("DELETE / HTTP/1.1\r\n\r\n") << 405 << "use GET";
        QTest::newRow("motion 0") << post("/api/motion/0") << 400 << "does not exist";
        QTest::newRow("motion 23") << post("/api/motion/23") << 400 << "does not exist";
        QTest::newRow("motion x") << post("/api/motion/x") << 400 << "not a number";
        QTest::newRow("motion -1") << post("/api/motion/-1") << 400 << "not a number";
        QTest::newRow("motion 1000") << post("/api/motion/1000") << 400 << "not a number";
        QTest::newRow("LINE A 0") << post("/api/line/a/0") << 400 << "does not exist";
        QTest::newRow("LINE B 4") << post("/api/line/b/4") << 400 << "does not exist";
        QTest::newRow("LINE C") << post("/api/line/c/1") << 404 << "no such request";
        QTest::newRow("shape 21") << post("/api/scroll/rotation_shape/21") << 400 << "from 1 to 20";
        QTest::newRow("size 4") << post("/api/scroll/random_size/4") << 400 << "from 5 to 100";
        QTest::newRow("unknown scroll bar") << post("/api/scroll/speed/3") << 404 << "no such request";
        QTest::newRow("another site's page")
            << QByteArray("POST /api/standby HTTP/1.1\r\nHost: 127.0.0.1:1\r\nOrigin: http://example.com\r\nContent-Length: 0\r\n\r\n")
            << 403 << "other sites";
        QTest::newRow("events without upgrade") << get("/api/events") << 426 << "WebSocket";
        QTest::newRow("a WebSocket elsewhere")
            << QByteArray("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n")
            << 404 << "no WebSocket";
    }
    void badHttp()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QString, says);
        serve({});
        const QByteArray before = stateNow();
        const HttpAnswer answer = http_raw(m_http->port(), request);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Content-Type"), QByteArray("application/json"));
        const QString error = QJsonDocument::fromJson(answer.body)[QLatin1String("error")].toString();
        QVERIFY2(error.contains(says), qPrintable(error));
        checkNothingChanged(before);
        // The server is still there for the next request.
        QCOMPARE(http(m_http->port(), "GET", "/api/state").status, 200);
    }

    void slowAndIdleConnections()
    {
        serve({}, {.max_connections = 3, .max_websockets = 1, .max_head_bytes = 8192, .max_body_bytes = 4096,
                   .request_ms = 300, .idle_ms = 300});
        const QByteArray before = stateNow();
        // A head that never ends: answered and closed once its time is up.
        QElapsedTimer clock;
        clock.start();
        const HttpAnswer slow = http_raw(m_http->port(), "POST /api/stand", 3000);
        QCOMPARE(slow.status, 408);
        QVERIFY(slow.closed);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // A connection that sends nothing is closed.
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, m_http->port());
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::ConnectedState, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, 2000);
        checkNothingChanged(before);
    }

    void tooManyConnections()
    {
        serve({}, {.max_connections = 2, .max_websockets = 1, .max_head_bytes = 8192, .max_body_bytes = 4096,
                   .request_ms = 5000, .idle_ms = 5000});
        QTcpSocket first, second;
        for (QTcpSocket *socket : {&first, &second})
            socket->connectToHost(QHostAddress::LocalHost, m_http->port());
        QTRY_VERIFY(first.state() == QAbstractSocket::ConnectedState && second.state() == QAbstractSocket::ConnectedState);
        QTest::qWait(50);
        const HttpAnswer third = http(m_http->port(), "GET", "/api/state");
        QCOMPARE(third.status, 503);
        first.abort();
        QTest::qWait(50);
        QCOMPARE(http(m_http->port(), "GET", "/api/state").status, 200);
    }

    void token_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        QTest::newRow("none") << QByteArray() << 401;
        QTest::newRow("wrong") << QByteArray("Authorization: Bearer s3cres\r\n") << 401;
        QTest::newRow("a prefix of it") << QByteArray("Authorization: Bearer s3cre\r\n") << 401;
        QTest::newRow("longer") << QByteArray("Authorization: Bearer s3cret!\r\n") << 401;
        QTest::newRow("another scheme") << QByteArray("Authorization: Basic s3cret\r\n") << 401;
        QTest::newRow("empty") << QByteArray("Authorization: Bearer \r\n") << 401;
        QTest::newRow("right") << QByteArray("Authorization: Bearer s3cret\r\n") << 200;
        QTest::newRow("right, any case of Bearer") << QByteArray("Authorization: bearer s3cret\r\n") << 200;
    }
    void token()
    {
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        serve("s3cret");
        const QByteArray before = stateNow();
        const HttpAnswer answer = http(m_http->port(), "POST", "/api/motion/3", {}, headers);
        QCOMPARE(answer.status, status);
        if (status == 401) {
            QCOMPARE(answer.header("WWW-Authenticate"), QByteArray("Bearer"));
            checkNothingChanged(before);
        } else {
            QCOMPARE(m_session->state().motion_no, std::int16_t(3));
        }
        // The page itself holds nothing: it comes without the token.
        QCOMPARE(http(m_http->port(), "GET", "/").status, 200);
    }

    void eventStreamNeedsTheToken()
    {
        serve("s3cret");
        QWebSocket without, with;
        QStringList seen;
        connect(&with, &QWebSocket::textMessageReceived, this, [&](const QString &text) { seen << text; });
        without.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events").arg(m_http->port())));
        with.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events?token=s3cret").arg(m_http->port())));
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.first().toUtf8(), stateNow());
        QTRY_COMPARE(without.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(without.error() != QAbstractSocket::UnknownSocketError);
        m_controls->perform({.action = remote::Action::motion, .number = 5});
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(seen.last().toUtf8())[QLatin1String("motion")].toInt(), 5);
    }

    void badOsc_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("says");
        QTest::newRow("not OSC") << QByteArray("hello") << "not an OSC message";
        QTest::newRow("cut short") << osc_datagram(QStringLiteral("/kinewipe/motion"), {5}).left(18) << "not an OSC message";
        QTest::newRow("a bundle") << QByteArray("#bundle\0\0\0\0\0\0\0\0\1", 16) << "bundles";
        QTest::newRow("another program's address") << osc_datagram(QStringLiteral("/mixer/fader"), {1}) << "no Kinewipe address";
        QTest::newRow("unknown address") << osc_datagram(QStringLiteral("/kinewipe/jump"), {}) << "no Kinewipe address";
        QTest::newRow("motion as text") << osc_datagram(QStringLiteral("/kinewipe/motion"), {QStringLiteral("five")}) << "one whole number";
        QTest::newRow("motion without a value") << osc_datagram(QStringLiteral("/kinewipe/motion"), {}) << "one whole number";
        QTest::newRow("motion 2.5") << osc_datagram(QStringLiteral("/kinewipe/motion"), {2.5}) << "one whole number";
        QTest::newRow("two values") << osc_datagram(QStringLiteral("/kinewipe/line/a"), {1, 2}) << "one whole number";
        QTest::newRow("standby with text") << osc_datagram(QStringLiteral("/kinewipe/standby"), {QStringLiteral("go")}) << "no argument";
        QTest::newRow("motion 0") << osc_datagram(QStringLiteral("/kinewipe/motion"), {0}) << "does not exist";
        QTest::newRow("LINE A 9") << osc_datagram(QStringLiteral("/kinewipe/line/a"), {9}) << "does not exist";
        QTest::newRow("size 200") << osc_datagram(QStringLiteral("/kinewipe/scroll/random_size"), {200}) << "from 5 to 100";
        QTest::newRow("unknown scroll bar") << osc_datagram(QStringLiteral("/kinewipe/scroll/speed"), {3}) << "no Kinewipe address";
        QTest::newRow("over 4 KiB") << osc_datagram(QStringLiteral("/kinewipe/motion"), {QString(5000, QLatin1Char('x'))}) << "over 4096";
    }
    void badOsc()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, says);
        const QByteArray before = stateNow();
        OscClient client;
        client.sendRaw(m_osc->port(), datagram);
        const QList<OscMessage> answers = client.take(1);
        QCOMPARE(answers.size(), 1);
        QCOMPARE(answers.first().path, QStringLiteral("/kinewipe/error"));
        QVERIFY2(answers.first().args.value(0).toString().contains(says), qPrintable(answers.first().args.value(0).toString()));
        checkNothingChanged(before);
    }

    // Which senders a socket hears (only loopback can be tried for real here).
    void oscSendersHeard_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QStringList>("allowed");
        QTest::addColumn<bool>("heard");
        const QStringList desk {QStringLiteral("192.0.2.31"), QStringLiteral("2001:db8::5")};
        QTest::newRow("loopback, local sender") << "127.0.0.1" << "127.0.0.1" << QStringList {} << true;
        QTest::newRow("any address, a listed desk") << "0.0.0.0" << "192.0.2.31" << desk << true;
        QTest::newRow("any address, the desk as IPv4-mapped") << "::" << "::ffff:192.0.2.31" << desk << true;
        QTest::newRow("any address, a listed IPv6 desk") << "::" << "2001:db8::5" << desk << true;
        QTest::newRow("any address, someone else") << "0.0.0.0" << "192.0.2.99" << desk << false;
        QTest::newRow("any address, nobody listed") << "0.0.0.0" << "192.0.2.31" << QStringList {} << false;
        QTest::newRow("any address, this machine, not listed") << "0.0.0.0" << "127.0.0.1" << desk << false;
    }
    void oscSendersHeard()
    {
        QFETCH(QString, local);
        QFETCH(QString, sender);
        QFETCH(QStringList, allowed);
        QFETCH(bool, heard);
        QList<QHostAddress> addresses;
        for (const QString &address : allowed)
            addresses << QHostAddress(address);
        QCOMPARE(remote::osc_sender_heard(QHostAddress(local), QHostAddress(sender), addresses), heard);
    }

    // A button's release (0) does nothing; a subscriber hears every change.
    void oscReleaseAndSubscribe()
    {
        OscClient client;
        client.send(m_osc->port(), QStringLiteral("/kinewipe/standby"), {0.0});
        QCOMPARE(client.take(1, 200).size(), 0);
        QCOMPARE(m_fixture->settledPackets(30).size(), 0);

        client.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
        QList<OscMessage> states = client.take(1);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.first().path, QStringLiteral("/kinewipe/state"));
        QCOMPARE(states.first().args.value(0).toInt(), 8); // motion, then LINE A and B, running, next, output, port state, scroll
        client.send(m_osc->port(), QStringLiteral("/kinewipe/motion"), {14});
        states = client.take(1);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.first().args.value(0).toInt(), 14);
        QCOMPARE(states.first().args.size(), 12);
        QCOMPARE(states.first().args.value(4).toString(), QStringLiteral("standby")); // as after start-up
        client.send(m_osc->port(), QStringLiteral("/kinewipe/unsubscribe"));
        QTest::qWait(30);
        m_controls->perform({.action = remote::Action::motion, .number = 2});
        QCOMPARE(client.take(1, 200).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRemoteInput)
#include "test_remote_input.moc"
