/*
 * Moves single bytes between the program and the platform's serial driver, one driver port id per
 * open link. The free functions at the end pass their calls to the link last given to use_link,
 * which is borrowed, not owned. That pointer and the packet count are shared by all links without
 * a lock, so calls belong on one thread.
 */
#include "serial/link.hpp"

#include "platform/serial_driver.hpp"

#include <algorithm>

namespace serial {
namespace {

constexpr const char *kModeText = "9600,N,8,1";
// A VISCA packet is at most 16 bytes and ends with 0xFF.
constexpr platform::PortOptions kOptions {
    .receive_queue = kReceiveQueue, .transmit_queue = kTransmitQueue, .packet_end = 0xFF, .longest_packet = 16};

Link *g_in_use = nullptr;
std::uint64_t g_packets_written = 0;

} // namespace

Link::Link(const QString &port) : m_port(port), port_id(std::int16_t(platform::IE_NOPEN)) {}

Link::~Link()
{
    // Closing comes first; clearing the pointer then keeps the free functions from reaching a
    // destroyed link.
    close_port();
    if (g_in_use == this)
        g_in_use = nullptr;
}

std::int16_t Link::open_port()
{
    // Close an open port before calling this, since its id is overwritten here.
    port_id = std::int16_t(platform::open_comm(m_port, kOptions, m_failure));
    if (port_id < 0)
        return port_id;
    // The cause is stored before the listener runs, so failure() already gives it there.
    platform::set_failure_listener(port_id, [this](const platform::PortFailure &failure) {
        m_failure = failure;
        if (m_failureListener)
            m_failureListener(failure);
    });
    // Read the port's settings first so that everything the mode text does
    // not name stays as the device has it.
    platform::CommState dcb_buf;
    platform::get_comm_state(port_id, dcb_buf);
    platform::build_comm_dcb(kModeText, dcb_buf);
    platform::set_comm_state(dcb_buf);
    return 0;
}

void Link::close_port()
{
    if (port_id >= 0)
        platform::close_comm(port_id);
    port_id = std::int16_t(platform::IE_NOPEN);
    m_failure = {};
}

std::int16_t Link::read_byte()
{
    std::int16_t result = -1;
    const int n = platform::read_comm(port_id, read_buf, 1);
    // Without the unsigned cast, 0xFF could become -1 and read as nothing waiting.
    if (n > 0)
        result = static_cast<unsigned char>(read_buf[0]);
    return result; // a driver error reads as an empty queue
}

std::int16_t Link::write_byte(std::int16_t value)
{
    const char buffer[1] = {static_cast<char>(value)};
    const auto queued = std::int16_t(platform::write_comm(port_id, buffer, 1));
    // 81 01 00 01 FF counts once, at its FF; a dropped packet's FF gives 0 and is not counted.
    if (queued > 0 && value == kOptions.packet_end)
        ++g_packets_written;
    return queued;
}

int Link::waiting_bytes() const
{
    return std::max(platform::receive_queue_length(port_id), 0);
}

void Link::setFailureListener(std::function<void(const platform::PortFailure &)> listener)
{
    m_failureListener = std::move(listener);
}

void use_link(Link *link) { g_in_use = link; }
Link *link_in_use() { return g_in_use; }

std::int16_t read_byte() { return g_in_use ? g_in_use->read_byte() : -1; }
std::int16_t write_byte(std::int16_t value)
{
    return g_in_use ? g_in_use->write_byte(value) : std::int16_t(platform::IE_NOPEN);
}
int waiting_bytes() { return g_in_use ? g_in_use->waiting_bytes() : 0; }
std::uint64_t packets_written() { return g_packets_written; }

} // namespace serial
