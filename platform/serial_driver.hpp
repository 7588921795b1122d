#pragma once
// The serial driver: the handful of comm operations the serial link relies on,
// over QSerialPort. Calls never wait; ids are small non-negative integers and
// failures are negative codes, passed through by the callers uninterpreted.

#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// Error codes of open_comm and the other calls (the classic comm-driver values).
inline constexpr int IE_BADID = -1;    // no such device, or not a serial device
inline constexpr int IE_OPEN = -2;     // the device is held by another program
inline constexpr int IE_NOPEN = -3;    // the id names no open device
inline constexpr int IE_DEFAULT = -5;  // a mode text the driver cannot read
inline constexpr int IE_HARDWARE = -10; // any other failure of the device
inline constexpr int IE_ACCESS = -11;  // the user may not open the device

// The device control block: the line settings a device has or is to get.
struct CommState {
    int id = -1;
    std::int32_t baud_rate = 0;
    char parity = 'N';      // N, E, O, M or S
    int data_bits = 0;      // 5 to 8
    int stop_bits = 0;      // 1 or 2 (3 stands for one and a half)
};

// Opens the device that stands for `name` ("COM1") with the given queue sizes.
int open_comm(const QString &name, int receive_queue, int transmit_queue);
// Fills `state` with the device's present settings.
int get_comm_state(int id, CommState &state);
// Writes the settings named in a mode text such as "COM1:9600,N,8,1" into `state`;
// the fields the text does not name keep their values.
int build_comm_dcb(std::string_view mode, CommState &state);
// Applies `state` to the device `state.id`.
int set_comm_state(const CommState &state);
// Moves at most `size` waiting bytes into `buffer`: the count (0 when none is
// waiting), or a negative code.
int read_comm(int id, char *buffer, int size);
// Queues `size` bytes for sending: the count queued, or a negative code. A
// far end that does not read fills the transmit queue; that is no error, the
// bytes wait there until the line takes them again.
int write_comm(int id, const char *buffer, int size);
int close_comm(int id);
// How many received bytes wait to be read, and how many queued bytes wait to
// be sent (the driver's queue counts), or a negative code.
int receive_queue_length(int id);
int transmit_queue_length(int id);

// Which device stands for a comm port name. By default "COM1" is COM1 on
// Windows and /dev/ttyS0 on Linux; the command line may name another one.
QString device_for(const QString &name);
void set_device_for(const QString &name, const QString &device);

// Why the last open_comm failed, as one line a user can act on (empty after a
// successful open).
QString last_open_failure();

// Told once, with the device's path, when an open device is lost (unplugged,
// or the far end hung up); the device is closed right after. Without a
// listener the driver says so on stderr itself.
void set_loss_listener(std::function<void(const QString &path)> listener);

} // namespace platform
