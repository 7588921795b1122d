#include "platform/port.hpp"

#include <utility>

namespace platform {

bool is_loss(PortCause cause)
{
    return cause == PortCause::unplugged || cause == PortCause::closed_by_far_end || cause == PortCause::protocol_failure;
}

Port::Port(const QString &name, const PortOptions &options) : m_name(name), m_options(options) {}

Port::~Port() = default;

int Port::transmitQueueLength() const
{
    return int(m_queuedBytes + lineBuffered());
}

int Port::write(const char *data, int size)
{
    if (isLost() || m_closing)
        return -1;
    int taken = 0;
    for (int i = 0; i < size;) {
        if (!m_inPacket) {
            // Room for the longest packet, or the packet is dropped from here to its end.
            m_inPacket = true;
            m_packetBytes = 0;
            const int room = m_options.longest_packet * wireFactor();
            m_dropping = transmitQueueLength() + room > m_options.transmit_queue;
        }
        // This packet's bytes in the buffer: up to its end byte, or up to the
        // longest a packet may be (a stream that never ends one is cut in
        // packets of that length, so that it stays within the queue).
        int end = i;
        bool ends = false;
        while (end < size && !ends) {
            ends = std::uint8_t(data[end]) == m_options.packet_end || m_packetBytes + (end - i) + 1 >= m_options.longest_packet;
            ++end;
        }
        m_packetBytes += end - i;
        if (!m_dropping) {
            const QByteArray bytes = encoded(data + i, end - i);
            if (m_openInLine) {
                // The line holds this packet's start: the rest follows it at once.
                m_lineUnitBytes += bytes.size();
                handToLine(bytes);
            } else if (!m_queue.empty() && !m_queue.back().complete) {
                m_queue.back().bytes += bytes;
                m_queuedBytes += bytes.size();
            } else {
                m_queue.push_back({bytes, false});
                m_queuedBytes += bytes.size();
            }
            if (ends) {
                if (m_openInLine)
                    m_openInLine = false;
                else
                    m_queue.back().complete = true;
            }
            taken += end - i;
        }
        if (ends)
            m_inPacket = false;
        i = end;
    }
    feed();
    return taken;
}

bool Port::queueControl(const QByteArray &bytes)
{
    if (isLost())
        return false;
    if (!lineReady()) {
        // Nothing of the data has gone to the line yet: the answer goes first.
        handToLine(bytes);
        return true;
    }
    if (transmitQueueLength() + bytes.size() > m_options.transmit_queue)
        return false;
    // After the packet the caller is writing, if any: never inside one.
    auto at = m_queue.end();
    if (!m_queue.empty() && !m_queue.back().complete)
        --at;
    m_queue.insert(at, {bytes, true});
    m_queuedBytes += bytes.size();
    feed();
    return true;
}

// Hands the line the next unit once it has passed on the last one, so that it
// never holds the rest of one unit and the start of the next.
void Port::feed()
{
    if (m_feeding)
        return; // the line's news came while it was being handed bytes
    m_feeding = true;
    while (!m_queue.empty() && !isLost() && lineReady() && !m_openInLine && lineBuffered() == 0) {
        Unit unit = std::move(m_queue.front());
        m_queue.pop_front();
        m_queuedBytes -= unit.bytes.size();
        m_lineUnitBytes = unit.bytes.size();
        m_openInLine = !unit.complete;
        handToLine(unit.bytes);
    }
    m_feeding = false;
    if (m_closing && !m_finished && lineBuffered() == 0)
        finish();
}

void Port::lineMoved()
{
    feed();
}

bool Port::close()
{
    if (m_closing)
        return m_finished;
    m_closing = true;
    m_queue.clear();
    m_queuedBytes = 0;
    m_inPacket = false;
    m_dropping = false;
    const qint64 held = lineBuffered();
    // Nothing held, the port gone, none of the held unit on its way yet (it
    // is withdrawn whole), or a packet the caller never ended (its end will
    // not come): closed now.
    if (held == 0 || isLost() || held == m_lineUnitBytes || m_openInLine) {
        m_openInLine = false;
        finish();
        return true;
    }
    return false; // the line finishes the packet it has begun, then closes
}

void Port::finish()
{
    if (m_finished)
        return;
    m_finished = true;
    if (m_finishedListener)
        m_finishedListener();
}

void Port::reopen()
{
    m_closing = false;
    discardInput();
}

void Port::fail(PortFailure failure)
{
    if (isLost())
        return;
    m_failure = std::move(failure);
    m_queue.clear();
    m_queuedBytes = 0;
    m_openInLine = false;
    if (m_closing) {
        finish();
        return;
    }
    if (m_failureListener)
        m_failureListener(m_failure);
}

void Port::setFailureListener(std::function<void(const PortFailure &)> listener)
{
    m_failureListener = std::move(listener);
}

void Port::setFinishedListener(std::function<void()> listener)
{
    m_finishedListener = std::move(listener);
}

} // namespace platform
