/*
 * Writes and reads WebSocket frames on plain bytes, with no socket or connection state. For
 * incoming data, read_frame_head parses the head, frame_fault judges it, and unmask decodes the
 * payload that starts `size` bytes in.
 */
#include "remote/websocket_frames.hpp"

#include <QCryptographicHash>

namespace remote {

// The key is hashed as the text the client sent, not decoded from Base64 first, joined to the
// protocol's fixed GUID.
QByteArray websocket_accept(const QByteArray &key)
{
    return QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
}

QByteArray server_frame(Opcode opcode, QByteArrayView payload)
{
    QByteArray frame;
    // The longest head written here is 10 bytes: two, plus an eight-byte length.
    frame.reserve(payload.size() + 10);
    frame += char(0x80 | quint8(opcode));
    const auto length = quint64(payload.size());
    // 126 and 127 mark a longer length field, big-endian: 300 bytes are announced as 126, 0x01,
    // 0x2C.
    if (length < 126) {
        frame += char(length);
    } else if (length <= 0xFFFF) {
        frame += char(126);
        frame += char(length >> 8);
        frame += char(length & 0xFF);
    } else {
        frame += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            frame += char((length >> shift) & 0xFF);
    }
    frame += payload;
    return frame;
}

QByteArray close_frame(quint16 code)
{
    const char payload[2] = {char(code >> 8), char(code & 0xFF)};
    return server_frame(Opcode::close, QByteArrayView(payload, 2));
}

// No value means that the head is still incomplete, so the caller can try again with more bytes.
std::optional<FrameHead> read_frame_head(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    // Through quint8, because a signed char from 0x80 up would spread its sign bits into the
    // length.
    const auto byte = [&](qsizetype i) { return quint8(bytes[i]); };
    FrameHead head;
    head.fin = byte(0) & 0x80;
    head.reserved_bits = byte(0) & 0x70;
    head.opcode = byte(0) & 0x0F;
    head.masked = byte(1) & 0x80;
    head.length = byte(1) & 0x7F;
    qsizetype at = 2;
    if (head.length >= 126) {
        const int count = head.length == 126 ? 2 : 8;
        if (bytes.size() < at + count)
            return std::nullopt;
        head.length = 0;
        for (int i = 0; i < count; ++i)
            head.length = (head.length << 8) | byte(at + i);
        at += count;
    }
    if (head.masked) {
        if (bytes.size() < at + 4)
            return std::nullopt;
        for (int i = 0; i < 4; ++i)
            head.mask[size_t(i)] = bytes[at + i];
        at += 4;
    }
    head.size = at;
    return head;
}

quint16 frame_fault(const FrameHead &head)
{
    const bool control = head.opcode >= 0x8;
    // 0x0 to 0x2 are continuation, text and binary; 0x8 to 0xA close, ping and pong.
    const bool known = head.opcode <= 0x2 || (head.opcode >= 0x8 && head.opcode <= 0xA);
    if (!head.masked || head.reserved_bits || !known || (control && (!head.fin || head.length > 125)))
        return kCloseProtocolError;
    return 0;
}

// `offset` is where this piece starts in the frame's payload, so a payload can be unmasked in
// parts: at offset 5 the first byte takes mask[1].
void unmask(QByteArray &payload, const std::array<char, 4> &mask, quint64 offset)
{
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(payload[i] ^ mask[size_t((offset + quint64(i)) % 4)]);
}

} // namespace remote
