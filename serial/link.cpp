#include "serial/link.hpp"

#include "platform/serial_driver.hpp"

#include <algorithm>

namespace serial {
namespace {

constexpr const char *kDeviceName = "COM1";
constexpr const char *kModeText = "COM1:9600,N,8,1";
// A VISCA packet is at most 16 bytes and ends with 0xFF.
constexpr int kLongestPacket = 16;
constexpr std::int16_t kTerminator = 0xFF;

// The driver's id of the open device; negative while nothing is open (or
// after a failed open, the driver's code).
std::int16_t port_id = platform::IE_NOPEN;
char read_buf[1];
bool at_packet_start = true;
bool dropping_packet = false;
std::uint64_t written_packets = 0;

} // namespace

std::int16_t open_port()
{
    port_id = std::int16_t(platform::open_comm(QString::fromLatin1(kDeviceName), kReceiveQueue, kTransmitQueue));
    at_packet_start = true;
    dropping_packet = false;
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
    if (at_packet_start) {
        const int queued = platform::transmit_queue_length(port_id);
        dropping_packet = queued >= 0 && queued + kLongestPacket > kTransmitQueue;
    }
    at_packet_start = value == kTerminator;
    if (dropping_packet)
        return 0;
    const char buffer[1] = {static_cast<char>(value)};
    const auto queued = std::int16_t(platform::write_comm(port_id, buffer, 1));
    if (queued > 0 && value == kTerminator)
        ++written_packets;
    return queued;
}

std::uint64_t packets_written() { return written_packets; }

int waiting_bytes()
{
    return std::max(platform::receive_queue_length(port_id), 0);
}

} // namespace serial
