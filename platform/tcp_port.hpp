#pragma once
// The unit behind a serial device server: the comm operations over TCP.
//   tcp://HOST:PORT      a raw byte stream (ser2net's raw accepter, a device
//                        server in "TCP server" mode)
//   rfc2217://HOST:PORT  Telnet with the COM-PORT-OPTION, which sets the
//                        server's serial line to the settings applied here
// Same contract as a local device: nothing waits. Connecting is asynchronous;
// bytes written meanwhile are queued and go out once the connection is up.
// A connection that drops (or never comes up) is lost: reads give nothing,
// writes are lost, until the next open.

#include "platform/serial_driver.hpp"

#include <QString>

#include <functional>

namespace platform::network {

// Ids of network ports start here, so that they never meet a local device's.
inline constexpr int kFirstId = 0x100;

// Whether a port name is a network address (tcp:// or rfc2217://).
bool is_network_port(const QString &name);
// Whether an id is one this module handed out.
bool owns(int id);

// Opens a connection to `url`. A name that is no usable address gives
// IE_BADID and `failure` says why.
int open(const QString &url, int receive_queue, int transmit_queue, QString &failure);
int get_state(int id, CommState &state);
int set_state(const CommState &state);
int read(int id, char *buffer, int size);
int write(int id, const char *buffer, int size);
int close(int id);
// The queue counts, as for a local device: data bytes waiting to be read, and
// bytes not yet handed to the connection (those held until it is up included).
int receive_queue_length(int id);
int transmit_queue_length(int id);

// Whether the connection of an open id has dropped or could not be made.
bool is_lost(int id);

// Told once, with the port's address, when a connection is lost. Without a
// listener the driver says so on stderr itself.
void set_loss_listener(std::function<void(const QString &url)> listener);

} // namespace platform::network
