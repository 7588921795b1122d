#pragma once
// The request guard: what the HTTP remote takes from the network, decided
// from a request head alone. It finds where a head ends and reads it, and
// the server answers from what it read, so the part that enforces the limits
// and the part that answers never see two different requests in the same
// bytes. The grammar is strict on purpose: every line ends in CR LF, no bare
// CR or LF, no NUL, no folded lines, one Content-Length at most and no
// Transfer-Encoding; whatever another reader could take two ways is refused.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace remote {

struct HttpLimits {
    int max_connections = 32;  // plain HTTP connections at once; beyond them only STOP is served
    int max_per_peer = 8;      // of those, from one address
    int max_websockets = 100;  // event streams at once
    int max_head_bytes = 8192;
    int max_body_bytes = 4096;
    int max_output_bytes = 256 * 1024; // unsent answers a client may leave before it is closed
    int request_ms = 5000;     // from a request's first byte (a connection's start) to its last
    int idle_ms = 15000;       // between requests on a connection kept open
    int ping_ms = 10000;       // an event stream is pinged this often; no pong by the next ping closes it
};

// The names a request may give in Host and Origin, with the listener's port:
// on a loopback listener the loopback names and addresses (localhost,
// *.localhost, 127.0.0.0/8, [::1]), elsewhere the configured ones.
struct AllowedHosts {
    bool loopback = true;
    QStringList names; // lower case; IPv6 addresses in brackets
    quint16 port = 0;
};

// Whether an authority ("name:port", "[::1]:port", "name" for port 80) is one
// of the allowed hosts.
bool host_allowed(QByteArrayView authority, const AllowedHosts &hosts);

struct HeadEnd {
    enum class Kind { incomplete, complete, refused };
    Kind kind = Kind::incomplete;
    qsizetype skipped = 0; // empty lines (CR LF) before the request line
    qsizetype length = 0;  // complete: the head's bytes after those, through its blank line
    int status = 0;        // refused: the answer's status
    QString error;         // refused: why
};

// Where the request head at the start of `buffer` ends, as soon as the bytes
// that have come say so: a byte that breaks the grammar is refused at once,
// a head over the limit too, without waiting for its end.
HeadEnd find_head_end(QByteArrayView buffer, const HttpLimits &limits);

// What the server needs of a request head that was let through.
struct RequestHead {
    QByteArray method;
    QByteArray target;
    QString path;          // the target's path, without its query, still percent-encoded
    bool keep_alive = true; // HTTP/1.1 without "Connection: close", or 1.0 with "keep-alive"
    qint64 body_bytes = 0;
    QByteArray authorization;
    QString lang;               // the query's lang=, where a browser asks for a language
    QByteArray accept_language;
    bool websocket = false; // an upgrade to the event stream, allowed
    QByteArray websocket_key;
};

struct HeadVerdict {
    int status = 0;  // 0: let through; else the status of the answer that refuses it
    QString error;   // why it is refused
    RequestHead head;
};

// Judges a complete head, as find_head_end found it: malformed or over the
// limits, for a Host that is not this server's, from another site's page, or
// a WebSocket upgrade that is not allowed. `token` is empty where none is
// needed; `websockets_open` counts the event streams open now.
HeadVerdict judge_head(QByteArrayView head, const HttpLimits &limits, const QByteArray &token,
                       const AllowedHosts &hosts, int websockets_open);

// Why a request does not carry the token (empty when it does, or none is
// needed): "a token is needed" when it sends none, "the token does not
// match" when it sends another. It may come as "Authorization: Bearer
// TOKEN", or as ?token= where a browser cannot set the header (the page's
// WebSocket).
QString token_refusal(const QByteArray &token, const QByteArray &authorization, const QString &query_token);

// Whether an Authorization header carries the token ("Bearer TOKEN").
bool bearer_matches(const QByteArray &authorization, const QByteArray &token);

// Compares two secrets in time that does not depend on where they differ.
bool same_secret(const QByteArray &a, const QByteArray &b);

} // namespace remote
