#pragma once
// The serial driver: the handful of comm operations the serial link relies on,
// over ports (platform/port.hpp) of any backend. Calls never wait; ids are
// small non-negative integers, one table for every backend, and failures are
// negative codes, passed through by the callers uninterpreted; why an open
// failed or a port was lost comes as a PortFailure.

#include "platform/port.hpp"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace platform {

// Error codes of open_comm and the other calls (the classic comm-driver values).
inline constexpr int IE_BADID = -1;    // no such device, or none that is a serial port
inline constexpr int IE_OPEN = -2;     // the device is held by another program
inline constexpr int IE_NOPEN = -3;    // the id names no open device
inline constexpr int IE_DEFAULT = -5;  // a mode text the driver cannot read
inline constexpr int IE_HARDWARE = -10; // any other failure of the device
inline constexpr int IE_ACCESS = -11;  // the user may not open the device

// The device control block: the line settings a device has or is to get.
struct CommState : LineSettings {
    int id = -1;
};

// The port the system's first serial port stands for ("COM1": /dev/ttyS0 on Linux).
QString default_port();

// Opens the port `name` names (a device path, a bare name in /dev, COMn,
// tcp://HOST:PORT, rfc2217://HOST:PORT, or a name an added backend takes):
// its id, or a negative code with `failure` saying why. A network port opens
// at once and connects meanwhile; a failure to connect comes to its listener.
int open_comm(const QString &name, const PortOptions &options, PortFailure &failure);
// Fills `state` with the port's present settings.
int get_comm_state(int id, CommState &state);
// Writes the settings named in a mode text such as "9600,N,8,1" (a port name
// and a colon may stand in front) into `state`; the fields it does not name
// keep their values.
int build_comm_dcb(std::string_view mode, CommState &state);
// Applies `state` to the port `state.id`.
int set_comm_state(const CommState &state);
// Moves at most `size` waiting bytes into `buffer`: the count (0 when none is
// waiting), or a negative code.
int read_comm(int id, char *buffer, int size);
// Queues `size` bytes for sending, in whole packets (Port::write): the count
// taken, or a negative code. A far end that does not read fills the transmit
// queue; that is no error: packets that find no room are dropped whole.
int write_comm(int id, const char *buffer, int size);
// Closes the port; a packet the line has begun is finished first, in the
// background, and a new open of the same name meanwhile takes the port up again.
int close_comm(int id);
// How many received bytes wait to be read, and how many queued bytes wait to
// be sent, or a negative code.
int receive_queue_length(int id);
int transmit_queue_length(int id);

// Told once, when the open port `id` is lost (or, for a network port, cannot
// be connected); reads and writes fail from then on until it is closed.
void set_failure_listener(int id, std::function<void(const PortFailure &)> listener);

// Another kind of port: for a name `takes` accepts, `open` makes the port
// (null with the failure when it cannot). Tried before the built-in ones,
// the latest added first.
struct Backend {
    std::function<bool(const QString &name)> takes;
    std::function<std::unique_ptr<Port>(const QString &name, const PortOptions &options, PortFailure &failure)> open;
};
void add_backend(Backend backend);

} // namespace platform
