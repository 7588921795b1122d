#pragma once
// The event stream's side of RFC 6455: the handshake's answer key and the
// frames, the server's written unmasked and a client's read and judged. The
// stream takes nothing from its clients but pings, pongs and the close, so a
// client's frames are judged by their heads and their payloads skipped.

#include <QByteArray>
#include <QByteArrayView>

#include <array>
#include <optional>

namespace remote {

enum class Opcode : quint8 { continuation = 0x0, text = 0x1, binary = 0x2, close = 0x8, ping = 0x9, pong = 0xA };

// Close codes (RFC 6455, 7.4.1).
inline constexpr quint16 kCloseNormal = 1000;
inline constexpr quint16 kCloseGoingAway = 1001;
inline constexpr quint16 kCloseProtocolError = 1002;
inline constexpr quint16 kCloseTooBig = 1009;

// Sec-WebSocket-Accept for a client's Sec-WebSocket-Key.
QByteArray websocket_accept(const QByteArray &key);

// One whole server frame (FIN set, never masked).
QByteArray server_frame(Opcode opcode, QByteArrayView payload);
QByteArray close_frame(quint16 code);

struct FrameHead {
    bool fin = false;
    bool reserved_bits = false; // RSV1-3: no extension is agreed, so they must be 0
    quint8 opcode = 0;
    bool masked = false;
    quint64 length = 0;
    std::array<char, 4> mask {};
    qsizetype size = 0; // the head's own bytes
};

// The head of the frame at the start of `bytes`; nothing until it has all come.
std::optional<FrameHead> read_frame_head(QByteArrayView bytes);

// Why the connection must close for this client frame's head, as a close
// code; 0 when it is sound. A client's frames are masked (RFC 6455, 5.1); a
// control frame is whole and at most 125 bytes.
quint16 frame_fault(const FrameHead &head);

// Unmasks `payload` in place, `offset` bytes into its frame's payload.
void unmask(QByteArray &payload, const std::array<char, 4> &mask, quint64 offset = 0);

} // namespace remote
