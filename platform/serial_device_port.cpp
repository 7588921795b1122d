#include "platform/serial_device_port.hpp"

#include "platform/serial_ports.hpp"

#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <algorithm>
#include <cerrno>
#include <climits>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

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
PortCause terminal_that_is_not_a_port(dev_t device)
{
    const unsigned major_number = major(device);
    const unsigned minor_number = minor(device);
    if (major_number == 5 && minor_number == 2)
        return PortCause::not_a_terminal; // the pseudo-terminal multiplexer: opening it makes a new one
    if ((major_number == 5 && minor_number <= 1) || (major_number == 4 && minor_number < 64) || is_own_terminal(device))
        return PortCause::own_terminal; // /dev/tty, the console, a virtual console (64 and up are ttyS ports)
    return PortCause::none;
}

// What a path is, where it is no serial device: a folder, a file, a
// terminal of this computer's own. None for a character device that may be one.
PortCause what_else_it_is(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return PortCause::none; // a missing device is reported by the open itself
    if (S_ISDIR(info.st_mode))
        return PortCause::folder;
    if (S_ISREG(info.st_mode))
        return PortCause::regular_file;
    if (!S_ISCHR(info.st_mode))
        return PortCause::not_a_terminal; // a fifo, a socket, a block device
    return terminal_that_is_not_a_port(info.st_rdev);
}


// Serial tools and other Kinewipes hold a device with flock(); Qt's lock file
// is seen only by programs that use Qt's. Takes the same lock on a descriptor
// of our own: kLockedElsewhere when another holder has it, else the
// descriptor (or -1 when the device cannot be opened, which Qt's open then explains).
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

// Whether the device (through any links) is there: an adapter that is
// pulled takes its node with it, a far end that hangs up leaves it.
bool device_is_there(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir() && !info.isFile();
}

// Turns a failed open into its cause.
PortFailure open_failure(const QString &path, const QSerialPort &port)
{
    PortFailure failure {.cause = PortCause::no_such_device, .device = path};
    switch (port.error()) {
    case QSerialPort::PermissionError: {
#ifdef Q_OS_UNIX
        // Qt reports both a lack of rights and a device held elsewhere this way.
        const QByteArray native = QFile::encodeName(path);
        if (::faccessat(AT_FDCWD, native.constData(), R_OK | W_OK, AT_EACCESS) != 0 && QFileInfo::exists(path)) {
            const DeviceGroup group = device_group(path);
            failure.cause = PortCause::permission_denied;
            failure.group = group.name;
            failure.roots_group = group.roots;
            failure.usb_ids = group.usb_ids;
            failure.kernel_name = group.kernel_name;
            return failure;
        }
#endif
        failure.cause = PortCause::busy;
        return failure;
    }
    case QSerialPort::OpenError:
        failure.cause = PortCause::busy; // open already, by this program
        return failure;
    case QSerialPort::UnsupportedOperationError:
        failure.cause = PortCause::not_a_terminal;
        return failure;
    default:
        return failure; // no such device, or none behind the name (a ttyS port without hardware)
    }
}

class SerialDevicePort final : public Port {
public:
    SerialDevicePort(const QString &name, const QString &path, const PortOptions &options, int lock_fd)
        : Port(name, options), m_path(path), m_lockFd(lock_fd)
    {
    }

    ~SerialDevicePort() override
    {
        m_port.reset();
#ifdef Q_OS_UNIX
        if (m_lockFd >= 0)
            ::close(m_lockFd);
#endif
    }

    bool open(PortFailure &failure)
    {
        m_port = std::make_unique<QSerialPort>();
        // Opened, and so locked, by the device a link points at: two names for one
        // device share one lock, and a long link's name cannot make the lock's too long.
        const QString target = QFileInfo(m_path).canonicalFilePath();
        m_port->setPortName(target.isEmpty() ? m_path : target);
        m_port->setReadBufferSize(options().receive_queue);
        if (!m_port->open(QIODevice::ReadWrite)) {
            failure = open_failure(m_path, *m_port);
            return false;
        }
        discardInput();
        watchForLoss();
        QObject::connect(m_port.get(), &QSerialPort::bytesWritten, m_port.get(), [this] { lineMoved(); });
        return true;
    }

    int read(char *buffer, int size) override
    {
        if (isLost() || !m_port->isOpen())
            return -1;
        if (m_port->bytesAvailable() == 0) {
            // Qt's buffer is filled by the event loop; look at the kernel's queue
            // too, without waiting, so that a read sees everything that has arrived.
            const bool got = m_port->waitForReadyRead(0);
            if (!got && m_port->error() == QSerialPort::TimeoutError)
                m_port->clearError();
            if (isLost() || !m_port->isOpen())
                return -1;
        }
        return int(m_port->read(buffer, size));
    }

    int receiveQueueLength() override
    {
        if (isLost() || !m_port->isOpen())
            return -1;
        qint64 waiting = m_port->bytesAvailable();
#ifdef Q_OS_UNIX
        int in_kernel = 0;
        if (::ioctl(int(m_port->handle()), FIONREAD, &in_kernel) == 0)
            waiting += in_kernel;
#endif
        return int(std::min<qint64>(waiting, INT_MAX));
    }

    LineSettings lineSettings() const override
    {
        LineSettings settings;
        settings.baud_rate = m_port->baudRate();
        settings.data_bits = m_port->dataBits();
        switch (m_port->parity()) {
        case QSerialPort::EvenParity: settings.parity = 'E'; break;
        case QSerialPort::OddParity: settings.parity = 'O'; break;
        case QSerialPort::MarkParity: settings.parity = 'M'; break;
        case QSerialPort::SpaceParity: settings.parity = 'S'; break;
        default: settings.parity = 'N'; break;
        }
        settings.stop_bits = m_port->stopBits() == QSerialPort::TwoStop           ? 2
                             : m_port->stopBits() == QSerialPort::OneAndHalfStop ? 3
                                                                                  : 1;
        return settings;
    }

    bool setLineSettings(const LineSettings &settings) override
    {
        if (isLost() || !m_port->isOpen())
            return false;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        switch (settings.parity) {
        case 'E': parity = QSerialPort::EvenParity; break;
        case 'O': parity = QSerialPort::OddParity; break;
        case 'M': parity = QSerialPort::MarkParity; break;
        case 'S': parity = QSerialPort::SpaceParity; break;
        default: break;
        }
        const auto stop = settings.stop_bits == 2   ? QSerialPort::TwoStop
                          : settings.stop_bits == 3 ? QSerialPort::OneAndHalfStop
                                                    : QSerialPort::OneStop;
        return m_port->setBaudRate(settings.baud_rate)
               && m_port->setDataBits(static_cast<QSerialPort::DataBits>(settings.data_bits))
               && m_port->setParity(parity) && m_port->setStopBits(stop);
    }

protected:
    qint64 lineBuffered() const override { return m_port && m_port->isOpen() ? m_port->bytesToWrite() : 0; }

    void handToLine(const QByteArray &bytes) override
    {
        m_port->write(bytes);
        flushLine();
    }

    void flushLine() override
    {
        // To the kernel now, without waiting, when it can take some. A far end
        // that does not read leaves the kernel's buffer full; writing then
        // would fail with EAGAIN, which Qt reports as a write error, and that
        // is no hang-up. The bytes stay with Qt, whose write notifier sends
        // them once the line takes bytes again.
#ifdef Q_OS_UNIX
        pollfd ready {int(m_port->handle()), POLLOUT, 0};
        if (::poll(&ready, 1, 0) == 1 && ready.revents != 0) // writable, or gone: the write says which
            m_port->flush();
#else
        m_port->flush();
#endif
    }

    void discardInput() override
    {
        // Bytes that arrived while nobody read them are stale.
        if (m_port && m_port->isOpen())
            m_port->clear(QSerialPort::Input);
    }

private:
    // A pulled adapter or a far end that hung up leaves the device readable for
    // ever. Close it from a queued call (not inside Qt's own notification) so
    // that reads give nothing and nothing spins until the next open.
    void watchForLoss()
    {
        QSerialPort *port = m_port.get();
        QObject::connect(port, &QSerialPort::errorOccurred, port, [this, port](QSerialPort::SerialPortError error) {
            const bool gone = error == QSerialPort::ResourceError || error == QSerialPort::ReadError
                              || error == QSerialPort::WriteError;
            if (!gone || isLost())
                return;
            QMetaObject::invokeMethod(port, [port] { port->close(); }, Qt::QueuedConnection);
            fail({.cause = device_is_there(m_path) ? PortCause::closed_by_far_end : PortCause::unplugged,
                  .device = m_path});
        });
    }

    QString m_path;
    std::unique_ptr<QSerialPort> m_port;
    int m_lockFd = -1; // holds our flock on the device while it is open
};

} // namespace

QString system_location(const QString &name)
{
    // COM1 is the first serial port; COM2 the second, and so on.
    int number = 0;
    if (name.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) {
        bool ok = false;
        number = name.mid(3).toInt(&ok);
        number = ok ? number : 0;
    }
#ifdef Q_OS_UNIX
    if (number >= 1)
        return QStringLiteral("/dev/ttyS%1").arg(number - 1);
    // A bare name such as "ttyUSB0" lives in /dev, as Qt takes it.
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1String("./")) || name.startsWith(QLatin1String("../")))
        return name;
    return QStringLiteral("/dev/") + name;
#else
    return number >= 1 ? QStringLiteral("COM%1").arg(number) : name;
#endif
}

std::unique_ptr<Port> open_serial_device(const QString &name, const PortOptions &options, PortFailure &failure)
{
    // Resolved once: the checks, the open and every failure name the same device.
    const QString path = system_location(name);
    failure = {.device = path};
    int lock_fd = -1;
#ifdef Q_OS_UNIX
    // Refused before Qt gets a chance to write to it.
    failure.cause = what_else_it_is(path);
    if (failure.cause != PortCause::none)
        return nullptr;
    lock_fd = lock_device(path);
    if (lock_fd == kLockedElsewhere) {
        failure.cause = PortCause::busy;
        return nullptr;
    }
    if (lock_fd >= 0 && !::isatty(lock_fd)) {
        ::close(lock_fd);
        failure.cause = PortCause::not_a_terminal; // /dev/null and its like
        return nullptr;
    }
#endif
    auto port = std::make_unique<SerialDevicePort>(name, path, options, lock_fd);
    if (!port->open(failure))
        return nullptr;
    failure = {};
    return port;
}

} // namespace platform
