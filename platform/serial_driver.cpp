#include "platform/serial_driver.hpp"

#include "platform/serial_ports.hpp"
#include "platform/tcp_port.hpp"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSerialPort>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

struct Device {
    QString path;
    int transmit_queue = 0;
    bool lost = false;
    std::unique_ptr<QSerialPort> port;
    int lock_fd = -1; // holds our flock on the device while it is open

    Device() = default;
    Device(const Device &) = delete;
    Device &operator=(const Device &) = delete;
    ~Device()
    {
        port.reset();
#ifdef Q_OS_UNIX
        if (lock_fd >= 0)
            ::close(lock_fd);
#endif
    }
};

std::vector<std::unique_ptr<Device>> g_devices; // the index is the id
QHash<QString, QString> g_device_names;
QString g_last_open_failure;
std::function<void(const QString &)> g_loss_listener;

void say(const QString &line)
{
    std::fprintf(stderr, "kinewipe: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

Device *device(int id)
{
    if (id < 0 || id >= int(g_devices.size()) || !g_devices[id])
        return nullptr;
    return g_devices[id].get();
}

int free_id()
{
    for (std::size_t i = 0; i < g_devices.size(); ++i)
        if (!g_devices[i])
            return int(i);
    g_devices.emplace_back();
    return int(g_devices.size() - 1);
}

QString default_device_for(const QString &name)
{
#ifdef Q_OS_WIN
    return name;
#else
    // COM1 is the first serial port, /dev/ttyS0; COM2 is /dev/ttyS1, and so on.
    if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        const int number = name.mid(3).toInt(&ok);
        if (ok && number >= 1)
            return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    }
    return name;
#endif
}

// A path as the user can read it in one line: as it is when it holds only
// printable characters, otherwise quoted with its control characters escaped.
QString printable(const QString &path)
{
    bool plain = !path.isEmpty();
    for (const QChar c : path)
        plain = plain && c.isPrint() && c != QLatin1Char(' ') && c != QLatin1Char('\'') && c != QLatin1Char('\\');
    if (plain)
        return path;
    QString quoted = QStringLiteral("'");
    for (const QChar c : path) {
        if (c == QLatin1Char('\n'))
            quoted += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            quoted += QStringLiteral("\\t");
        else if (c == QLatin1Char('\'') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\') + c;
        else if (!c.isPrint() && c != QLatin1Char(' '))
            quoted += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            quoted += c;
    }
    return quoted + QLatin1Char('\'');
}

// The device a port name stands for, as the open will see it: a bare name
// such as "ttyUSB0" lives in /dev, as Qt takes it.
QString system_location(const QString &name)
{
#ifdef Q_OS_UNIX
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("./")) || name.startsWith(QLatin1String("../")))
        return name;
    return QStringLiteral("/dev/") + name;
#else
    return name;
#endif
}

#ifdef Q_OS_UNIX
// The terminal the program runs in: its controlling terminal and any
// terminal on its standard streams.
bool is_own_terminal(dev_t device)
{
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat info {};
        if (::isatty(fd) && ::fstat(fd, &info) == 0 && info.st_rdev == device)
            return true;
    }
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    // After "pid (name) ": state, ppid, pgrp, session, tty_nr.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 5)
        return false;
    const unsigned tty = fields[4].toUInt();
    return tty != 0 && makedev((tty >> 8) & 0xfff, (tty & 0xff) | ((tty >> 12) & 0xfff00)) == device;
}

// Terminals that are never the unit's line: writing VISCA packets there would
// garble a user's screen or open a new pseudo-terminal.
const char *terminal_that_is_not_a_port(dev_t device)
{
    const unsigned major_number = major(device);
    const unsigned minor_number = minor(device);
    if (major_number == 5 && minor_number == 0)
        return "the terminal this program runs in (/dev/tty)";
    if (major_number == 5 && minor_number == 1)
        return "the system console";
    if (major_number == 5 && minor_number == 2)
        return "the pseudo-terminal multiplexer";
    if (major_number == 4 && minor_number < 64) // 64 and up are the ttyS ports
        return "a virtual console";
    if (is_own_terminal(device))
        return "the terminal this program runs in";
    return nullptr;
}

// Refuses what is not a serial device before Qt gets a chance to write to it.
int refuse_non_serial(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0; // a missing device is reported by the open itself
    if (S_ISCHR(info.st_mode)) {
        const char *terminal = terminal_that_is_not_a_port(info.st_rdev);
        if (!terminal)
            return 0;
        g_last_open_failure = QStringLiteral("%1 is %2, not a serial port; not opening it "
                                             "(kinewipe --list-ports shows the serial ports)")
                                  .arg(printable(path), QLatin1String(terminal));
        return IE_BADID;
    }
    const char *what = S_ISDIR(info.st_mode) ? "a folder" : S_ISREG(info.st_mode) ? "a regular file" : "not a device";
    g_last_open_failure = QStringLiteral("%1 is %2, not a serial device; not opening it "
                                         "(kinewipe --list-ports shows the serial ports)")
                              .arg(printable(path), QLatin1String(what));
    return IE_BADID;
}

// Serial tools and other Kinewipes hold a device with flock(); Qt's lock file
// is seen only by programs that use Qt's. Takes the same lock on a descriptor
// of our own: -2 when another holder has it, else the descriptor (or -1 when
// the device cannot be opened, which Qt's open then explains).
constexpr int kLockedElsewhere = -2;
int lock_device(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return errno == EWOULDBLOCK ? kLockedElsewhere : -1;
    }
    return fd;
}
#endif

QString busy_message(const QString &path)
{
    return QStringLiteral("cannot open %1: the device is busy (another program holds it; close that "
                          "program, then press スタンバイ)")
        .arg(printable(path));
}

// Turns a failed open into a code and a line that says what to do about it.
int explain_open_failure(const QString &path, const QSerialPort &port)
{
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        g_last_open_failure = QStringLiteral("cannot open %1: no such device "
                                             "(kinewipe --list-ports shows the serial ports; "
                                             "choose one with --port)")
                                  .arg(printable(path));
        return IE_BADID;
    case QSerialPort::PermissionError: {
#ifdef Q_OS_UNIX
        // Qt reports both a lack of rights and a device held elsewhere this way.
        const QByteArray native = QFile::encodeName(path);
        struct stat info {};
        if (::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) != 0
            && ::stat(native.constData(), &info) == 0) {
            g_last_open_failure =
                QStringLiteral("cannot open %1: permission denied (%2)").arg(printable(path), permission_remedy(path));
            return IE_ACCESS;
        }
#endif
        g_last_open_failure = busy_message(path);
        return IE_OPEN;
    }
    default:
        g_last_open_failure = QStringLiteral("cannot open %1: %2").arg(printable(path), port.errorString());
        return IE_HARDWARE;
    }
}

// A pulled adapter or a far end that hung up leaves the device readable for
// ever. Close it from a queued call (not inside Qt's own notification) so that
// reads give -1 and nothing spins until the next open.
void watch_for_loss(Device *dev)
{
    QSerialPort *port = dev->port.get();
    QObject::connect(port, &QSerialPort::errorOccurred, port, [dev, port](QSerialPort::SerialPortError error) {
        const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError
                          || error == QSerialPort::WriteError;
        if (!gone || dev->lost)
            return;
        dev->lost = true;
        if (g_loss_listener)
            g_loss_listener(dev->path);
        else
            say(QStringLiteral("lost the connection to %1 (unplugged, or the far end hung up); "
                               "press スタンバイ to open it again")
                    .arg(printable(dev->path)));
        QMetaObject::invokeMethod(port, [port] { port->close(); }, Qt::QueuedConnection);
    });
}

// Hands the queued bytes to the kernel now, without waiting, when it can take
// some. A far end that does not read leaves the kernel's buffer full; writing
// then would fail with EAGAIN, which Qt reports as a write error, and that is
// no hang-up. The bytes stay queued, and Qt's write notifier sends them once
// the line takes bytes again.
void flush_when_writable(QSerialPort *port)
{
#ifdef Q_OS_UNIX
    pollfd ready {int(port->handle()), POLLOUT, 0};
    if (::poll(&ready, 1, 0) == 1 && ready.revents != 0) // writable, or gone: the write says which
        port->flush();
#else
    port->flush();
#endif
}

QSerialPort *open_port_of(int id)
{
    Device *dev = device(id);
    if (!dev || !dev->port->isOpen())
        return nullptr;
    return dev->port.get();
}

} // namespace

QString device_for(const QString &name)
{
    const auto it = g_device_names.constFind(name.toUpper());
    return it != g_device_names.constEnd() ? *it : default_device_for(name);
}

void set_device_for(const QString &name, const QString &device)
{
    g_device_names.insert(name.toUpper(), device);
}

QString last_open_failure() { return g_last_open_failure; }

void set_loss_listener(std::function<void(const QString &path)> listener)
{
    network::set_loss_listener(listener);
    g_loss_listener = std::move(listener);
}

int open_comm(const QString &name, int receive_queue, int transmit_queue)
{
    g_last_open_failure.clear();
    const QString device_name = device_for(name);
    if (network::is_network_port(device_name)) {
        const int id = network::open(device_name, receive_queue, transmit_queue, g_last_open_failure);
        if (id < 0)
            say(g_last_open_failure);
        return id;
    }
    // Resolved once: the check, the open and every message name the same device.
    const QString path = system_location(device_name);
#ifdef Q_OS_UNIX
    if (const int refused = refuse_non_serial(path); refused < 0) {
        say(g_last_open_failure);
        return refused;
    }
#endif
    auto dev = std::make_unique<Device>();
#ifdef Q_OS_UNIX
    dev->lock_fd = lock_device(path);
    if (dev->lock_fd == kLockedElsewhere) {
        g_last_open_failure = busy_message(path);
        say(g_last_open_failure);
        return IE_OPEN;
    }
#endif
    dev->path = path;
    dev->transmit_queue = transmit_queue;
    dev->port = std::make_unique<QSerialPort>();
    // Opened, and so locked, by the device a link points at: two names for one
    // device share one lock, and a long link's name cannot make the lock's too long.
    const QString target = QFileInfo(path).canonicalFilePath();
    dev->port->setPortName(target.isEmpty() ? path : target);
    dev->port->setReadBufferSize(receive_queue);
    if (!dev->port->open(QIODevice::ReadWrite)) {
        const int code = explain_open_failure(path, *dev->port);
        say(g_last_open_failure);
        return code;
    }
    // Bytes that arrived while nobody had the device open are stale.
    dev->port->clear(QSerialPort::Input);
    watch_for_loss(dev.get());
    const int id = free_id();
    g_devices[id] = std::move(dev);
    return id;
}

int get_comm_state(int id, CommState &state)
{
    if (network::owns(id))
        return network::get_state(id, state);
    QSerialPort *port = open_port_of(id);
    if (!port)
        return IE_NOPEN;
    state.id = id;
    state.baud_rate = port->baudRate();
    state.data_bits = port->dataBits();
    switch (port->parity()) {
    case QSerialPort::EvenParity: state.parity = 'E'; break;
    case QSerialPort::OddParity: state.parity = 'O'; break;
    case QSerialPort::MarkParity: state.parity = 'M'; break;
    case QSerialPort::SpaceParity: state.parity = 'S'; break;
    default: state.parity = 'N'; break;
    }
    state.stop_bits = port->stopBits() == QSerialPort::TwoStop ? 2 : port->stopBits() == QSerialPort::OneAndHalfStop ? 3 : 1;
    return 0;
}

int build_comm_dcb(std::string_view mode, CommState &state)
{
    // "COM1:9600,N,8,1": an optional port name, then baud, parity, data bits, stop bits.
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
    if (network::owns(state.id))
        return network::set_state(state);
    QSerialPort *port = open_port_of(state.id);
    if (!port)
        return IE_NOPEN;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    switch (state.parity) {
    case 'E': parity = QSerialPort::EvenParity; break;
    case 'O': parity = QSerialPort::OddParity; break;
    case 'M': parity = QSerialPort::MarkParity; break;
    case 'S': parity = QSerialPort::SpaceParity; break;
    default: break;
    }
    const auto stop = state.stop_bits == 2 ? QSerialPort::TwoStop
                      : state.stop_bits == 3 ? QSerialPort::OneAndHalfStop
                                             : QSerialPort::OneStop;
    const bool ok = port->setBaudRate(state.baud_rate)
                    && port->setDataBits(static_cast<QSerialPort::DataBits>(state.data_bits))
                    && port->setParity(parity) && port->setStopBits(stop);
    return ok ? 0 : IE_HARDWARE;
}

int read_comm(int id, char *buffer, int size)
{
    if (network::owns(id))
        return network::read(id, buffer, size);
    QSerialPort *port = open_port_of(id);
    if (!port)
        return IE_NOPEN;
    if (port->bytesAvailable() == 0) {
        // Qt's buffer is filled by the event loop; look at the kernel's queue
        // too, without waiting, so that a read sees everything that has arrived.
        const bool got = port->waitForReadyRead(0);
        if (!got && port->error() == QSerialPort::TimeoutError)
            port->clearError();
        if (!port->isOpen())
            return IE_NOPEN;
    }
    return int(port->read(buffer, size));
}

int write_comm(int id, const char *buffer, int size)
{
    if (network::owns(id))
        return network::write(id, buffer, size);
    Device *dev = device(id);
    QSerialPort *port = open_port_of(id);
    if (!port)
        return IE_NOPEN;
    if (port->bytesToWrite() + size > dev->transmit_queue)
        return 0; // the transmit queue is full: the bytes are lost
    const qint64 queued = port->write(buffer, size);
    flush_when_writable(port);
    return int(queued);
}

int receive_queue_length(int id)
{
    if (network::owns(id))
        return network::receive_queue_length(id);
    QSerialPort *port = open_port_of(id);
    if (!port)
        return IE_NOPEN;
    qint64 waiting = port->bytesAvailable();
#ifdef Q_OS_UNIX
    int in_kernel = 0;
    if (::ioctl(int(port->handle()), FIONREAD, &in_kernel) == 0)
        waiting += in_kernel;
#endif
    return int(std::min<qint64>(waiting, INT_MAX));
}

int transmit_queue_length(int id)
{
    if (network::owns(id))
        return network::transmit_queue_length(id);
    QSerialPort *port = open_port_of(id);
    return port ? int(port->bytesToWrite()) : IE_NOPEN;
}

int close_comm(int id)
{
    if (network::owns(id))
        return network::close(id);
    if (!device(id))
        return IE_NOPEN;
    g_devices[id].reset();
    return 0;
}

} // namespace platform
