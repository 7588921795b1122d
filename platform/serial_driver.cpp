/*
 * Keeps a table of open ports addressed by small integer ids and turns what the ports report into
 * comm codes. open_comm either takes up a port of that name still finishing its last packet or
 * asks the first backend that accepts the name for a new one, and the id it returns is the port's
 * index in g_ports. The other calls look the port up by that id. close_comm empties the slot at
 * once and moves a port with a packet under way to g_finishing, where it stays until it reports
 * itself done or is opened again.
 */
#include "platform/serial_driver.hpp"

#include "platform/serial_device_port.hpp"
#include "platform/tcp_port.hpp"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// The system's first serial port, and the port a program uses unless told otherwise.
constexpr const char *kFirstSerialPort = "COM1";

// Every open port, by id (the index).
std::vector<std::unique_ptr<Port>> g_ports;
// Closed ports finishing a packet they had begun.
std::vector<std::unique_ptr<Port>> g_finishing;

std::vector<Backend> &backends()
{
    // The second test is the negation of the first, so between them the built-in entries accept
    // every name. open_comm relies on this when it uses its search result without checking for the
    // end.
    static std::vector<Backend> table {
        {.takes = [](const QString &name) { return !is_network_port(name); }, .open = open_serial_device},
        {.takes = is_network_port, .open = open_network_port},
    };
    return table;
}

Port *port(int id)
{
    if (id < 0 || id >= int(g_ports.size()))
        return nullptr;
    return g_ports[std::size_t(id)].get();
}

// The lowest empty slot is used again: with 0, 1 and 2 open, closing 1 makes the next open return
// 1. Slots are emptied but not removed, because erasing one would shift the ids of the ports
// behind it.
int new_id(std::unique_ptr<Port> port)
{
    auto free = std::find(g_ports.begin(), g_ports.end(), nullptr);
    if (free == g_ports.end())
        free = g_ports.insert(free, nullptr);
    *free = std::move(port);
    return int(free - g_ports.begin());
}

// Ports hold sockets and notifiers, which must go before the event loop does.
void close_everything()
{
    g_finishing.clear();
    g_ports.clear();
}

void close_with_the_application()
{
    static bool registered = false;
    // Without an application object there is nothing to hook into yet, so the flag stays false and
    // the next open tries again.
    if (!registered && QCoreApplication::instance()) {
        registered = true;
        qAddPostRoutine(close_everything);
    }
}

// A closed port that still finishes its packet, taken up again.
std::unique_ptr<Port> take_finishing(const QString &name)
{
    const auto it = std::find_if(g_finishing.begin(), g_finishing.end(),
                                 [&](const std::unique_ptr<Port> &p) { return p->name() == name && !p->finished(); });
    if (it == g_finishing.end())
        return nullptr;
    std::unique_ptr<Port> taken = std::move(*it);
    g_finishing.erase(it);
    // The old listener would drop the port once it is done, so it goes before the port is
    // reopened. A removal already queued does no harm: the port has left g_finishing, and the
    // search for it finds nothing.
    taken->setFinishedListener({});
    taken->reopen();
    return taken;
}

void let_finish(std::unique_ptr<Port> closed)
{
    Port *raw = closed.get();
    // Not inside the backend's own notification, where the port is told it is done.
    raw->setFinishedListener([raw] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [raw] {
                // The pointer is only compared, not followed, so it may outlive its port here.
                std::erase_if(g_finishing, [raw](const std::unique_ptr<Port> &p) { return p.get() == raw; });
            },
            Qt::QueuedConnection);
    });
    g_finishing.push_back(std::move(closed));
}

} // namespace

QString default_port()
{
    return system_location(QString::fromLatin1(kFirstSerialPort));
}

void add_backend(Backend backend)
{
    backends().insert(backends().begin(), std::move(backend));
}

int open_comm(const QString &name, const PortOptions &options, PortFailure &failure)
{
    close_with_the_application();
    failure = {};
    std::unique_ptr<Port> opened = take_finishing(name);
    if (!opened) {
        // An added backend sits at the front of the table, so it can take over names the built-in
        // ones would accept.
        const auto backend = std::find_if(backends().begin(), backends().end(), [&](const Backend &b) { return b.takes(name); });
        opened = backend->open(name, options, failure);
    }
    if (!opened) {
        switch (failure.cause) {
        case PortCause::busy: return IE_OPEN;
        case PortCause::permission_denied: return IE_ACCESS;
        default: return IE_BADID;
        }
    }
    return new_id(std::move(opened));
}

int get_comm_state(int id, CommState &state)
{
    Port *p = port(id);
    if (!p)
        return IE_NOPEN;
    // Only the LineSettings part is assigned; the id is not among the port's settings and is set
    // separately.
    static_cast<LineSettings &>(state) = p->lineSettings();
    state.id = id;
    return 0;
}

// Parses everything before writing anything, so a text it refuses leaves `state` as it was.
// "COM1:9600,n,8,1.5" loses "COM1:" and gives baud 9600, parity 'N', 8 data bits and stop_bits 3,
// the code for one and a half.
int build_comm_dcb(std::string_view mode, CommState &state)
{
    // "9600,N,8,1": baud, parity, data bits, stop bits, after an optional port name.
    if (const auto colon = mode.find(':'); colon != std::string_view::npos)
        mode.remove_prefix(colon + 1);
    const QList<QByteArray> fields = QByteArray(mode.data(), qsizetype(mode.size())).trimmed().split(',');
    if (fields.size() != 4)
        return IE_DEFAULT;
    bool baud_ok = false, data_ok = false;
    const int baud = fields[0].trimmed().toInt(&baud_ok);
    const QByteArray parity = fields[1].trimmed().toUpper();
    const int data = fields[2].trimmed().toInt(&data_ok);
    const QByteArray stop = fields[3].trimmed();
    // The length test on parity must come before parity[0], since the field may be empty, as in
    // "9600,,8,1".
    if (!baud_ok || baud <= 0 || !data_ok || data < 5 || data > 8 || parity.size() != 1
        || !QByteArrayLiteral("NEOMS").contains(parity[0]) || (stop != "1" && stop != "1.5" && stop != "2"))
        return IE_DEFAULT;
    state.baud_rate = baud;
    state.parity = parity[0];
    state.data_bits = data;
    state.stop_bits = stop == "2" ? 2 : stop == "1.5" ? 3 : 1;
    return 0;
}

int set_comm_state(const CommState &state)
{
    Port *p = port(state.id);
    if (!p)
        return IE_NOPEN;
    return p->setLineSettings(state) ? 0 : IE_HARDWARE;
}

int read_comm(int id, char *buffer, int size)
{
    Port *p = port(id);
    if (!p)
        return IE_NOPEN;
    const int n = p->read(buffer, size);
    // A port that was lost answers like one that is not open, yet its id stays taken until
    // close_comm.
    return n < 0 ? IE_NOPEN : n;
}

int write_comm(int id, const char *buffer, int size)
{
    Port *p = port(id);
    if (!p)
        return IE_NOPEN;
    const int n = p->write(buffer, size);
    return n < 0 ? IE_NOPEN : n;
}

int receive_queue_length(int id)
{
    Port *p = port(id);
    if (!p)
        return IE_NOPEN;
    const int n = p->receiveQueueLength();
    return n < 0 ? IE_NOPEN : n;
}

int transmit_queue_length(int id)
{
    Port *p = port(id);
    return p ? p->transmitQueueLength() : IE_NOPEN;
}

int close_comm(int id)
{
    if (!port(id))
        return IE_NOPEN;
    // Moving the pointer out leaves null in the slot, which frees the id even if the port lives on
    // to finish its packet.
    std::unique_ptr<Port> closed = std::move(g_ports[std::size_t(id)]);
    // Cleared before closing, so a failure during the last packet does not reach a caller that has
    // given up the id.
    closed->setFailureListener({});
    if (!closed->close())
        let_finish(std::move(closed));
    return 0;
}

void set_failure_listener(int id, std::function<void(const PortFailure &)> listener)
{
    if (Port *p = port(id))
        p->setFailureListener(std::move(listener));
}

} // namespace platform
