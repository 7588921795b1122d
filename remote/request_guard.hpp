#pragma once
// The request guard: what the HTTP remote lets reach Qt HttpServer, decided
// from a request head alone. Qt HttpServer 6.4 puts no limit on request heads
// or bodies and none on connections or time, so the server hands every head
// to judge_head before the HTTP server reads it, and refuses what it refuses.

#include <QByteArray>
#include <QString>

namespace remote {

struct HttpLimits {
    int max_connections = 16;
    int max_websockets = 8;
    int max_head_bytes = 8192;
    int max_body_bytes = 4096;
    int request_ms = 5000; // from a request's first byte to its last
    int idle_ms = 15000;   // a connection with no request going
};

struct HeadVerdict {
    int status = 0;          // 0: let through; else the status of the answer that refuses it
    QString error;           // why it is refused
    qint64 body_bytes = 0;   // let through: the length of the body that follows the head
    bool websocket = false;  // let through: an upgrade to the event stream
};

// Judges a complete request head, as it came with the blank line that ends
// it: malformed or over the limits, from another site's page, or a WebSocket
// upgrade that is not allowed. `token` is empty where none is needed;
// `websockets_open` counts the event streams open now.
HeadVerdict judge_head(const QByteArray &head, const HttpLimits &limits, const QByteArray &token, int websockets_open);

// Whether a request carries the token: "Authorization: Bearer TOKEN", or
// ?token= where a browser cannot set the header (the page's WebSocket).
bool authorized(const QByteArray &token, const QByteArray &authorization, const QString &query_token);

// Whether an Authorization header carries the token ("Bearer TOKEN").
bool bearer_matches(const QByteArray &authorization, const QByteArray &token);

// Compares two secrets in time that does not depend on where they differ.
bool same_secret(const QByteArray &a, const QByteArray &b);

} // namespace remote
