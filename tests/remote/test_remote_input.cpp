// Bad input to the remote gets a clear answer and changes nothing: malformed
// HTTP and JSON, heads and bodies over the limits, slow and idle
// connections, too many of them, paths outside the page's files, values out
// of range, a missing or wrong token, other sites' pages, event streams past
// their limit or fed more than they read, and OSC that is malformed or asks
// for what does not exist. What is within the limits is taken, up to the
// last byte and value they allow, and the state reads as the panel shows it.
#include "assets/pictures.hpp"
#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "remote/osc_remote.hpp"
#include "platform/serial_driver.hpp"
#include "session/session.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/remote/remote_fixture.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <memory>

using namespace std::chrono_literals;
using namespace test_remote;

// init() puts a session on a unit behind a pseudo-terminal and starts the OSC remote; the HTTP
// server is started by each test through serve(), because token and limits differ. The tests of
// refused input mostly take stateNow(), send the input, check the answer and end in
// checkNothingChanged(), which looks at both the unit's packets and the state.
class TestRemoteInput : public QObject {
    Q_OBJECT

    std::unique_ptr<SessionOnUnit> m_on;
    // This and the two pointers below point into m_on, which owns the objects. They hold from
    // init() until cleanup() resets m_on.
    test_support::UnitOnPty *m_fixture = nullptr;
    session::Session *m_session = nullptr;
    remote::Controls *m_controls = nullptr;
    std::unique_ptr<remote::HttpRemote> m_http;
    std::unique_ptr<remote::OscRemote> m_osc;

    // Taken from the controls directly, not through a server. Tests compare these bytes with HTTP
    // bodies and stream messages, so the server has to send the state in this same compact form.
    QByteArray stateNow() const
    {
        return QJsonDocument(m_controls->state()).toJson(QJsonDocument::Compact);
    }

    // Called by the test itself, as init() starts no HTTP server. Port 0 takes a free port, which
    // the tests read back from m_http. A failed QVERIFY2 leaves only this helper: the test is
    // marked as failed but its next lines still run.
    void serve(const QByteArray &token, const remote::HttpLimits &limits = {})
    {
        m_http = std::make_unique<remote::HttpRemote>(*m_controls, token, limits);
        QString error;
        QVERIFY2(m_http->listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
    }

    // Nothing reached the unit and the state is as it was.
    void checkNothingChanged(const QByteArray &before)
    {
        // Runs the event loop for a moment, so that anything the input had set going can take
        // effect before packets and state are looked at.
        QTest::qWait(20);
        QCOMPARE(m_fixture->settledPackets(30).size(), 0);
        QCOMPARE(stateNow(), before);
    }

private Q_SLOTS:
    void init()
    {
        m_on = std::make_unique<SessionOnUnit>();
        m_fixture = &m_on->fixture;
        m_session = &m_on->session;
        m_controls = &m_on->controls;
        // No sender is listed. The tests' client still gets answers, because a socket on loopback
        // hears a local sender without a list, as the first row of oscSendersHeard_data() has it.
        m_osc = std::make_unique<remote::OscRemote>(*m_controls, QList<QHostAddress> {});
        QString error;
        QVERIFY2(m_osc->listenOn(QHostAddress::LocalHost, 0, error), qPrintable(error));
    }

    void cleanup()
    {
        // Both remotes were given a reference to the controls inside m_on, so they go before it
        // does.
        m_osc.reset();
        m_http.reset();
        m_on.reset();
    }

    // Each row is a raw request, the status it gets and a part of the "error" text in the JSON
    // answer. The text matters because several faults share a status: 400 alone would not tell a
    // malformed header from a motion that does not exist.
    void badHttp_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        // PORT is replaced in badHttp() once the server has its port, so that Host names the
        // server itself. The explicit length of 0 makes the request complete without a body.
        const auto post = [](const QByteArray &path) {
            return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nContent-Length: 0\r\n\r\n";
        };
        const auto get = [](const QByteArray &path) { return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n"; };
        QTest::newRow("not HTTP") << QByteArray("GARBAGE\r\n\r\n") << 400 << "malformed request line";
        QTest::newRow("no version") << QByteArray("POST /api/standby\r\n\r\n") << 400 << "malformed request line";
        QTest::newRow("a header without colon")
            << QByteArray("POST /api/standby HTTP/1.1\r\nHost 127.0.0.1\r\n\r\n") << 400 << "malformed header";
        // 9000 bytes of filler pass the limit of 8192 for a head by themselves. upToTheLimits()
        // tries the exact edge.
        QTest::newRow("head over 8 KiB")
            << "POST /api/standby HTTP/1.1\r\nX-Fill: " + QByteArray(9000, 'a') + "\r\n\r\n" << 431 << "head is over";
        QTest::newRow("body over 4 KiB")
            << "POST /api/standby HTTP/1.1\r\nContent-Length: 5000\r\n\r\n" + QByteArray(5000, '{') << 413 << "over 4096";
        // The body is well formed as chunks and would come to "{}". It is refused because the
        // server wants the length stated in advance, hence 411.
        QTest::newRow("chunked body")
            << QByteArray("POST /api/standby HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n") << 411 << "Content-Length";
        QTest::newRow("negative Content-Length")
            << QByteArray("POST /api/standby HTTP/1.1\r\nContent-Length: -2\r\n\r\n") << 400 << "Content-Length";
        QTest::newRow("unknown request") << post("/api/jump") << 404 << "no such request";
        // This row and the next two try to climb out of the served files: from the root, from
        // below the pictures, and with the dots written as %2e. They get the same 404 as a path
        // that merely does not exist.
        QTest::newRow("up and out") << get("/../../etc/passwd") << 404 << "not found";
        QTest::newRow("out through pictures") << get("/pictures/../../CMakeLists.txt") << 404 << "not found";
        QTest::newRow("escaped dots") << get("/%2e%2e/%2e%2e/etc/passwd") << 404 << "not found";
        QTest::newRow("the resource path itself") << get("/remote/index.html") << 404 << "not found";
        // 22 is a motion, but the one without a picture, so a valid motion number is not enough
        // for this path.
        QTest::newRow("a picture that does not exist") << get("/pictures/motion-22.svg") << 404 << "not found";
        // For a 405 the expected text has to be "use " and the exact method: badHttp() drops those
        // four characters and compares the rest with the Allow header, "use POST" giving "POST".
        QTest::newRow("GET on start") << get("/api/start") << 405 << "use POST";
        QTest::newRow("POST on state") << post("/api/state") << 405 << "use GET";
        QTest::newRow("DELETE on the page") << QByteArray("DELETE / HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\n\r\n") << 405 << "use GET";
        // The motion rows show two refusals. 0 and 23 are read as numbers and lie outside 1 to 22,
        // so they do "not exist"; x, -1 and 1000 are turned down as "not a number" before the
        // range is looked at.
        QTest::newRow("motion 0") << post("/api/motion/0") << 400 << "does not exist";
        QTest::newRow("motion 23") << post("/api/motion/23") << 400 << "does not exist";
        QTest::newRow("motion x") << post("/api/motion/x") << 400 << "not a number";
        QTest::newRow("motion -1") << post("/api/motion/-1") << 400 << "not a number";
        QTest::newRow("motion 1000") << post("/api/motion/1000") << 400 << "not a number";
        QTest::newRow("LINE A 0") << post("/api/line/a/0") << 400 << "does not exist";
        QTest::newRow("LINE B 4") << post("/api/line/b/4") << 400 << "does not exist";
        // An unknown row is part of the path and gives 404, while an unknown input on a known row
        // is a value and gives 400. The unknown scroll bar below follows the same rule.
        QTest::newRow("LINE C") << post("/api/line/c/1") << 404 << "no such request";
        QTest::newRow("shape 21") << post("/api/scroll/rotation_shape/21") << 400 << "from 1 to 20";
        QTest::newRow("size 4") << post("/api/scroll/random_size/4") << 400 << "from 5 to 100";
        QTest::newRow("unknown scroll bar") << post("/api/scroll/speed/3") << 404 << "no such request";
        QTest::newRow("another site's page")
            << QByteArray("POST /api/standby HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nOrigin: http://example.com\r\nContent-Length: 0\r\n\r\n")
            << 403 << "other sites";
        // An origin is scheme, host and port together, so the same address with port 1 is another
        // site.
        QTest::newRow("a page on another port of this host")
            << QByteArray("POST /api/standby HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nOrigin: http://127.0.0.1:1\r\nContent-Length: 0\r\n\r\n")
            << 403 << "other sites";
        // Browsers send "null" for pages such as sandboxed frames. It has to count as a foreign
        // origin, not as a missing one.
        QTest::newRow("a page without an origin of its own")
            << QByteArray("POST /api/standby HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nOrigin: null\r\nContent-Length: 0\r\n\r\n")
            << 403 << "other sites";
        QTest::newRow("two lengths that disagree")
            << QByteArray("POST /api/standby HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 20\r\n\r\n{}") << 400 << "Content-Length";
        // This is 2 to the power of 64, plus 2. Arithmetic that wrapped at 64 bits would make it
        // 2, exactly the length of the "{}" that follows, and the request would look right.
        QTest::newRow("a length of twenty digits")
            << QByteArray("POST /api/standby HTTP/1.1\r\nContent-Length: 18446744073709551618\r\n\r\n{}") << 400 << "Content-Length";
        QTest::newRow("events without upgrade") << get("/api/events") << 426 << "WebSocket";
        // A complete handshake apart from its method, so the answer can only be about the POST.
        // The row below is complete too and wrong only in its path.
        QTest::newRow("an upgrade by POST")
            << QByteArray("POST /api/events HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\nContent-Length: 0\r\n\r\n")
            << 400 << "is a GET";
        QTest::newRow("a WebSocket elsewhere")
            << QByteArray("GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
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
        // PORT: the server's own, so that only what the row is about is wrong.
        const HttpAnswer answer = http_raw(m_http->port(), request.replace("PORT", QByteArray::number(m_http->port())));
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.header("Content-Type"), QByteArray("application/json"));
        const QString error = QJsonDocument::fromJson(answer.body)[QLatin1String("error")].toString();
        QVERIFY2(error.contains(says), qPrintable(error));
        if (status == 405) // the methods it takes, as its error names them ("use POST")
            QCOMPARE(answer.header("Allow"), says.mid(4).toLatin1());
        checkNothingChanged(before);
        // The server is still there for the next request.
        QCOMPARE(http(m_http->port(), "GET", "/api/state").status, 200);
    }

    void slowAndIdleConnections()
    {
        // Both times are 300 ms to keep the test short. With a single stream allowed, an upgrade
        // that stalled and kept its place would make the handshake further down fail.
        serve({}, {.max_connections = 3, .max_websockets = 1, .max_head_bytes = 8192, .max_body_bytes = 4096,
                   .request_ms = 300, .idle_ms = 300});
        const QByteArray before = stateNow();
        // A head that never ends: answered and closed once its time is up.
        QElapsedTimer clock;
        clock.start();
        // The head stops in the middle of the path. The 3000 ms are the client's own patience,
        // longer than the 2000 ms checked below, so a late answer is measured and not just missed.
        const HttpAnswer slow = http_raw(m_http->port(), "POST /api/stand", 3000);
        QCOMPARE(slow.status, 408);
        QVERIFY(slow.closed);
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        // A body that stops short, and an upgrade whose head never ends, likewise.
        for (const QByteArray &request : {"POST /api/standby HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_http->port()) + "\r\nContent-Length: 10\r\n\r\n{}",
                                         QByteArray("GET /api/events HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n")}) {
            // Each stalled request is timed by itself. The first promises 10 bytes of body and
            // sends 2; the second stops before the blank line that would end its head.
            clock.restart();
            const HttpAnswer stalled = http_raw(m_http->port(), request, 3000);
            QCOMPARE(stalled.status, 408);
            QVERIFY(stalled.closed);
            QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        }
        // The stalled upgrade took no stream's place.
        QCOMPARE(EventStream(m_http->port()).handshake().status, 101);
        // A connection that sends nothing is closed.
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, m_http->port());
        // Waiting for the connection first is needed: a new socket starts out unconnected, and the
        // next check would pass at once without the server having closed anything.
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::ConnectedState, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QAbstractSocket::UnconnectedState, 2000);
        checkNothingChanged(before);
    }

    void tooManyConnections()
    {
        // Five seconds for both times, so that the two silent connections are not closed for
        // idleness while the third is tried.
        serve({}, {.max_connections = 2, .max_websockets = 1, .max_head_bytes = 8192, .max_body_bytes = 4096,
                   .request_ms = 5000, .idle_ms = 5000});
        QTcpSocket first, second;
        for (QTcpSocket *socket : {&first, &second})
            socket->connectToHost(QHostAddress::LocalHost, m_http->port());
        QTRY_VERIFY(first.state() == QAbstractSocket::ConnectedState && second.state() == QAbstractSocket::ConnectedState);
        // The client can see itself connected before the server has accepted the connection. The
        // pause lets the server count both, or the third might be let in.
        QTest::qWait(50);
        const HttpAnswer third = http(m_http->port(), "GET", "/api/state");
        // The connection over the limit is accepted and given an answer, not left hanging.
        QCOMPARE(third.status, 503);
        // Closes at once. After another short pause for the server to notice, its place is free
        // and the same request succeeds.
        first.abort();
        QTest::qWait(50);
        QCOMPARE(http(m_http->port(), "GET", "/api/state").status, 200);
    }

    // A connection kept open: each request has its own time, and the idle
    // time starts again after each answer.
    void keptAliveBetweenRequests()
    {
        // The idle time is the longer of the two here, so that a pause between them tells which
        // one is running while the connection waits.
        remote::HttpLimits limits;
        limits.request_ms = 300;
        limits.idle_ms = 700;
        serve({}, limits);
        HttpConnection connection(m_http->port());
        const QByteArray request = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_http->port()) + "\r\n\r\n";
        QCOMPARE(connection.exchange(request).status, 200);
        QTest::qWait(450); // past a request's time, within the idle time
        QVERIFY(connection.isOpen());
        const HttpAnswer second = connection.exchange(request);
        QCOMPARE(second.status, 200);
        QCOMPARE(second.body, stateNow());
        QElapsedTimer clock;
        // Started after the second answer. The idle time of 700 ms should run from there; had it
        // run on from the first answer, about 450 ms earlier, some 250 ms would be left and the
        // check for at least 500 would fail.
        clock.start();
        QVERIFY(connection.closedWithin(3000));
        QVERIFY2(clock.elapsed() >= 500, qPrintable(QString::number(clock.elapsed())));
    }

    // The last byte and the last value each limit allows are taken.
    void upToTheLimits_data()
    {
        // A 0 means that this part is not the one under test: the head then keeps its natural
        // length, or the body is a plain "{}".
        QTest::addColumn<int>("headBytes");
        QTest::addColumn<int>("bodyBytes");
        QTest::addColumn<int>("status");
        // These have to equal the limits set in upToTheLimits(), or the rows would no longer lie
        // on the edge and one byte past it.
        constexpr int kHead = 512, kBody = 64;
        QTest::newRow("a head of the limit") << kHead << 0 << 200;
        QTest::newRow("a head a byte over") << kHead + 1 << 0 << 431;
        QTest::newRow("a body of the limit") << 0 << kBody << 200;
        QTest::newRow("a body a byte over") << 0 << kBody + 1 << 413;
    }
    void upToTheLimits()
    {
        QFETCH(int, headBytes);
        QFETCH(int, bodyBytes);
        QFETCH(int, status);
        remote::HttpLimits limits;
        limits.max_head_bytes = 512;
        limits.max_body_bytes = 64;
        serve({}, limits);
        const QByteArray before = stateNow();
        // A JSON object of bodyBytes bytes, and a head (through its blank line) of headBytes.
        const QByteArray body = bodyBytes > 0 ? "{" + QByteArray(bodyBytes - 2, ' ') + "}" : QByteArray("{}");
        // Content-Length is written before the filler is measured, so its digits are already
        // counted in head.size() below.
        QByteArray head = "POST /api/motion/3 HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_http->port()) + "\r\nContent-Length: " + QByteArray::number(body.size())
                          + "\r\nX-Fill: ";
        // The 4 is the "\r\n\r\n" still to be added. For 512 the filler brings the head to 508
        // bytes and the two line ends to 512.
        if (headBytes > 0)
            head += QByteArray(headBytes - head.size() - 4, 'h');
        head += "\r\n\r\n";
        // Checks the test's own sum: the head has the asked length in the rows that ask for one,
        // and in the others the comparison with 0 is false on both sides.
        QCOMPARE(head.size() == headBytes, headBytes > 0);
        const HttpAnswer answer = http_raw(m_http->port(), head + body);
        QCOMPARE(answer.status, status);
        // A fresh session shows motion 8, so a 3 here can only come from this request.
        if (status == 200)
            QCOMPARE(m_session->state().motion_no, std::int16_t(3));
        else
            checkNothingChanged(before);
    }

    // Each value from the lowest to the highest its control has is taken.
    void valuesAtTheirEnds_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("field"); // where the state shows it: "motion", "scroll/NAME"
        QTest::addColumn<int>("value");
        QTest::newRow("motion 1") << QByteArray("/api/motion/1") << "motion" << 1;
        QTest::newRow("motion 22") << QByteArray("/api/motion/22") << "motion" << 22;
        QTest::newRow("LINE A 3") << QByteArray("/api/line/a/3") << "line_a" << 3;
        QTest::newRow("LINE B 1") << QByteArray("/api/line/b/1") << "line_b" << 1;
        QTest::newRow("LINE B 3") << QByteArray("/api/line/b/3") << "line_b" << 3;
        // The ends come from the session's own ranges and the names from the remote, so these rows
        // follow a change of range by themselves. Five bars with two ends each make ten rows,
        // named like "rotation_size 5".
        for (const auto which : {session::Scroll::random_size, session::Scroll::system_duration, session::Scroll::random_hold,
                                 session::Scroll::rotation_size, session::Scroll::rotation_shape}) {
            const QString name = remote::scroll_name(which);
            const auto [lowest, highest] = session::scroll_range(which);
            for (const int value : {lowest, highest})
                QTest::addRow("%s %d", qPrintable(name), value)
                    << QStringLiteral("/api/scroll/%1/%2").arg(name).arg(value).toLatin1() << QStringLiteral("scroll/") + name << value;
        }
    }
    void valuesAtTheirEnds()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, field);
        QFETCH(int, value);
        serve({});
        // From the other end first, so that the value is a change.
        if (field.startsWith(QLatin1String("line")))
            QCOMPARE(http(m_http->port(), "POST", path.chopped(1) + (value == 1 ? "2" : "1")).status, 200);
        const HttpAnswer answer = http(m_http->port(), "POST", path);
        QCOMPARE(answer.status, 200);
        QJsonObject shown = QJsonDocument::fromJson(answer.body).object();
        QString key = field;
        // Scroll values sit one level deeper in the state. "scroll/random_size" means the "scroll"
        // object and, with the seven characters of "scroll/" removed, the key "random_size" in it.
        if (field.startsWith(QLatin1String("scroll/"))) {
            shown = shown.value(QLatin1String("scroll")).toObject();
            key = field.mid(7);
        }
        QCOMPARE(shown.value(key).toInt(), value);
        // A request's answer carries the whole state after it, and this is compared as parsed
        // objects, so the order of the keys does not count.
        QCOMPARE(QJsonDocument::fromJson(stateNow()).object(), QJsonDocument::fromJson(answer.body).object());
    }

    // The state as the API shows it, at each step of the operator's cycle.
    void stateShowsThePanel()
    {
        serve({});
        // A refused request gives an empty object, which then fails in shows() at the first field
        // expected.
        const auto state = [this] {
            const HttpAnswer answer = http(m_http->port(), "GET", "/api/state");
            return answer.status == 200 ? QJsonDocument::fromJson(answer.body).object() : QJsonObject();
        };
        // Compares only the fields named in expected, so each step can list just what it is about.
        // The result is empty when they agree; otherwise it names the first field that differs and
        // prints the whole state.
        const auto shows = [](const QJsonObject &state, const QJsonObject &expected) {
            for (auto it = expected.begin(); it != expected.end(); ++it)
                if (state.value(it.key()) != it.value())
                    return QStringLiteral("%1 is %2").arg(it.key(), QString::fromUtf8(QJsonDocument(state).toJson(QJsonDocument::Compact)));
            return QString();
        };
        // The initial values of the bars, the same as the catalogue gives as their defaults.
        const QJsonObject scroll {{QStringLiteral("random_size"), 20}, {QStringLiteral("system_duration"), 1},
                                  {QStringLiteral("random_hold"), 2}, {QStringLiteral("rotation_size"), 20},
                                  {QStringLiteral("rotation_shape"), 10}};
        QString wrong = shows(state(), {{QStringLiteral("version"), QCoreApplication::applicationVersion()},
                                        {QStringLiteral("port"), m_fixture->devicePath()},
                                        {QStringLiteral("port_state"), QStringLiteral("open")},
                                        {QStringLiteral("motion"), 8},
                                        {QStringLiteral("line_a"), 1},
                                        {QStringLiteral("line_b"), 2},
                                        {QStringLiteral("running"), false},
                                        {QStringLiteral("next"), QStringLiteral("standby")},
                                        {QStringLiteral("output"), QStringLiteral("A")},
                                        {QStringLiteral("scroll"), scroll}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // Standby changes what comes next from "standby" to "start" but leaves the output on A;
        // the output changes only with the run below.
        QCOMPARE(http(m_http->port(), "POST", "/api/standby").status, 200);
        wrong = shows(state(), {{QStringLiteral("next"), QStringLiteral("start")}, {QStringLiteral("output"), QStringLiteral("A")}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // Opened before the motion is chosen and the start is sent. The two next() calls take the
        // state sent on opening and the change of motion, so the loop below begins with what the
        // start brings about.
        EventStream stream(m_http->port());
        QVERIFY(stream.next());
        QCOMPARE(http(m_http->port(), "POST", "/api/motion/22").status, 200); // picture in picture: short
        QVERIFY(stream.next());
        // 202 and not 200: the start is accepted, and the run goes on after the answer. Its end is
        // seen through the stream.
        QCOMPARE(http(m_http->port(), "POST", "/api/start").status, 202);
        bool ran = false;
        // Waits for running to become true and then false again. Stopping at the first false would
        // end the loop on a message from before the run. A stream silent for 10 s ends it too, and
        // the checks below then decide.
        while (const auto message = stream.next(10000)) {
            const bool running = QJsonDocument::fromJson(*message)[QLatin1String("running")].toBool();
            ran = ran || running;
            if (ran && !running)
                break;
        }
        QVERIFY(ran);
        // The cycle is closed: standby is next again, and the output has moved from A to B.
        wrong = shows(state(), {{QStringLiteral("running"), false},
                                {QStringLiteral("next"), QStringLiteral("standby")},
                                {QStringLiteral("output"), QStringLiteral("B")}});
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void portStateNames_data()
    {
        // The row holds the name the API should show; portStateNames() uses the same name to
        // choose how to bring that state about.
        QTest::addColumn<QString>("portState");
        QTest::newRow("open") << "open";
        QTest::newRow("closed") << "closed";
        QTest::newRow("missing") << "missing";
        QTest::newRow("lost") << "lost";
    }
    void portStateNames()
    {
        QFETCH(QString, portState);
        serve({});
        // The port's name stays in the state when the port is closed or lost. Only the "missing"
        // case, which chooses another port, expects another name.
        QString port = m_fixture->devicePath();
        if (portState == QLatin1String("closed")) {
            m_session->shutDown();
        } else if (portState == QLatin1String("missing")) {
            port = QStringLiteral("/dev/kinewipe-test-no-such-port");
            m_session->choosePort(port); // and the standby on it
        } else if (portState == QLatin1String("lost")) {
            m_fixture->unit().hangUp();
        }
        QJsonObject shown;
        // Asks again until the state arrives, as it need not be there at the first request. The
        // assignment inside the condition keeps the last answer, so that the port below is checked
        // in the very answer that had the right port_state.
        QTRY_VERIFY_WITH_TIMEOUT((shown = QJsonDocument::fromJson(http(m_http->port(), "GET", "/api/state").body).object())
                                         .value(QLatin1String("port_state"))
                                     == portState,
                                 5000);
        QCOMPARE(shown.value(QLatin1String("port")).toString(), port);
    }

    // The page and its pictures come as what they are, and a browser is told
    // to keep nothing and to guess no types; the page may load nothing from
    // elsewhere.
    void pageAndPictures_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("the page") << QByteArray("/") << QByteArray("text/html; charset=utf-8");
        // mid(1) drops the first character of the picture's name among the assets; what is left is
        // the path the server gives it under.
        QTest::newRow("a motion's picture") << assets::motion_picture(12).mid(1).toLatin1() << QByteArray("image/svg+xml");
        QTest::newRow("the state") << QByteArray("/api/state") << QByteArray("application/json");
    }
    void pageAndPictures()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, type);
        serve({});
        const HttpAnswer answer = http(m_http->port(), "GET", path);
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.header("Content-Type"), type);
        QCOMPARE(answer.header("Cache-Control"), QByteArray("no-store"));
        QCOMPARE(answer.header("X-Content-Type-Options"), QByteArray("nosniff"));
        if (type.startsWith("text/html")) {
            QVERIFY(answer.body.contains("<html"));
            // Only the beginning is fixed: the default is to load nothing, and what the page does
            // need may be listed after it.
            QVERIFY2(answer.header("Content-Security-Policy").startsWith("default-src 'none'"), answer.head.constData());
        } else if (type == "image/svg+xml") {
            QVERIFY(answer.body.contains("<svg"));
        }
    }

    void token_data()
    {
        QTest::addColumn<QByteArray>("headers");
        QTest::addColumn<int>("status");
        QTest::newRow("none") << QByteArray() << 401;
        // The wrong tokens are close to "s3cret" on purpose: another last letter, one letter too
        // few, one too many. A comparison that stopped at the shorter length would let the prefix
        // or the longer one through.
        QTest::newRow("wrong") << QByteArray("Authorization: Bearer s3cres\r\n") << 401;
        QTest::newRow("a prefix of it") << QByteArray("Authorization: Bearer s3cre\r\n") << 401;
        QTest::newRow("longer") << QByteArray("Authorization: Bearer s3cret!\r\n") << 401;
        QTest::newRow("another scheme") << QByteArray("Authorization: Basic s3cret\r\n") << 401;
        QTest::newRow("empty") << QByteArray("Authorization: Bearer \r\n") << 401;
        QTest::newRow("right") << QByteArray("Authorization: Bearer s3cret\r\n") << 200;
        // The name of the scheme is compared without regard to case, as HTTP has it; the token
        // after it is not changed.
        QTest::newRow("right, any case of Bearer") << QByteArray("Authorization: bearer s3cret\r\n") << 200;
    }
    void token()
    {
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        serve("s3cret");
        const QByteArray before = stateNow();
        // Motion 3 differs from the initial 8, so a request let through would be seen both in the
        // state and at the unit.
        const HttpAnswer answer = http(m_http->port(), "POST", "/api/motion/3", {}, headers);
        QCOMPARE(answer.status, status);
        if (status == 401) {
            // A 401 has to name the scheme the client should use.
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
        // Only messages to the socket with the token are gathered in seen, so its count is the
        // number of states that one received.
        QWebSocket without, with;
        QStringList seen;
        connect(&with, &QWebSocket::textMessageReceived, this, [&](const QString &text) { seen << text; });
        without.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events").arg(m_http->port())));
        with.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/api/events?token=s3cret").arg(m_http->port())));
        // The first message is the state as the stream opens, sent without any change.
        QTRY_COMPARE(seen.size(), 1);
        QCOMPARE(seen.first().toUtf8(), stateNow());
        // A new socket is unconnected as well, and open() has moved it on only by the time it is
        // connecting. The error checked next is what shows that the attempt was made and turned
        // down: it stays UnknownSocketError while nothing has gone wrong.
        QTRY_COMPARE(without.state(), QAbstractSocket::UnconnectedState);
        QVERIFY(without.error() != QAbstractSocket::UnknownSocketError);
        // Performed on the controls, not through the server, so the stream has to report changes
        // from elsewhere too.
        m_controls->perform({.action = remote::Action::motion, .number = 5});
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(QJsonDocument::fromJson(seen.last().toUtf8())[QLatin1String("motion")].toInt(), 5);
    }

    // The event stream's handshake, as a client other than the page may
    // send it: the token in the query or the header, and nothing else.
    void eventStreamHandshake_data()
    {
        // Rows with 101 leave the text empty, since an accepted handshake has no error to read.
        // The refused tokens repeat those of token_data(), now in the query.
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("headers"); // PORT stands for the server's port
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const QByteArray right = "/api/events?token=s3cret";
        QTest::newRow("the token in the query") << right << QByteArray() << 101 << QString();
        QTest::newRow("the token in the header") << QByteArray("/api/events") << QByteArray("Authorization: Bearer s3cret\r\n")
                                                 << 101 << QString();
        // A page served by this server sends its own address as the origin, and that is let in.
        // The last two rows have the right token and are refused for their origin alone.
        QTest::newRow("from the page itself") << right << QByteArray("Origin: http://127.0.0.1:PORT\r\n") << 101 << QString();
        QTest::newRow("no token") << QByteArray("/api/events") << QByteArray() << 401 << "token";
        QTest::newRow("a wrong token") << QByteArray("/api/events?token=s3cres") << QByteArray() << 401 << "token";
        QTest::newRow("an empty token") << QByteArray("/api/events?token=") << QByteArray() << 401 << "token";
        QTest::newRow("a prefix of the token") << QByteArray("/api/events?token=s3cre") << QByteArray() << 401 << "token";
        QTest::newRow("the token and more") << QByteArray("/api/events?token=s3cret2") << QByteArray() << 401 << "token";
        QTest::newRow("a wrong token in the header")
            << QByteArray("/api/events") << QByteArray("Authorization: Bearer s3cres\r\n") << 401 << "token";
        QTest::newRow("another site's page") << right << QByteArray("Origin: http://example.com\r\n") << 403 << "other sites";
        QTest::newRow("a page on another port of this host")
            << right << QByteArray("Origin: http://127.0.0.1:1\r\n") << 403 << "other sites";
    }
    void eventStreamHandshake()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, headers);
        QFETCH(int, status);
        QFETCH(QString, says);
        serve("s3cret");
        EventStream stream(m_http->port(), target, headers.replace("PORT", QByteArray::number(m_http->port())));
        QCOMPARE(stream.handshake().status, status);
        if (status == 101) {
            // next() may give nothing in time. The "none" then fails the comparison with a
            // readable text, where reading an empty optional would be undefined.
            QCOMPARE(stream.next().value_or("none"), stateNow());
            m_controls->perform({.action = remote::Action::motion, .number = 5});
            QCOMPARE(stream.next().value_or("none"), stateNow());
            return;
        }
        const QString error = QJsonDocument::fromJson(stream.handshake().body)[QLatin1String("error")].toString();
        QVERIFY2(error.contains(says), qPrintable(error));
        QVERIFY(stream.closedWithin(2000));
        // A change made after the refusal must not reach the refused client, so 100 ms of silence
        // are expected here.
        m_controls->perform({.action = remote::Action::motion, .number = 5});
        QCOMPARE(stream.next(100).value_or("none"), QByteArray("none"));
    }

    // One stream past the limit is refused; the others go on, and a stream
    // that ends frees its place.
    void eventStreamLimit()
    {
        remote::HttpLimits limits;
        limits.max_websockets = 2;
        serve({}, limits);
        // Held by pointer so that it can be ended in the middle of the test, while the second
        // stream stays open to the end.
        auto first = std::make_unique<EventStream>(m_http->port());
        EventStream second(m_http->port());
        QCOMPARE(first->handshake().status, 101);
        QCOMPARE(second.handshake().status, 101);
        EventStream third(m_http->port());
        QCOMPARE(third.handshake().status, 503);
        const QString error = QJsonDocument::fromJson(third.handshake().body)[QLatin1String("error")].toString();
        QVERIFY2(error.contains(QLatin1String("too many event streams")), qPrintable(error));
        QVERIFY(third.closedWithin(2000));
        // The limit on streams is separate from ordinary requests, which are still answered while
        // the streams are full.
        QCOMPARE(http(m_http->port(), "GET", "/api/state").status, 200);

        m_controls->perform({.action = remote::Action::motion, .number = 5});
        for (EventStream *stream : {first.get(), &second}) {
            // Each accepted stream has its opening state waiting first; without taking it, the
            // next line would compare the old state with the new one.
            QVERIFY(stream->next()); // the state as it opened
            QCOMPARE(stream->next().value_or("none"), stateNow());
        }
        first.reset();
        // Tried until its place is free, each try closed before the next (the
        // streams' thread notices a close a moment later).
        int status = 0;
        // Each try is a temporary that ends with its statement, before the wait of 20 ms, so a try
        // does not hold a place against the next one. After 3 s the loop gives up and the last
        // status fails the comparison.
        for (const QDeadlineTimer deadline(3000); status != 101 && !deadline.hasExpired(); QTest::qWait(20))
            status = EventStream(m_http->port()).handshake().status;
        QCOMPARE(status, 101);
    }

    // Neither the time for a request nor the idle time ends a stream.
    void eventStreamOutlivesTheTimers()
    {
        remote::HttpLimits limits;
        limits.request_ms = 200;
        limits.idle_ms = 200;
        serve({}, limits);
        EventStream stream(m_http->port());
        QCOMPARE(stream.handshake().status, 101);
        QVERIFY(stream.next());
        // 800 ms is four times either limit, so a timer left running from the handshake would have
        // closed the stream by then.
        QVERIFY(!stream.closedWithin(800));
        m_controls->perform({.action = remote::Action::motion, .number = 6});
        QCOMPARE(stream.next().value_or("none"), stateNow());
    }

    // The stream takes nothing from its client; what the client sends is
    // bounded, however it is framed.
    void eventStreamReadsLittle_data()
    {
        QTest::addColumn<int>("frameBytes");
        // Both rows send the same 256 KiB: once as a single frame, once as 256 frames of 1 KiB,
        // where no single frame is large and only the sum can give it away.
        QTest::newRow("one frame") << 256 * 1024;
        QTest::newRow("frames of 1 KiB") << 1024;
    }
    void eventStreamReadsLittle()
    {
        QFETCH(int, frameBytes);
        serve({});
        const QByteArray before = stateNow();
        EventStream stream(m_http->port());
        QCOMPARE(stream.handshake().status, 101);
        QVERIFY(stream.next());
        stream.send(QByteArray(256 * 1024, 'x'), frameBytes);
        // The server ends the stream instead of reading on without bound. The lines below check
        // that neither the state nor the place for a new stream suffered from it.
        QVERIFY(stream.closedWithin(3000));
        checkNothingChanged(before);
        QCOMPARE(EventStream(m_http->port()).handshake().status, 101);
    }

    void badOsc_data()
    {
        // As with HTTP, each row names a part of the error text, here the first argument of the
        // "/kinewipe/error" message sent back.
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("says");
        QTest::newRow("not OSC") << QByteArray("hello") << "not an OSC message";
        // The address has 16 characters and, with its zero bytes, takes 20. Cutting at 18 ends the
        // datagram inside that padding, before the type tags.
        QTest::newRow("cut short") << osc_datagram(QStringLiteral("/kinewipe/motion"), {5}).left(18) << "not an OSC message";
        // After "#bundle" and the eight bytes of time, the element claims 8 bytes but only the 4
        // of "/kin" follow. The length 24 has to be given, because the text would otherwise end at
        // its first zero byte.
        QTest::newRow("a bundle cut short") << QByteArray("#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x08/kin", 24) << "a malformed bundle";
        QTest::newRow("another program's address") << osc_datagram(QStringLiteral("/mixer/fader"), {1}) << "no Kinewipe address";
        QTest::newRow("unknown address") << osc_datagram(QStringLiteral("/kinewipe/jump"), {}) << "no Kinewipe address";
        QTest::newRow("motion as text") << osc_datagram(QStringLiteral("/kinewipe/motion"), {QStringLiteral("five")}) << "one whole number";
        QTest::newRow("motion without a value") << osc_datagram(QStringLiteral("/kinewipe/motion"), {}) << "one whole number";
        // A float is not refused for its type alone, since a release sends 0.0 to standby; here
        // the fraction is what makes it no whole number.
        QTest::newRow("motion 2.5") << osc_datagram(QStringLiteral("/kinewipe/motion"), {2.5}) << "one whole number";
        QTest::newRow("two values") << osc_datagram(QStringLiteral("/kinewipe/line/a"), {1, 2}) << "one whole number";
        QTest::newRow("standby with text") << osc_datagram(QStringLiteral("/kinewipe/standby"), {QStringLiteral("go")}) << "no argument";
        QTest::newRow("motion 0") << osc_datagram(QStringLiteral("/kinewipe/motion"), {0}) << "does not exist";
        QTest::newRow("LINE A 9") << osc_datagram(QStringLiteral("/kinewipe/line/a"), {9}) << "does not exist";
        QTest::newRow("size 200") << osc_datagram(QStringLiteral("/kinewipe/scroll/random_size"), {200}) << "from 5 to 100";
        QTest::newRow("unknown scroll bar") << osc_datagram(QStringLiteral("/kinewipe/scroll/speed"), {3}) << "no Kinewipe address";
        // The datagram is refused for its size; the text argument, which would be wrong for a
        // motion as well, is not what the error speaks of.
        QTest::newRow("over 4 KiB") << osc_datagram(QStringLiteral("/kinewipe/motion"), {QString(5000, QLatin1Char('x'))}) << "over 4096";
    }
    void badOsc()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, says);
        const QByteArray before = stateNow();
        OscClient client;
        client.sendRaw(m_osc->port(), datagram);
        // An OSC request has no status to look at, so the error message sent back to the client's
        // own port is the answer.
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
        // Addresses reserved for documentation. Nothing is sent to them: the rows only go through
        // osc_sender_heard().
        const QStringList desk {QStringLiteral("192.0.2.31"), QStringLiteral("2001:db8::5")};
        QTest::newRow("loopback, local sender") << "127.0.0.1" << "127.0.0.1" << QStringList {} << true;
        QTest::newRow("any address, a listed desk") << "0.0.0.0" << "192.0.2.31" << desk << true;
        QTest::newRow("any address, the desk as IPv4-mapped") << "::" << "::ffff:192.0.2.31" << desk << true;
        QTest::newRow("any address, a listed IPv6 desk") << "::" << "2001:db8::5" << desk << true;
        QTest::newRow("any address, someone else") << "0.0.0.0" << "192.0.2.99" << desk << false;
        QTest::newRow("any address, nobody listed") << "0.0.0.0" << "192.0.2.31" << QStringList {} << false;
        // On loopback a local sender needs no entry, as in the first row. Once the socket is open
        // to any address, this machine has to be listed like the others.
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
        // The decision is a function of three addresses, so it can be tried without sockets or
        // other machines.
        QCOMPARE(remote::osc_sender_heard(QHostAddress(local), QHostAddress(sender), addresses), heard);
    }

    // /kinewipe/state carries every field in its place, and a subscriber
    // who subscribes again still hears each change once.
    void oscStateInFull()
    {
        // Each value differs from the initial one, such as motion 14 for 8 or LINE B 1 for 2, so a
        // field that was never filled in from the state would show.
        for (const remote::Command &command :
             {remote::Command {.action = remote::Action::motion, .number = 14},
              remote::Command {.action = remote::Action::line, .row = session::Row::a, .number = 3},
              remote::Command {.action = remote::Action::line, .row = session::Row::b, .number = 1},
              remote::Command {.action = remote::Action::scroll, .number = 60, .scroll = session::Scroll::random_size},
              remote::Command {.action = remote::Action::scroll, .number = 3, .scroll = session::Scroll::system_duration},
              remote::Command {.action = remote::Action::scroll, .number = 4, .scroll = session::Scroll::random_hold},
              remote::Command {.action = remote::Action::scroll, .number = 30, .scroll = session::Scroll::rotation_size},
              remote::Command {.action = remote::Action::scroll, .number = 15, .scroll = session::Scroll::rotation_shape}})
            QCOMPARE(m_controls->perform(command).status, 200);
        OscClient client;
        // The second round subscribes the same client again. Both times the answer is the full
        // state, at once and without a change.
        for (int i = 0; i < 2; ++i) {
            client.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
            const QList<OscMessage> states = client.take(1);
            QCOMPARE(states.size(), 1);
            QCOMPARE(states.first().path, QStringLiteral("/kinewipe/state"));
            // The order is motion, LINE A, LINE B, running as 0 or 1, next, output, port state,
            // and then the five scroll values as they were set above.
            QCOMPARE(states.first().args, (QVariantList {14, 3, 1, 0, QStringLiteral("standby"), QStringLiteral("A"),
                                                         QStringLiteral("open"), 60, 3, 4, 30, 15}));
        }
        QCOMPARE(m_controls->perform({.action = remote::Action::motion, .number = 2}).status, 200);
        // Asks for two messages and expects one: a client entered twice by its second subscription
        // would get the change twice within the 300 ms.
        const QList<OscMessage> changes = client.take(2, 300);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().args.value(0).toInt(), 2);
    }

    // A button's release (0) does nothing; a subscriber hears every change.
    void oscReleaseAndSubscribe()
    {
        OscClient client;
        // Controllers commonly send 1 for a press and 0 for the release. If the 0 counted too, one
        // press would trigger standby twice.
        client.send(m_osc->port(), QStringLiteral("/kinewipe/standby"), {0.0});
        QCOMPARE(client.take(1, 200).size(), 0);
        QCOMPARE(m_fixture->settledPackets(30).size(), 0);

        client.send(m_osc->port(), QStringLiteral("/kinewipe/subscribe"));
        QList<OscMessage> states = client.take(1);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.first().path, QStringLiteral("/kinewipe/state"));
        QCOMPARE(states.first().args.value(0).toInt(), 8); // motion, then LINE A and B, running, next, output, port state, scroll
        // Sent by the subscriber itself, which hears of its own change like any other. The state
        // it gets back is the only answer expected.
        client.send(m_osc->port(), QStringLiteral("/kinewipe/motion"), {14});
        states = client.take(1);
        QCOMPARE(states.size(), 1);
        QCOMPARE(states.first().args.value(0).toInt(), 14);
        QCOMPARE(states.first().args.size(), 12);
        QCOMPARE(states.first().args.value(4).toString(), QStringLiteral("standby")); // as after start-up
        client.send(m_osc->port(), QStringLiteral("/kinewipe/unsubscribe"));
        // The unsubscribe brings no message to wait for. The change below happens directly in this
        // process, so without the pause it could come before the datagram has been read.
        QTest::qWait(30);
        m_controls->perform({.action = remote::Action::motion, .number = 2});
        QCOMPARE(client.take(1, 200).size(), 0);
    }
};

// Runs the tests with a QCoreApplication: the servers and sockets need its event loop, but nothing
// here needs a window system.
QTEST_GUILESS_MAIN(TestRemoteInput)
#include "test_remote_input.moc"
