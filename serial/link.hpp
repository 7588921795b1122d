#pragma once
// A serial link to a unit, on the port it is given (a device's path, COMn,
// tcp://HOST:PORT, rfc2217://HOST:PORT): 9600 baud, no parity, 8 data bits,
// 1 stop bit. Nothing here waits; failures show in the results, and why as
// failure().
//
// Several links may be open at once. The command texts, the unit operations
// and the motions go through the link in use, which their caller chooses.

#include "platform/port.hpp"

#include <QString>

#include <cstdint>
#include <functional>

namespace serial {

// The driver's queues: what it holds of the unit's replies between polls, and
// of the bytes not yet on the wire.
inline constexpr int kReceiveQueue = 2000;
inline constexpr int kTransmitQueue = 1000;

class Link {
public:
    explicit Link(const QString &port);
    ~Link(); // closes what it opened
    Link(const Link &) = delete;
    Link &operator=(const Link &) = delete;

    const QString &port() const { return m_port; }

    // Opens the port and applies the line settings: 0, or the driver's
    // negative code when it could not be opened (failure() says why).
    std::int16_t open_port();
    // Closes what open_port opened; does nothing when nothing is open.
    void close_port();
    // The next received byte (0 to 255), or -1 when none is waiting.
    std::int16_t read_byte();
    // Queues one byte (0 to 255) for sending: the driver's answer, 1 when
    // queued. A packet goes out whole or not at all: when the transmit queue
    // has no room for one (the far end has stopped reading), it is dropped
    // from its first byte to its 0xFF terminator, and 0 is returned for each.
    std::int16_t write_byte(std::int16_t value);
    // How many received bytes are waiting, as the driver counts them (0 when
    // the port is not open).
    int waiting_bytes() const;

    // Why the last open failed, or why the open port was lost; cause none
    // while it is open and well, or closed.
    const platform::PortFailure &failure() const { return m_failure; }
    // Told once when the open port is lost (or a network port cannot be reached).
    void setFailureListener(std::function<void(const platform::PortFailure &)> listener);

private:
    QString m_port;
    // The driver's id of the open port; negative while nothing is open (or
    // after a failed open, the driver's code).
    std::int16_t port_id;
    char read_buf[1] {};
    platform::PortFailure m_failure;
    std::function<void(const platform::PortFailure &)> m_failureListener;
};

// The link the packets go to from here on (null: none; writes are lost and
// reads give -1).
void use_link(Link *link);
Link *link_in_use();

// On the link in use.
std::int16_t read_byte();
std::int16_t write_byte(std::int16_t value);
int waiting_bytes();

// How many whole packets have been queued for a unit, on any link, since the
// program started (the remote paces its requests by them).
std::uint64_t packets_written();

} // namespace serial
