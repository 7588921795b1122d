#include "remote/request_guard.hpp"

#include <QList>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace remote {
namespace {

// A page of another site in the operator's browser must not drive the unit:
// a request that names an origin must come from the page this server gives.
bool same_origin(const QByteArray &origin, const QByteArray &host)
{
    if (origin.isEmpty())
        return true; // not from a browser page (curl, Companion)
    const QUrl url(QString::fromLatin1(origin));
    const QString authority = url.port() < 0 ? url.host() : QStringLiteral("%1:%2").arg(url.host()).arg(url.port());
    return (url.scheme() == QLatin1String("http")) && authority.compare(QString::fromLatin1(host), Qt::CaseInsensitive) == 0;
}

bool is_token_char(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || QByteArrayLiteral("!#$%&'*+-.^_`|~").contains(c);
}

bool is_token(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (char c : text)
        if (!is_token_char(c))
            return false;
    return true;
}

// The parts of a request head the guard looks at.
struct Head {
    QByteArray method;
    QByteArray target;
    qint64 content_length = 0;
    bool chunked = false;
    bool websocket = false;
    QByteArray authorization;
    QByteArray origin;
    QByteArray host;
};

HeadVerdict refused(int status, const QString &error)
{
    return {.status = status, .error = error};
}

// Reads the request line and the headers; a refusal if they are malformed or
// the body is over the limit.
HeadVerdict read_head(const QByteArray &text, const HttpLimits &limits, Head &head)
{
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    const QList<QByteArray> request_line = lines.value(0).split(' ');
    if (request_line.size() != 3 || !is_token(request_line[0]) || !request_line[1].startsWith('/')
        || (request_line[2] != "HTTP/1.1" && request_line[2] != "HTTP/1.0"))
        return refused(400, QStringLiteral("malformed request line; expected METHOD /path HTTP/1.1"));
    for (char c : request_line[1])
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return refused(400, QStringLiteral("malformed request target"));
    head.method = request_line[0];
    head.target = request_line[1];
    bool has_length = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !is_token(line.left(colon)))
            return refused(400, QStringLiteral("malformed header line %1").arg(i + 1));
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = !value.isEmpty();
            for (char c : value)
                ok = ok && c >= '0' && c <= '9';
            const qint64 length = ok && value.size() <= 12 ? value.toLongLong() : -1;
            if (length < 0 || (has_length && length != head.content_length))
                return refused(400, QStringLiteral("malformed Content-Length"));
            if (length > limits.max_body_bytes)
                return refused(413, QStringLiteral("the body is over %1 bytes").arg(limits.max_body_bytes));
            head.content_length = length;
            has_length = true;
        } else if (name == "transfer-encoding") {
            head.chunked = true;
        } else if (name == "upgrade") {
            head.websocket = value.compare("websocket", Qt::CaseInsensitive) == 0;
        } else if (name == "authorization") {
            head.authorization = value;
        } else if (name == "origin") {
            head.origin = value;
        } else if (name == "host") {
            head.host = value;
        }
    }
    if (head.chunked)
        return refused(411, QStringLiteral("send the body with a Content-Length, not chunked"));
    return {};
}

} // namespace

HeadVerdict judge_head(const QByteArray &text, const HttpLimits &limits, const QByteArray &token, int websockets_open)
{
    Head head;
    if (HeadVerdict verdict = read_head(text.trimmed(), limits, head); verdict.status != 0)
        return verdict;
    if (!same_origin(head.origin, head.host))
        return refused(403, QStringLiteral("requests from other sites' pages are refused"));
    if (!head.websocket) {
        HeadVerdict through;
        through.body_bytes = head.content_length;
        return through;
    }
    const QUrl url(QString::fromLatin1(head.target));
    if (url.path() != QLatin1String("/api/events"))
        return refused(404, QStringLiteral("no WebSocket at %1; use /api/events").arg(url.path()));
    if (head.method != "GET")
        return refused(400, QStringLiteral("a WebSocket upgrade is a GET"));
    if (!authorized(token, head.authorization, QUrlQuery(url).queryItemValue(QStringLiteral("token"))))
        return refused(401, QStringLiteral("a token is needed"));
    if (websockets_open >= limits.max_websockets)
        return refused(503, QStringLiteral("too many event streams open"));
    HeadVerdict upgrade;
    upgrade.websocket = true;
    return upgrade;
}

bool authorized(const QByteArray &token, const QByteArray &authorization, const QString &query_token)
{
    if (token.isEmpty())
        return true;
    return bearer_matches(authorization, token) || same_secret(query_token.toUtf8(), token);
}

bool bearer_matches(const QByteArray &authorization, const QByteArray &token)
{
    static const QByteArray prefix = QByteArrayLiteral("bearer ");
    if (authorization.size() < prefix.size() || authorization.left(prefix.size()).toLower() != prefix)
        return false;
    return same_secret(authorization.mid(prefix.size()).trimmed(), token);
}

bool same_secret(const QByteArray &a, const QByteArray &b)
{
    // Every byte of the longer one is looked at, whatever the lengths.
    const qsizetype n = std::max(a.size(), b.size());
    unsigned difference = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        difference |= unsigned(x ^ y);
    }
    return difference == 0 && !b.isEmpty();
}

} // namespace remote
