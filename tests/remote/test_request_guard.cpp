// The request guard on its own: a table of request heads, each with what the
// guard makes of it (let through with its body length, handed over as an
// event stream, or refused with a status and words that say why).

#include "remote/request_guard.hpp"

#include <QTest>

namespace {

const QByteArray kToken = QByteArrayLiteral("s3cret-token");

QByteArray head(const QByteArray &request_line, const QByteArray &headers = "Host: 127.0.0.1:8080\r\n")
{
    return request_line + "\r\n" + headers + "\r\n";
}

QByteArray upgrade(const QByteArray &target, const QByteArray &more = {}, const QByteArray &method = "GET")
{
    return head(method + ' ' + target + " HTTP/1.1",
                "Host: 127.0.0.1:8080\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n" + more);
}

} // namespace

class TestRequestGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void heads_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("token");     // the one the server needs; empty: none
        QTest::addColumn<int>("websockets");       // event streams open already
        QTest::addColumn<int>("status");           // 0: let through
        QTest::addColumn<QString>("says");         // in the refusal's words
        QTest::addColumn<qint64>("body");          // let through: the body's length
        QTest::addColumn<bool>("websocket");       // let through: handed over as an event stream

        const QByteArray none;
        const auto through = [&](const char *name, const QByteArray &text, qint64 body = 0) {
            QTest::newRow(name) << text << none << 0 << 0 << QString() << body << false;
        };
        const auto refused = [&](const char *name, const QByteArray &text, int status, const char *says) {
            QTest::newRow(name) << text << none << 0 << status << QString::fromUtf8(says) << qint64(0) << false;
        };

        through("a GET", head("GET /api/state HTTP/1.1"));
        through("HTTP/1.0", head("GET / HTTP/1.0"));
        through("no headers at all", "GET / HTTP/1.1\r\n\r\n");
        through("lines ended by LF alone", "GET /api/state HTTP/1.1\nHost: 127.0.0.1\n\n");
        through("a POST with its body", head("POST /api/standby HTTP/1.1", "Content-Length: 12\r\n"), 12);
        through("a body at the limit", head("POST /api/standby HTTP/1.1", "Content-Length: 4096\r\n"), 4096);
        through("the same length twice", head("POST /api/stop HTTP/1.1", "Content-Length: 2\r\nContent-Length: 2\r\n"), 2);
        through("an unknown method (the API answers it)", head("BREW /api/state HTTP/1.1"));
        through("a page of this server",
                head("POST /api/start HTTP/1.1", "Host: 127.0.0.1:8080\r\nOrigin: http://127.0.0.1:8080\r\n"));
        through("the origin's host in capitals",
                head("POST /api/start HTTP/1.1", "Host: kinewipe.local:8080\r\nOrigin: http://KINEWIPE.local:8080\r\n"));

        refused("not HTTP", "GARBAGE\r\n\r\n", 400, "malformed request line");
        refused("no version", "POST /api/standby\r\n\r\n", 400, "malformed request line");
        refused("HTTP/2.0", head("GET / HTTP/2.0"), 400, "malformed request line");
        refused("two spaces", head("GET  / HTTP/1.1"), 400, "malformed request line");
        refused("a target that is no path", head("GET api/state HTTP/1.1"), 400, "malformed request line");
        refused("a method with a slash", head("GE/T / HTTP/1.1"), 400, "malformed request line");
        refused("a control byte in the target", head("GET /api/\x01state HTTP/1.1"), 400, "malformed request target");
        refused("DEL in the target", head("GET /api/\x7fstate HTTP/1.1"), 400, "malformed request target");
        refused("a header without a colon", head("GET / HTTP/1.1", "Host 127.0.0.1\r\n"), 400, "malformed header line 2");
        refused("a header with an empty name", head("GET / HTTP/1.1", ": value\r\n"), 400, "malformed header line 2");
        refused("a space in a header's name", head("GET / HTTP/1.1", "Host: 127.0.0.1\r\nX Y: z\r\n"), 400,
                "malformed header line 3");
        refused("a Content-Length that is no number", head("POST / HTTP/1.1", "Content-Length: 12a\r\n"), 400,
                "malformed Content-Length");
        refused("a negative Content-Length", head("POST / HTTP/1.1", "Content-Length: -2\r\n"), 400, "malformed Content-Length");
        refused("an empty Content-Length", head("POST / HTTP/1.1", "Content-Length:\r\n"), 400, "malformed Content-Length");
        refused("a Content-Length of 13 digits", head("POST / HTTP/1.1", "Content-Length: 0000000000001\r\n"), 400,
                "malformed Content-Length");
        refused("two different lengths", head("POST / HTTP/1.1", "Content-Length: 2\r\nContent-Length: 3\r\n"), 400,
                "malformed Content-Length");
        refused("a body one byte over", head("POST /api/standby HTTP/1.1", "Content-Length: 4097\r\n"), 413, "over 4096 bytes");
        refused("chunked", head("POST /api/standby HTTP/1.1", "Transfer-Encoding: chunked\r\n"), 411, "Content-Length");
        refused("another site's page",
                head("POST /api/start HTTP/1.1", "Host: 127.0.0.1:8080\r\nOrigin: http://evil.example\r\n"), 403,
                "other sites' pages");
        refused("the same host on another port",
                head("POST /api/start HTTP/1.1", "Host: 127.0.0.1:8080\r\nOrigin: http://127.0.0.1:9999\r\n"), 403,
                "other sites' pages");
        refused("the same host over https",
                head("POST /api/start HTTP/1.1", "Host: 127.0.0.1:8080\r\nOrigin: https://127.0.0.1:8080\r\n"), 403,
                "other sites' pages");
        refused("an origin of null", head("POST /api/stop HTTP/1.1", "Host: 127.0.0.1:8080\r\nOrigin: null\r\n"), 403,
                "other sites' pages");
        refused("another site's page asking for the stream",
                upgrade("/api/events", "Origin: http://evil.example\r\n"), 403, "other sites' pages");

        QTest::newRow("the event stream") << upgrade("/api/events") << none << 0 << 0 << QString() << qint64(0) << true;
        QTest::newRow("the event stream, Upgrade in capitals")
            << head("GET /api/events HTTP/1.1", "Upgrade: WebSocket\r\n") << none << 0 << 0 << QString() << qint64(0) << true;
        refused("a stream anywhere else", upgrade("/api/state"), 404, "no WebSocket at /api/state");
        refused("a stream by POST", upgrade("/api/events", {}, "POST"), 400, "a WebSocket upgrade is a GET");
        QTest::newRow("the stream with the token in the query")
            << upgrade("/api/events?token=" + kToken) << kToken << 0 << 0 << QString() << qint64(0) << true;
        QTest::newRow("the stream with the token in the header")
            << upgrade("/api/events", "Authorization: Bearer " + kToken + "\r\n") << kToken << 0 << 0 << QString()
            << qint64(0) << true;
        QTest::newRow("the stream without the token")
            << upgrade("/api/events") << kToken << 0 << 401 << QStringLiteral("a token is needed") << qint64(0) << false;
        QTest::newRow("the stream with a wrong token")
            << upgrade("/api/events?token=s3cret-tokem") << kToken << 0 << 401 << QStringLiteral("a token is needed")
            << qint64(0) << false;
        QTest::newRow("the stream with the token's first half")
            << upgrade("/api/events?token=s3cret") << kToken << 0 << 401 << QStringLiteral("a token is needed") << qint64(0)
            << false;
        QTest::newRow("one stream short of the limit")
            << upgrade("/api/events") << none << 7 << 0 << QString() << qint64(0) << true;
        QTest::newRow("streams at their limit")
            << upgrade("/api/events") << none << 8 << 503 << QStringLiteral("too many event streams") << qint64(0) << false;
        QTest::newRow("the limit does not touch plain requests")
            << head("GET /api/state HTTP/1.1") << none << 8 << 0 << QString() << qint64(0) << false;
        // The token of plain requests is the API's to check, on the request as
        // Qt HttpServer reads it.
        QTest::newRow("a plain request without the token")
            << head("GET /api/state HTTP/1.1") << kToken << 0 << 0 << QString() << qint64(0) << false;
    }

    void heads()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, token);
        QFETCH(int, websockets);
        QFETCH(int, status);
        QFETCH(QString, says);
        QFETCH(qint64, body);
        QFETCH(bool, websocket);

        const remote::HeadVerdict verdict = remote::judge_head(head, remote::HttpLimits {}, token, websockets);
        QCOMPARE(verdict.status, status);
        if (status != 0) {
            QVERIFY2(verdict.error.contains(says), qPrintable(verdict.error));
            QVERIFY(!verdict.websocket);
            return;
        }
        QVERIFY2(verdict.error.isEmpty(), qPrintable(verdict.error));
        QCOMPARE(verdict.body_bytes, body);
        QCOMPARE(verdict.websocket, websocket);
    }

    // The limits are the caller's: the same head under smaller ones.
    void limitsAreTheCallers()
    {
        remote::HttpLimits small;
        small.max_body_bytes = 10;
        small.max_websockets = 1;
        QCOMPARE(remote::judge_head(head("POST / HTTP/1.1", "Content-Length: 10\r\n"), small, {}, 0).status, 0);
        QCOMPARE(remote::judge_head(head("POST / HTTP/1.1", "Content-Length: 11\r\n"), small, {}, 0).status, 413);
        QCOMPARE(remote::judge_head(upgrade("/api/events"), small, {}, 0).websocket, true);
        QCOMPARE(remote::judge_head(upgrade("/api/events"), small, {}, 1).status, 503);
    }

    void bearer_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<bool>("matches");
        QTest::newRow("Bearer TOKEN") << "Bearer " + kToken << true;
        QTest::newRow("bearer in lower case") << "bearer " + kToken << true;
        QTest::newRow("spaces after the token") << "Bearer " + kToken + "  " << true;
        QTest::newRow("no scheme") << kToken << false;
        QTest::newRow("Basic") << "Basic " + kToken << false;
        QTest::newRow("one byte more") << "Bearer " + kToken + 'x' << false;
        QTest::newRow("one byte less") << "Bearer " + kToken.chopped(1) << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("Bearer and nothing") << QByteArray("Bearer ") << false;
    }
    void bearer()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(bool, matches);
        QCOMPARE(remote::bearer_matches(authorization, kToken), matches);
        QVERIFY(!remote::bearer_matches(authorization, QByteArray())); // an empty token matches nothing
    }
};

QTEST_GUILESS_MAIN(TestRequestGuard)
#include "test_request_guard.moc"
