#include "serial/link.hpp"

#include "platform/serial_driver.hpp"

namespace serial {
namespace {

constexpr const char *kDeviceName = "COM1";
constexpr int kReceiveQueue = 2000;
constexpr int kTransmitQueue = 1000;
constexpr const char *kModeText = "COM1:9600,N,8,1";

// The driver's id of the open device; negative while nothing is open (or
// after a failed open, the driver's code).
std::int16_t port_id = platform::IE_NOPEN;
char read_buf[1];

} // namespace

std::int16_t open_port()
{
    port_id = std::int16_t(platform::open_comm(QString::fromLatin1(kDeviceName), kReceiveQueue, kTransmitQueue));
    if (port_id < 0)
        return port_id;
    // Read the device's settings first so that everything the mode text does
    // not name stays as the device has it.
    platform::CommState dcb_buf;
    platform::get_comm_state(port_id, dcb_buf);
    platform::build_comm_dcb(kModeText, dcb_buf);
    platform::set_comm_state(dcb_buf);
    return 0;
}

void close_port()
{
    platform::close_comm(port_id);
}

std::int16_t read_byte()
{
    std::int16_t result = -1;
    const int n = platform::read_comm(port_id, read_buf, 1);
    if (n > 0)
        result = static_cast<unsigned char>(read_buf[0]);
    return result; // a driver error reads as an empty queue
}

std::int16_t write_byte(std::int16_t value)
{
    const char buffer[1] = {static_cast<char>(value)};
    return std::int16_t(platform::write_comm(port_id, buffer, 1));
}

} // namespace serial
