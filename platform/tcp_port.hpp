#pragma once
// The unit behind a serial device server: a port over TCP.
//   tcp://HOST:PORT      a raw byte stream (ser2net's raw accepter, a device
//                        server in "TCP server" mode)
//   rfc2217://HOST:PORT  Telnet with the COM-PORT-OPTION, which sets the
//                        server's serial line to the settings applied here
// Same contract as a local device: nothing waits. Connecting is asynchronous;
// bytes written meanwhile are queued and go out once the connection is up.
// A connection that cannot be made, or drops, fails the port with its cause.

#include "platform/port.hpp"

#include <memory>

namespace platform {

// Whether a port name is a network address (tcp:// or rfc2217://).
bool is_network_port(const QString &name);

// Starts connecting to `url`; null, with `failure` saying why, for a name
// that is no usable address.
std::unique_ptr<Port> open_network_port(const QString &url, const PortOptions &options, PortFailure &failure);

namespace telnet {
// A server that sends more option commands than this on one connection keeps
// negotiating instead of carrying data: a protocol failure.
inline constexpr int kMostOptionCommands = 100;
} // namespace telnet

} // namespace platform
