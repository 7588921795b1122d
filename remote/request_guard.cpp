/*
 * Decides from the head of an HTTP request alone whether the request may go on. find_head_end
 * looks for a complete head in the receive buffer and checks its line endings; judge_head splits
 * that head into lines, has read_fields collect the headers and refuses at the first fault with a
 * status and a text. Its checks go from form to size to Host and Origin. An upgrade then goes
 * through judge_upgrade, which checks the token as well; for a plain request judge_head only hands
 * the Authorization value on. No state is kept between calls.
 */
#include "remote/request_guard.hpp"

#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cctype>

namespace remote {
namespace {

bool is_token_char(char c)
{
    // HTTP's token characters, as methods and header names use them. Space and colon are not among
    // them, and explicit ranges keep the answer free of the locale.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool is_token(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), is_token_char);
}

bool is_digits(QByteArrayView text)
{
    // Stricter than toInt, which would take "+80"; all_of is true for an empty text, so that is
    // tested apart.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A control byte other than HTAB, in a header's value.
bool has_control(QByteArrayView text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a byte of 0x80 or more is negative and would count as below 0x20
        // without the cast.
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && c != '\t') || u == 0x7F;
    });
}

QByteArrayView trimmed_ows(QByteArrayView text)
{
    // Only space and tab are optional whitespace in a header. The result is a view into the same
    // bytes, so they have to outlive it.
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// "127.x.y.z", written as four decimal numbers.
bool is_loopback_ipv4(QByteArrayView host)
{
    const QList<QByteArray> parts = host.toByteArray().split('.');
    if (parts.size() != 4)
        return false;
    // The length is tested before toInt, so the number cannot overflow. "127.1" has been refused
    // above, having two parts instead of four.
    for (const QByteArray &part : parts)
        if (!is_digits(part) || part.size() > 3 || part.toInt() > 255)
            return false;
    return parts[0].toInt() == 127;
}

bool is_loopback_name(const QByteArray &host)
{
    // Expects lower case, which host_allowed provides. The dot in ".localhost" keeps out a name
    // that merely ends in those letters, such as "mylocalhost".
    return host == "localhost" || host.endsWith(".localhost") || host == "[::1]" || is_loopback_ipv4(host);
}

// A comma-separated header value has `word` among its items.
bool lists(QByteArrayView value, QByteArrayView word)
{
    // Whole items are compared: "keep-alive, Upgrade" has "upgrade" among its items, "upgraded"
    // has not.
    for (const QByteArray &item : value.toByteArray().split(','))
        if (trimmed_ows(item).compare(word, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Text of the request shown in an answer, cut short.
QString shown(QByteArrayView text)
{
    constexpr qsizetype kShown = 64;
    // Latin-1 gives one character for each byte, so arbitrary input can be shown without a
    // decoding failure.
    return QString::fromLatin1(text.first(std::min(text.size(), kShown)));
}

HeadVerdict refused(int status, const QString &error)
{
    // A status other than 0 is what marks a refusal; callers test for that. The head stays empty,
    // so nothing of a refused request is passed on.
    return {.status = status, .error = error, .head = {}};
}

// The headers the guard looks at, as they came.
struct Fields {
    QByteArray host, origin, authorization, connection, upgrade, websocket_key, websocket_version, accept_language;
    qint64 content_length = 0;
    // has_host and has_length tell a header that was missing from one that was empty or zero.
    bool has_host = false, has_length = false, chunked = false;
};

// Reads the header lines (after the request line); a refusal if one is
// malformed or comes twice where it may come once.
HeadVerdict read_fields(const QList<QByteArrayView> &lines, Fields &fields)
{
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const QString where = QStringLiteral("header line %1").arg(i + 1);
        if (line.startsWith(' ') || line.startsWith('\t'))
            return refused(400, QStringLiteral("folded %1: a header's value is taken on one line").arg(where));
        const qsizetype colon = line.indexOf(':');
        // indexOf gives -1 without a colon and 0 for an empty name; both are refused. A space
        // before the colon, as in "Host : x", fails is_token.
        if (colon <= 0 || !is_token(line.first(colon)))
            return refused(400, QStringLiteral("malformed %1").arg(where));
        const QByteArray name = line.first(colon).toByteArray().toLower();
        const QByteArrayView value = trimmed_ows(line.sliced(colon + 1));
        if (has_control(value))
            return refused(400, QStringLiteral("malformed %1: a control byte in its value").arg(where));
        if (name == "content-length") {
            // Refused even if the two agree: the length decides where the body ends and the next
            // request begins, so there must be one answer.
            if (fields.has_length)
                return refused(400, QStringLiteral("two Content-Length headers; send one"));
            // Twelve digits stay far below the limit of qint64, so toLongLong cannot overflow and
            // the size check in judge_head sees the true number.
            if (!is_digits(value) || value.size() > 12)
                return refused(400, QStringLiteral("malformed Content-Length"));
            fields.content_length = value.toLongLong();
            fields.has_length = true;
        } else if (name == "host") {
            if (fields.has_host)
                return refused(400, QStringLiteral("two Host headers; send one"));
            fields.host = value.toByteArray();
            fields.has_host = true;
        } else if (name == "transfer-encoding") {
            // The value is not looked at: judge_head refuses any transfer encoding.
            fields.chunked = true;
        } else if (name == "origin") {
            fields.origin = value.toByteArray();
        } else if (name == "authorization") {
            fields.authorization = value.toByteArray();
        } else if (name == "connection") {
            // Connection may be spread over several lines, so they are joined into one
            // comma-separated list. The comma at the end adds an empty item, which matches no
            // word.
            fields.connection += value.toByteArray() + ',';
        } else if (name == "upgrade") {
            fields.upgrade = value.toByteArray();
        } else if (name == "sec-websocket-key") {
            fields.websocket_key = value.toByteArray();
        } else if (name == "sec-websocket-version") {
            fields.websocket_version = value.toByteArray();
        } else if (name == "accept-language") {
            fields.accept_language = value.toByteArray();
        }
    }
    return {};
}

// A page of another site in the operator's browser must not drive the unit:
// an Origin, where a browser sends one, must be a page of this server.
bool origin_allowed(QByteArrayView origin, const AllowedHosts &hosts)
{
    if (origin.isEmpty())
        return true; // not from a browser page (curl, Companion)
    constexpr QByteArrayView kScheme = "http://";
    if (origin.size() <= kScheme.size() || origin.first(kScheme.size()).compare(kScheme, Qt::CaseInsensitive) != 0)
        return false;
    const QByteArrayView authority = origin.sliced(kScheme.size());
    // The rest is judged as a Host is, port included, so a page served from another port of the
    // same machine is refused too.
    return !authority.contains('/') && host_allowed(authority, hosts);
}

// An upgrade to the event stream: where, how, with the token, and room for it.
HeadVerdict judge_upgrade(HeadVerdict verdict, const Fields &fields, const QUrl &url, const QByteArray &token,
                          const HttpLimits &limits, int websockets_open)
{
    // Refers into verdict, which was passed by value and is this function's own copy, so the
    // fields set at the end show in what is returned.
    const RequestHead &head = verdict.head;
    if (head.path != QLatin1String("/api/events"))
        return refused(404, QStringLiteral("no WebSocket at %1; use /api/events").arg(shown(head.path.toUtf8())));
    if (head.method != "GET")
        return refused(400, QStringLiteral("a WebSocket upgrade is a GET"));
    if (!lists(fields.connection, "upgrade"))
        return refused(400, QStringLiteral("a WebSocket upgrade needs Connection: Upgrade"));
    if (fields.websocket_version != "13")
        return refused(400, QStringLiteral("the WebSocket version spoken here is 13"));
    // The key is 16 bytes in base64. With this option a bad character gives an empty result, which
    // fails the size test as well.
    if (QByteArray::fromBase64(fields.websocket_key, QByteArray::AbortOnBase64DecodingErrors).size() != 16)
        return refused(400, QStringLiteral("malformed Sec-WebSocket-Key"));
    if (head.body_bytes != 0)
        return refused(400, QStringLiteral("a WebSocket upgrade has no body"));
    // A browser's WebSocket cannot set an Authorization header, so the token may come in the query
    // instead.
    const QString query_token = QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    // Comes before the count of open streams, so a caller without the token gets 401 and does not
    // learn that the server is full.
    if (const QString why = token_refusal(token, fields.authorization, query_token); !why.isEmpty())
        return refused(401, why);
    if (websockets_open >= limits.max_websockets)
        return refused(503, QStringLiteral("too many event streams open"));
    verdict.head.websocket = true;
    verdict.head.websocket_key = fields.websocket_key;
    return verdict;
}

} // namespace

bool host_allowed(QByteArrayView authority, const AllowedHosts &hosts)
{
    // Splits the authority into host and port, checks the form of both, then compares them with
    // this server's. "[::1]:9000" gives the host "[::1]", brackets kept, and the port "9000". An
    // empty authority fails on its empty host.
    QByteArray host;
    QByteArrayView port;
    if (authority.startsWith('[')) {
        const qsizetype close = authority.indexOf(']');
        if (close < 0)
            return false;
        host = authority.first(close + 1).toByteArray().toLower();
        const QByteArrayView rest = authority.sliced(close + 1);
        // After the closing bracket only the end or a colon may follow.
        if (!rest.isEmpty() && !rest.startsWith(':'))
            return false;
        port = rest.isEmpty() ? rest : rest.sliced(1);
        // mid leaves out the brackets. The cast is needed because isxdigit is undefined for
        // negative values.
        for (char c : host.mid(1, host.size() - 2))
            if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.'))
                return false;
    } else {
        const qsizetype colon = authority.indexOf(':');
        host = (colon < 0 ? authority : authority.first(colon)).toByteArray().toLower();
        port = colon < 0 ? QByteArrayView() : authority.sliced(colon + 1);
        if (colon >= 0 && port.isEmpty())
            return false;
        for (char c : host)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
                return false;
    }
    // Five digits reach 99999 at most, which fits an int; a number above 65535 then simply equals
    // no port.
    if (host.isEmpty() || (!port.isEmpty() && (!is_digits(port) || port.size() > 5)))
        return false;
    // Without a port, HTTP means 80, so a Host that names none is accepted only by a server on
    // port 80.
    if ((port.isEmpty() ? 80 : port.toInt()) != hosts.port)
        return false;
    // host is in lower case by now, so an entry of hosts.names has to be in lower case to match.
    return (hosts.loopback && is_loopback_name(host)) || hosts.names.contains(QString::fromLatin1(host));
}

HeadEnd find_head_end(QByteArrayView buffer, const HttpLimits &limits)
{
    const auto refuse = [](int status, const QString &error) {
        return HeadEnd {.kind = HeadEnd::Kind::refused, .skipped = 0, .length = 0, .status = status, .error = error};
    };
    const qsizetype n = buffer.size();
    qsizetype start = 0;
    // Only whole CR LF pairs are skipped; a CR at the end of the buffer waits for its LF. The
    // result counts the skipped bytes apart from the head, whose length starts after them.
    while (start + 1 < n && buffer[start] == '\r' && buffer[start + 1] == '\n')
        start += 2; // empty lines between requests
    for (qsizetype i = start; i < n; ++i) {
        const char c = buffer[i];
        // Tested at each byte, so a head that never ends is refused once it passes the limit, not
        // kept as incomplete. A head of exactly max_head_bytes passes.
        if (i - start + 1 > limits.max_head_bytes)
            return refuse(431, QStringLiteral("the request head is over %1 bytes").arg(limits.max_head_bytes));
        if (c == '\0')
            return refuse(400, QStringLiteral("a NUL byte in the request head"));
        // The test for i == 0 keeps the look back inside the buffer.
        if (c == '\n' && (i == 0 || buffer[i - 1] != '\r'))
            return refuse(400, QStringLiteral("a line of the head ends in LF without CR; end every line with CR LF"));
        // A CR that is the last byte so far is left undecided; the next call scans the head again
        // from its start and sees what follows.
        if (c == '\r' && i + 1 < n && buffer[i + 1] != '\n')
            return refuse(400, QStringLiteral("a CR in the head that does not end a line"));
        // The checks above have shown that each LF has its CR, so an LF two bytes back means CR LF
        // CR LF. "GET / HTTP/1.1" is 14 bytes: its LFs stand at 15 and 17, and at 17 the head is
        // complete with a length of 18.
        if (c == '\n' && i - start >= 3 && buffer[i - 2] == '\n')
            return {.kind = HeadEnd::Kind::complete, .skipped = start, .length = i - start + 1, .status = 0, .error = {}};
    }
    return {.kind = HeadEnd::Kind::incomplete, .skipped = start, .length = 0, .status = 0, .error = {}};
}

HeadVerdict judge_head(QByteArrayView text, const HttpLimits &limits, const QByteArray &token,
                       const AllowedHosts &hosts, int websockets_open)
{
    if (!text.endsWith("\r\n\r\n"))
        return refused(400, QStringLiteral("the request head does not end in an empty line"));
    QList<QByteArrayView> lines;
    // The last four bytes are left off so that no empty lines end the list. The loop appends
    // before it breaks, so lines[0] exists even for an empty head. The views point into text.
    for (QByteArrayView rest = text.first(text.size() - 4); ;) {
        const qsizetype end = rest.indexOf("\r\n");
        lines.append(end < 0 ? rest : rest.first(end));
        if (end < 0)
            break;
        rest = rest.sliced(end + 2);
    }
    // Two spaces in a row give an empty part and so more than three, which is refused.
    const QList<QByteArray> request_line = lines[0].toByteArray().split(' ');
    if (request_line.size() != 3 || !is_token(request_line[0]) || !request_line[1].startsWith('/')
        || (request_line[2] != "HTTP/1.1" && request_line[2] != "HTTP/1.0"))
        return refused(400, QStringLiteral("malformed request line; expected METHOD /path HTTP/1.1"));
    // Only visible ASCII is left after this, so the conversion from Latin-1 for QUrl below changes
    // nothing.
    for (char c : request_line[1])
        if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) >= 0x7F)
            return refused(400, QStringLiteral("malformed request target"));

    Fields fields;
    if (HeadVerdict verdict = read_fields(lines, fields); verdict.status != 0)
        return verdict;
    // Comes before the 411 below, since with both headers the end of the body would be ambiguous.
    if (fields.chunked && fields.has_length)
        return refused(400, QStringLiteral("both Transfer-Encoding and Content-Length; send the body with a Content-Length alone"));
    if (fields.chunked)
        return refused(411, QStringLiteral("send the body with a Content-Length, not chunked"));
    if (fields.content_length > limits.max_body_bytes)
        return refused(413, QStringLiteral("the body is over %1 bytes").arg(limits.max_body_bytes));
    if (!fields.has_host)
        return refused(400, QStringLiteral("a request needs a Host header"));
    if (!host_allowed(fields.host, hosts))
        return refused(403, QStringLiteral("Host '%1' is not a name of this server; see hosts= in the README").arg(shown(fields.host)));
    if (!origin_allowed(fields.origin, hosts))
        return refused(403, QStringLiteral("requests from other sites' pages are refused"));

    HeadVerdict verdict;
    RequestHead &head = verdict.head;
    const QUrl url(QString::fromLatin1(request_line[1]));
    head.method = request_line[0];
    head.target = request_line[1];
    // Kept encoded, so "%2F" within a segment is not mistaken for a separator.
    head.path = url.path(QUrl::FullyEncoded);
    // HTTP/1.1 keeps the connection open unless told to close it; HTTP/1.0 closes it unless asked
    // to keep it.
    head.keep_alive = request_line[2] == "HTTP/1.1" ? !lists(fields.connection, "close") : lists(fields.connection, "keep-alive");
    head.body_bytes = fields.content_length;
    head.authorization = fields.authorization;
    head.lang = QUrlQuery(url).queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded);
    head.accept_language = fields.accept_language;
    if (fields.upgrade.isEmpty())
        return verdict;
    if (fields.upgrade.compare("websocket", Qt::CaseInsensitive) != 0)
        return refused(400, QStringLiteral("the only upgrade here is to a WebSocket at /api/events"));
    return judge_upgrade(verdict, fields, url, token, limits, websockets_open);
}

QString token_refusal(const QByteArray &token, const QByteArray &authorization, const QString &query_token)
{
    // An empty token means that none is required, so everyone passes. Otherwise either the header
    // or the query may carry it, and a wrong one in one place does not spoil a right one in the
    // other.
    if (token.isEmpty() || bearer_matches(authorization, token) || same_secret(query_token.toUtf8(), token))
        return {};
    if (authorization.isEmpty() && query_token.isEmpty())
        return QStringLiteral("a token is needed: Authorization: Bearer TOKEN");
    return QStringLiteral("the token does not match");
}

bool bearer_matches(const QByteArray &authorization, const QByteArray &token)
{
    static const QByteArray prefix = QByteArrayLiteral("bearer ");
    if (authorization.size() < prefix.size() || authorization.left(prefix.size()).toLower() != prefix)
        return false;
    // The scheme is compared without regard to case, the token exactly. Trimming drops outer
    // spaces, which is why Remote::start refuses a token that has them.
    return same_secret(authorization.mid(prefix.size()).trimmed(), token);
}

bool same_secret(const QByteArray &a, const QByteArray &b)
{
    // Every byte of the longer one is looked at, whatever the lengths.
    const qsizetype n = std::max(a.size(), b.size());
    // Different lengths make this nonzero from the start. "abc" and "abc" with a NUL after it
    // agree in each padded byte, yet 3 ^ 4 = 7 keeps them apart.
    unsigned difference = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        // Differences are gathered without leaving the loop, so the time taken does not tell how
        // many leading bytes were right.
        difference |= unsigned(x ^ y);
    }
    // An empty b matches nothing, not even an empty a, so a secret that is not set cannot be met
    // by sending none.
    return difference == 0 && !b.isEmpty();
}

} // namespace remote
