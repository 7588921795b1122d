// The request guard on its own: a table of request heads, each with what the
// guard makes of it (let through with its body length, handed over as an
// event stream, or refused with a status and words that say why), found in
// the bytes as the server finds them; the Host names a listener answers to.

#include "remote/request_guard.hpp"

#include <QTest>

namespace {

// The server's token and the token the requests send are both built from this one value. The rows
// for a wrong token spell theirs out by hand, so changing this text means changing those rows too.
const QByteArray kToken = QByteArrayLiteral("s3cret-token");
// Carries its own line end, so it can be joined straight onto a request line. Its port must stay
// equal to the one in kLoopback, or rows meant to get through would be refused for their Host.
const QByteArray kHost = QByteArrayLiteral("Host: 127.0.0.1:8080\r\n");
// The header lines of a complete handshake. Rows that want a faulty one replace a piece of this
// text, so those pieces have to remain in it word for word.
const QByteArray kHandshake = QByteArrayLiteral("Upgrade: websocket\r\nConnection: Upgrade\r\n"
                                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n");

// A loopback listener on port 8080.
const remote::AllowedHosts kLoopback {.loopback = true, .names = {}, .port = 8080};

// A head with the listener's Host first.
QByteArray head(const QByteArray &request_line, const QByteArray &headers = {})
{
    return request_line + "\r\n" + kHost + headers + "\r\n";
}

// Extra headers go after the handshake lines, so a row can add an Origin, a token or a length to
// an otherwise valid upgrade.
QByteArray upgrade(const QByteArray &target, const QByteArray &more = {}, const QByteArray &method = "GET")
{
    // The QByteArray from head() is a fresh one, which is why callers can run replace() on the
    // result without touching the shared constants.
    return head(method + ' ' + target + " HTTP/1.1", kHandshake + more);
}

// The head found in `bytes` as the server finds it, then judged.
remote::HeadVerdict judge(const QByteArray &bytes, const QByteArray &token, int websockets,
                          const remote::AllowedHosts &hosts = kLoopback)
{
    // Default limits are used for finding the head and again for judging it; the numbers in the
    // table, such as 4096 and 100, rest on those defaults.
    const remote::HeadEnd end = remote::find_head_end(bytes, remote::HttpLimits {});
    // A refusal from the search is passed on in the same form as one from judge_head, so a row
    // need not say which of the two steps turned it down.
    if (end.kind == remote::HeadEnd::Kind::refused)
        return {.status = end.status, .error = end.error, .head = {}};
    // No row expects -1, so a head that was never finished fails its row instead of passing for a
    // refusal or for a request let through.
    if (end.kind == remote::HeadEnd::Kind::incomplete)
        return {.status = -1, .error = QStringLiteral("incomplete"), .head = {}};
    // Only the head itself is judged: empty lines before it are left out through skipped, and
    // whatever follows its blank line is cut off by length.
    return remote::judge_head(QByteArrayView(bytes).sliced(end.skipped, end.length), remote::HttpLimits {}, token,
                              hosts, websockets);
}

} // namespace

// Qt Test calls each test slot once per row of the slot with the same name plus _data, and the
// columns are fetched by name. heads() runs search and judgement together, headEnds() the search
// alone, and the remaining slots call the host, limit and token checks directly. The rows share
// nothing but constants, so their order does not matter.
class TestRequestGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows stream their values in the order of the columns below, and the types must match
    // exactly: hence qint64(0) and QString() instead of a plain 0 or a literal.
    void heads_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("token");     // the one the server needs; empty: none
        QTest::addColumn<int>("websockets");       // event streams open already
        QTest::addColumn<int>("status");           // 0: let through
        QTest::addColumn<QString>("says");         // in the refusal's words
        QTest::addColumn<qint64>("body");          // let through: the body's length
        QTest::addColumn<bool>("websocket");       // let through: handed over as an event stream

        // Stands for a server without a token. Both lambdas capture it by reference and run only
        // inside this function, so it outlives their use.
        const QByteArray none;
        // For plain requests to a server with no token and no streams open. Rows that need a
        // token, open streams or an accepted upgrade are written out in full further down.
        const auto through = [&](const char *name, const QByteArray &text, qint64 body = 0) {
            QTest::newRow(name) << text << none << 0 << 0 << QString() << body << false;
        };
        // Gives a body of 0 and no websocket; heads() does not compare the body of a refused
        // request.
        const auto refused = [&](const char *name, const QByteArray &text, int status, const char *says) {
            QTest::newRow(name) << text << none << 0 << status << QString::fromUtf8(says) << qint64(0) << false;
        };

        through("a GET", head("GET /api/state HTTP/1.1"));
        through("HTTP/1.0", head("GET / HTTP/1.0"));
        // Four bytes come before the request line here. They have to be skipped, or the first
        // empty line would be taken for the request line.
        through("empty lines before it", "\r\n\r\n" + head("GET /api/state HTTP/1.1"));
        through("a POST with its body", head("POST /api/standby HTTP/1.1", "Content-Length: 12\r\n"), 12);
        // The limit itself still passes; its partner is the row with 4097 bytes, which gets 413.
        through("a body at the limit", head("POST /api/standby HTTP/1.1", "Content-Length: 4096\r\n"), 4096);
        // The guard checks how a method is spelt, not whether it is known: BREW passes, while GE/T
        // further down is malformed.
        through("an unknown method (the API answers it)", head("BREW /api/state HTTP/1.1"));
        through("a page of this server", head("POST /api/start HTTP/1.1", "Origin: http://127.0.0.1:8080\r\n"));
        through("a page of this server by another of its names", head("POST /api/start HTTP/1.1", "Origin: http://LOCALHOST:8080\r\n"));
        through("spaces and tabs around a value", head("POST /api/stop HTTP/1.1", "Content-Length: \t2 \r\n"), 2);

        // Where one reader could end a request and another read on: refused.
        refused("a bare CR", "GET / HTTP/1.1\r" + kHost + "\r\n", 400, "a CR in the head that does not end a line");
        // Written out by hand because head() would supply proper line ends.
        refused("lines ended by LF alone", "GET /api/state HTTP/1.1\nHost: 127.0.0.1:8080\n\n", 400, "LF without CR");
        refused("LF CR LF for the blank line", "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:8080\n\r\n", 400, "LF without CR");
        // The continuation is the fourth line: request line, Host, X-Note, then the line that
        // starts with a space.
        refused("a folded header line", head("GET / HTTP/1.1", "X-Note: one\r\n two\r\n"), 400, "folded header line 4");
        refused("a folded line after a tab", head("GET / HTTP/1.1", "X-Note: one\r\n\ttwo\r\n"), 400, "folded header line 4");
        // The explicit 13 counts the NUL and the line end. Without a length, QByteArray would stop
        // at the NUL and the row would test a different head.
        refused("a NUL in a header", head("GET / HTTP/1.1", QByteArray("X-Note: a\0b\r\n", 13)), 400, "NUL");
        refused("a NUL in the request line", QByteArray("GET /\0 HTTP/1.1\r\n", 17) + kHost + "\r\n", 400, "NUL");
        // Equal values are refused as well, so the guard may not settle a repeated length by
        // comparing the two.
        refused("the same Content-Length twice",
                head("POST /api/stop HTTP/1.1", "Content-Length: 2\r\nContent-Length: 2\r\n"), 400, "two Content-Length");
        refused("two different lengths", head("POST / HTTP/1.1", "Content-Length: 2\r\nContent-Length: 3\r\n"), 400,
                "two Content-Length");
        refused("Transfer-Encoding with Content-Length",
                head("POST /api/stop HTTP/1.1", "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n"), 400,
                "both Transfer-Encoding and Content-Length");
        // The same pair in the other order, so that the refusal cannot depend on which header is
        // read first.
        refused("Content-Length after Transfer-Encoding",
                head("POST /api/stop HTTP/1.1", "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n"), 400,
                "both Transfer-Encoding and Content-Length");
        // On its own, chunked is not ambiguous, just unsupported: the answer is 411, asking for a
        // length, instead of 400.
        refused("chunked", head("POST /api/standby HTTP/1.1", "Transfer-Encoding: chunked\r\n"), 411, "Content-Length");
        refused("two Hosts", head("GET / HTTP/1.1", "Host: evil.example:8080\r\n"), 400, "two Host headers");
        // The literal is split after \x01 because a hex escape takes every hex digit that follows:
        // joined up, \x01b would be the single byte 0x1b.
        refused("a control byte in a value", head("GET / HTTP/1.1", "X-Note: a\x01" "b\r\n"), 400, "control byte");

        // This head has no Host either, yet the words must name the request line, so the request
        // line is judged before the Host is missed.
        refused("not HTTP", "GARBAGE\r\n\r\n", 400, "malformed request line");
        refused("no version", "POST /api/standby\r\n\r\n", 400, "malformed request line");
        refused("HTTP/2.0", head("GET / HTTP/2.0"), 400, "malformed request line");
        refused("two spaces", head("GET  / HTTP/1.1"), 400, "malformed request line");
        refused("a target that is no path", head("GET api/state HTTP/1.1"), 400, "malformed request line");
        refused("a method with a slash", head("GE/T / HTTP/1.1"), 400, "malformed request line");
        refused("a control byte in the target", head("GET /api/\x01state HTTP/1.1"), 400, "malformed request target");
        refused("DEL in the target", head("GET /api/\x7fstate HTTP/1.1"), 400, "malformed request target");
        refused("a header without a colon", head("GET / HTTP/1.1", "Accept 1\r\n"), 400, "malformed header line 3");
        refused("a header with an empty name", head("GET / HTTP/1.1", ": value\r\n"), 400, "malformed header line 3");
        refused("a space in a header's name", head("GET / HTTP/1.1", "X Y: z\r\n"), 400, "malformed header line 3");
        refused("a Content-Length that is no number", head("POST / HTTP/1.1", "Content-Length: 12a\r\n"), 400,
                "malformed Content-Length");
        refused("a negative Content-Length", head("POST / HTTP/1.1", "Content-Length: -2\r\n"), 400, "malformed Content-Length");
        refused("an empty Content-Length", head("POST / HTTP/1.1", "Content-Length:\r\n"), 400, "malformed Content-Length");
        // The value is just 1, far below the body limit. It is refused for its number of digits,
        // which also keeps the conversion clear of overflow.
        refused("a Content-Length of 13 digits", head("POST / HTTP/1.1", "Content-Length: 0000000000001\r\n"), 400,
                "malformed Content-Length");
        refused("a body one byte over", head("POST /api/standby HTTP/1.1", "Content-Length: 4097\r\n"), 413, "over 4096 bytes");

        // The names of this server, and pages of other sites.
        refused("no Host", "GET /api/state HTTP/1.1\r\n\r\n", 400, "needs a Host");
        // Host and Origin agree here, as they do when a foreign name is made to resolve to this
        // machine. Comparing them with each other would let this through; comparing the Host with
        // the listener's own names does not.
        refused("a name that rebinds to this machine",
                "POST /api/motion/3 HTTP/1.1\r\nHost: evil.example:8080\r\nOrigin: http://evil.example:8080\r\n\r\n", 403,
                "Host 'evil.example:8080' is not a name of this server");
        refused("this server's address on another port", "GET / HTTP/1.1\r\nHost: 127.0.0.1:8081\r\n\r\n", 403,
                "not a name of this server");
        refused("another site's page", head("POST /api/start HTTP/1.1", "Origin: http://evil.example\r\n"), 403,
                "other sites' pages");
        refused("the same host on another port", head("POST /api/start HTTP/1.1", "Origin: http://127.0.0.1:9999\r\n"), 403,
                "other sites' pages");
        // The scheme is part of an origin, so the right host and port are not enough.
        refused("the same host over https", head("POST /api/start HTTP/1.1", "Origin: https://127.0.0.1:8080\r\n"), 403,
                "other sites' pages");
        refused("an origin of null", head("POST /api/stop HTTP/1.1", "Origin: null\r\n"), 403, "other sites' pages");
        // Browsers do not hold WebSocket connections to the same-origin policy, so the Origin has
        // to be checked on an upgrade just as on a POST.
        refused("another site's page asking for the stream", upgrade("/api/events", "Origin: http://evil.example\r\n"), 403,
                "other sites' pages");
        refused("a rebound name asking for the stream",
                "GET /api/events HTTP/1.1\r\nHost: evil.example:8080\r\n" + kHandshake + "\r\n", 403, "not a name of this server");

        QTest::newRow("the event stream") << upgrade("/api/events") << none << 0 << 0 << QString() << qint64(0) << true;
        // The copy is needed because replace() changes its object and kHandshake is const. The
        // match is case-sensitive, so only the Upgrade value changes; the Sec-WebSocket names
        // already have capitals.
        QTest::newRow("the event stream, Upgrade in capitals")
            << head("GET /api/events HTTP/1.1", QByteArray(kHandshake).replace("websocket", "WebSocket")) << none << 0 << 0
            << QString() << qint64(0) << true;
        refused("a stream anywhere else", upgrade("/api/state"), 404, "no WebSocket at /api/state");
        refused("a stream by POST", upgrade("/api/events", {}, "POST"), 400, "a WebSocket upgrade is a GET");
        // The handshake is spelt out without its Connection line, leaving that as the one thing
        // wrong with it.
        refused("a stream without Connection: Upgrade",
                head("GET /api/events HTTP/1.1", "Upgrade: websocket\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                                 "Sec-WebSocket-Version: 13\r\n"),
                400, "Connection: Upgrade");
        refused("a stream of another version", upgrade("/api/events").replace("Version: 13", "Version: 8"), 400, "version");
        refused("a stream with a short key", upgrade("/api/events").replace("dGhlIHNhbXBsZSBub25jZQ==", "c2hvcnQ="), 400,
                "Sec-WebSocket-Key");
        refused("a stream with a body", upgrade("/api/events", "Content-Length: 3\r\n"), 400, "has no body");
        refused("another upgrade", head("GET /api/events HTTP/1.1", "Upgrade: h2c\r\nConnection: Upgrade\r\n"), 400,
                "only upgrade");
        // The query must not count as part of the path: the target is still the event stream's,
        // with the token read from behind it.
        QTest::newRow("the stream with the token in the query")
            << upgrade("/api/events?token=" + kToken) << kToken << 0 << 0 << QString() << qint64(0) << true;
        QTest::newRow("the stream with the token in the header")
            << upgrade("/api/events", "Authorization: Bearer " + kToken + "\r\n") << kToken << 0 << 0 << QString()
            << qint64(0) << true;
        QTest::newRow("the stream without the token")
            << upgrade("/api/events") << kToken << 0 << 401 << QStringLiteral("a token is needed") << qint64(0) << false;
        // The same length as the real token and different only in the last byte, so a comparison
        // that stops early would show up here.
        QTest::newRow("the stream with a wrong token")
            << upgrade("/api/events?token=s3cret-tokem") << kToken << 0 << 401 << QStringLiteral("the token does not match")
            << qint64(0) << false;
        // A correct beginning is not a match: the lengths have to agree too.
        QTest::newRow("the stream with the token's first half")
            << upgrade("/api/events?token=s3cret") << kToken << 0 << 401 << QStringLiteral("the token does not match")
            << qint64(0) << false;
        // The count is of streams already open, so with 99 there is room for the hundredth; at 100
        // the next one gets 503.
        QTest::newRow("one stream short of the limit")
            << upgrade("/api/events") << none << 99 << 0 << QString() << qint64(0) << true;
        QTest::newRow("streams at their limit")
            << upgrade("/api/events") << none << 100 << 503 << QStringLiteral("too many event streams") << qint64(0) << false;
        QTest::newRow("the limit does not touch plain requests")
            << head("GET /api/state HTTP/1.1") << none << 100 << 0 << QString() << qint64(0) << false;
        // The token of plain requests is the API's to check.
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

        const remote::HeadVerdict verdict = judge(head, token, websockets);
        // Compared first, since a failed QCOMPARE leaves the slot and the checks below depend on
        // which way the verdict went.
        QCOMPARE(verdict.status, status);
        if (status != 0) {
            // The table holds only a part of the message, because the full text may carry details;
            // on failure the whole message is printed.
            QVERIFY2(verdict.error.contains(says), qPrintable(verdict.error));
            // A refused upgrade must not be marked as a stream, even where the handshake itself
            // was in order, as with a wrong token or a full server.
            QVERIFY(!verdict.head.websocket);
            return;
        }
        // A request let through carries no words of refusal; if there are any, they are printed.
        QVERIFY2(verdict.error.isEmpty(), qPrintable(verdict.error));
        QCOMPARE(verdict.head.body_bytes, body);
        QCOMPARE(verdict.head.websocket, websocket);
    }

    // A byte that breaks the grammar is refused as it comes, before the head
    // would end; a head not yet whole waits; one over the limit is refused
    // without its end.
    void headEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        // The length counts up to and including the blank line, and is 0 for heads that are
        // refused or incomplete.
        QTest::addColumn<qsizetype>("length");
        using Kind = remote::HeadEnd::Kind;
        QTest::newRow("half a head") << QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1") << int(Kind::incomplete) << qsizetype(0);
        // The last CR may still be followed by its LF, so it has to wait and not be refused as a
        // bare CR.
        QTest::newRow("ends in CR") << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r") << int(Kind::incomplete) << qsizetype(0);
        // 17 bytes of request line, 9 of Host and 2 of blank line make 28; the two bytes of the
        // body are not counted.
        QTest::newRow("a body behind it") << QByteArray("POST / HTTP/1.1\r\nHost: x\r\n\r\n{}") << int(Kind::complete) << qsizetype(28);
        // The head ends after 16 + 2 = 18 bytes. The bare LF behind it belongs to the next request
        // and must not spoil this one.
        QTest::newRow("a second request behind it") << QByteArray("GET / HTTP/1.1\r\n\r\nGET /\n") << int(Kind::complete) << qsizetype(18);
        QTest::newRow("a bare LF, no end yet") << QByteArray("GET / HTTP/1.1\nHost") << int(Kind::refused) << qsizetype(0);
        // 5 + 8200 = 8205 bytes, just over 8192. Waiting for more would let a head without an end
        // grow in memory.
        QTest::newRow("8 KiB without an end") << "GET /" + QByteArray(8200, 'a') << int(Kind::refused) << qsizetype(0);
    }
    void headEnds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(qsizetype, length);
        const remote::HeadEnd end = remote::find_head_end(bytes, remote::HttpLimits {});
        QCOMPARE(int(end.kind), kind);
        QCOMPARE(end.length, length);
    }

    // The names each listener answers to.
    void hosts_data()
    {
        QTest::addColumn<QByteArray>("authority");
        // Chooses the listener that is asked: kLoopback when true, the configured one in hosts()
        // when false.
        QTest::addColumn<bool>("loopback");
        QTest::addColumn<bool>("allowed");
        // A loopback listener has an empty name list and still answers to localhost and names
        // under it, to addresses starting with 127, and to [::1], provided the port is its own.
        for (const char *name : {"127.0.0.1:8080", "localhost:8080", "LocalHost:8080", "app.localhost:8080", "127.0.0.2:8080",
                                 "127.255.0.9:8080", "[::1]:8080"})
            QTest::newRow(name) << QByteArray(name) << true << true;
        // Near misses: a missing, wrong or impossible port, names that merely begin like a local
        // one, and other spellings of a loopback address such as 127.1 or the hex form, which are
        // not accepted as equivalents. Broken brackets are refused too.
        for (const char *name : {"127.0.0.1:8081", "127.0.0.1", "evil.example:8080", "127.0.0.1.evil.example:8080",
                                 "localhost.evil.example:8080", "127.1:8080", "0x7f.0.0.1:8080", "[::ffff:127.0.0.1]:8080",
                                 "10.0.0.5:8080", ":8080", "", "local host:8080", "localhost:", "localhost:99999",
                                 "[::1:8080", "[::1]8080"})
            QTest::newRow(name) << QByteArray(name) << true << false;
        // Letter case is ignored for names and for IPv6 addresses: the configured entries are in
        // lower case.
        for (const char *name : {"10.0.0.5:8080", "KINEWIPE.example:8080", "[FE80::1]:8080"})
            QTest::newRow(name) << QByteArray(name) << false << true;
        for (const char *name : {"localhost:8080", "127.0.0.1:8080", "10.0.0.5:80", "10.0.0.6:8080", "kinewipe.example.evil:8080"})
            QTest::newRow((QByteArray("configured: ") + name).constData()) << QByteArray(name) << false << false;
    }
    void hosts()
    {
        QFETCH(QByteArray, authority);
        QFETCH(bool, loopback);
        QFETCH(bool, allowed);
        // Names are listed without a port, which is held once for all of them, and an IPv6 address
        // keeps its brackets as it has them in a Host header.
        const remote::AllowedHosts configured {.loopback = false,
                                               .names = {QStringLiteral("10.0.0.5"), QStringLiteral("kinewipe.example"),
                                                         QStringLiteral("[fe80::1]")},
                                               .port = 8080};
        QCOMPARE(remote::host_allowed(authority, loopback ? kLoopback : configured), allowed);
    }

    // The limits are the caller's: the same head under smaller ones.
    void limitsAreTheCallers()
    {
        // Starts from the defaults, so just the two limits set below differ from those in the
        // table of heads.
        remote::HttpLimits small;
        small.max_body_bytes = 10;
        small.max_websockets = 1;
        QCOMPARE(remote::judge_head(head("POST / HTTP/1.1", "Content-Length: 10\r\n"), small, {}, kLoopback, 0).status, 0);
        // 11 bytes would pass under the default limit, so a 413 shows that the caller's value was
        // used.
        QCOMPARE(remote::judge_head(head("POST / HTTP/1.1", "Content-Length: 11\r\n"), small, {}, kLoopback, 0).status, 413);
        QCOMPARE(remote::judge_head(upgrade("/api/events"), small, {}, kLoopback, 0).head.websocket, true);
        // One stream open already fills a limit of one; the line before had none open and got its
        // stream.
        QCOMPARE(remote::judge_head(upgrade("/api/events"), small, {}, kLoopback, 1).status, 503);
    }

    void bearer_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<bool>("matches");
        QTest::newRow("Bearer TOKEN") << "Bearer " + kToken << true;
        // The scheme's name is matched in any letter case; the token itself must match byte for
        // byte.
        QTest::newRow("bearer in lower case") << "bearer " + kToken << true;
        QTest::newRow("spaces after the token") << "Bearer " + kToken + "  " << true;
        // The token alone is not enough: it must come behind the Bearer scheme.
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
        // Checked for every row, including the one with nothing after Bearer, where comparing
        // empty with empty would otherwise count as a match.
        QVERIFY(!remote::bearer_matches(authorization, QByteArray())); // an empty token matches nothing
        // What the refusal says: none sent, or another one.
        const QString why = remote::token_refusal(kToken, authorization, {});
        // The refusal's words must agree with bearer_matches for the same header. Only a wholly
        // empty header counts as no token sent; Bearer with nothing behind it was sent, so it gets
        // the words for a mismatch.
        if (matches)
            QVERIFY(why.isEmpty());
        else
            QVERIFY2(why.startsWith(authorization.isEmpty() ? QLatin1String("a token is needed") : QLatin1String("the token does not match")),
                     qPrintable(why));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc file is included
// below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestRequestGuard)
#include "test_request_guard.moc"
