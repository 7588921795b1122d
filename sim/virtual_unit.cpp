#include "sim/virtual_unit.hpp"

#include <QFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

std::optional<QString> readLink(const QString &path)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target - 1);
    if (n < 0)
        return std::nullopt;
    return QFile::decodeName(QByteArray(target, n));
}

bool exists(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

timespec toTimespec(Time t)
{
    const auto ns = std::max<std::int64_t>(0, t.count());
    return timespec {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

} // namespace

VirtualUnit::VirtualUnit(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_engine(m_options.timing)
    , m_start(Clock::now())
{
}

VirtualUnit::~VirtualUnit()
{
    stop();
    closeFd(m_wakeRead);
    closeFd(m_wakeWrite);
}

bool VirtualUnit::start()
{
    if (isConnected())
        return true;
    if (m_wakeRead < 0) {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
            m_error = systemError("pipe");
            return false;
        }
        m_wakeRead = fds[0];
        m_wakeWrite = fds[1];
    }
    m_start = Clock::now();
    if (!openDevice())
        return false;
    if (!makeLink()) {
        closeDevice();
        return false;
    }
    startThread();
    return true;
}

void VirtualUnit::stop()
{
    stopThread();
    closeDevice();
    removeLink();
}

bool VirtualUnit::isConnected() const
{
    std::lock_guard lock(m_mutex);
    return m_connected;
}

QString VirtualUnit::errorString() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

QString VirtualUnit::devicePath() const
{
    std::lock_guard lock(m_mutex);
    return m_devicePath;
}

bool VirtualUnit::openDevice()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        m_error = systemError("posix_openpt");
        return false;
    }
    char name[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        m_error = systemError("pty");
        ::close(master);
        return false;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        m_error = systemError("open pty slave");
        ::close(master);
        return false;
    }
    // Raw, so that the line carries bytes untouched and echoes nothing back.
    termios tio {};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    std::lock_guard lock(m_mutex);
    m_master = master;
    m_slave = slave;
    m_devicePath = QString::fromLocal8Bit(name);
    m_connected = true;
    m_unwritten.clear();
    return true;
}

void VirtualUnit::closeDevice()
{
    std::lock_guard lock(m_mutex);
    closeFd(m_master);
    closeFd(m_slave);
    m_connected = false;
    m_unwritten.clear();
    m_engine.dropPending();
}

bool VirtualUnit::makeLink()
{
    const QString &link = m_options.link;
    if (link.isEmpty())
        return true;
    const QByteArray linkName = QFile::encodeName(link);
    const QByteArray target = QFile::encodeName(devicePath());
    struct stat st {};
    if (::lstat(linkName.constData(), &st) == 0) {
        const auto current = readLink(link);
        const bool staleUnitLink = current && current->startsWith(QLatin1StringView("/dev/pts/")) && !exists(link);
        if (!S_ISLNK(st.st_mode) || !current || !(*current == m_linkTarget || staleUnitLink)) {
            m_error = QStringLiteral("refusing to replace %1: it is not a link left by a virtual unit").arg(link);
            return false;
        }
        if (*current == devicePath()) {
            m_linkTarget = devicePath();
            return true;
        }
    }
    // Made beside it and renamed over it, so the path never goes missing.
    const QByteArray temporary = linkName + ".new-" + QByteArray::number(::getpid());
    ::unlink(temporary.constData());
    if (::symlink(target.constData(), temporary.constData()) != 0
        || ::rename(temporary.constData(), linkName.constData()) != 0) {
        m_error = systemError("link");
        ::unlink(temporary.constData());
        return false;
    }
    m_linkTarget = devicePath();
    return true;
}

void VirtualUnit::removeLink()
{
    if (m_options.link.isEmpty() || m_linkTarget.isEmpty())
        return;
    const auto current = readLink(m_options.link);
    if (current && *current == m_linkTarget)
        ::unlink(QFile::encodeName(m_options.link).constData());
    m_linkTarget.clear();
}

void VirtualUnit::startThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = false;
    }
    m_thread = std::thread([this] { run(); });
}

void VirtualUnit::stopThread()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stopRequested = true;
    }
    wake();
    m_thread.join();
}

void VirtualUnit::wake()
{
    if (m_wakeWrite >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeWrite, &c, 1);
    }
}

Time VirtualUnit::nowLocked() const
{
    return std::chrono::duration_cast<Time>(Clock::now() - m_start);
}

Time VirtualUnit::now() const
{
    std::lock_guard lock(m_mutex);
    return nowLocked();
}

void VirtualUnit::run()
{
    // Replies are due at exact times; the default 50 µs of timer slack would
    // make every one of them late.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    char buffer[4096];
    std::unique_lock lock(m_mutex);
    quint64 reported = m_engine.changes();
    bool lineLost = false;
    while (!m_stopRequested && !lineLost) {
        const Time now = nowLocked();
        m_engine.advance(now);
        for (const TimedByte &b : m_engine.takeOutput(now))
            m_unwritten.append(char(b.value));

        if (m_engine.takeHangUp()) {
            lineLost = true;
        } else if (!m_unwritten.isEmpty()) {
            const ssize_t n = ::write(m_master, m_unwritten.constData(), size_t(m_unwritten.size()));
            if (n > 0) {
                m_unwritten.remove(0, n);
                m_lastActivity = now;
                m_sentTimes.insert(m_sentTimes.end(), size_t(n), nowLocked());
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                lineLost = true;
            }
        }
        if (lineLost)
            break;

        std::optional<Time> next = m_engine.nextEvent();
        const bool changedNow = m_engine.changes() != reported;
        reported = m_engine.changes();
        pollfd fds[2] = {
            {m_master, short(POLLIN | (m_unwritten.isEmpty() ? 0 : POLLOUT)), 0},
            {m_wakeRead, POLLIN, 0},
        };
        m_activity.notify_all();
        lock.unlock();
        if (changedNow)
            Q_EMIT changed();

        timespec timeout {};
        const timespec *wait = nullptr; // nothing scheduled: sleep until a byte or a wake-up
        if (next) {
            timeout = toTimespec(*next - now);
            wait = &timeout;
        }
        const int ready = ::ppoll(fds, 2, wait, nullptr);

        ssize_t got = 0;
        bool gone = false;
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            got = ::read(m_master, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                gone = true;
        } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            gone = true; // would be readable for ever: stop watching it
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (::read(m_wakeRead, drain, sizeof drain) > 0) {
            }
        }

        lock.lock();
        if (got > 0) {
            const Time arrived = nowLocked();
            m_engine.receive(arrived, QByteArrayView(buffer, got));
            m_lastActivity = arrived;
        }
        lineLost = gone;
    }
    if (lineLost) {
        closeFd(m_master);
        closeFd(m_slave);
        m_connected = false;
        m_unwritten.clear();
        m_engine.dropPending();
        // The link goes with the device, as a USB adapter's by-id link does; a
        // dangling one could come to name a stranger's pty once its number is reused.
        removeLink();
    }
    m_activity.notify_all();
    lock.unlock();
    if (lineLost)
        Q_EMIT changed();
}

UnitState VirtualUnit::state() const
{
    std::lock_guard lock(m_mutex);
    return m_engine.state(nowLocked());
}

std::vector<LogEntry> VirtualUnit::log() const
{
    std::lock_guard lock(m_mutex);
    return {m_engine.log().begin(), m_engine.log().end()};
}

std::vector<LogEntry> VirtualUnit::logSince(quint64 serial) const
{
    std::lock_guard lock(m_mutex);
    return m_engine.logSince(serial);
}

QByteArray VirtualUnit::received() const
{
    std::lock_guard lock(m_mutex);
    return m_engine.received();
}

std::vector<Time> VirtualUnit::receivedTimes() const
{
    std::lock_guard lock(m_mutex);
    return m_engine.receivedTimes();
}

std::vector<Time> VirtualUnit::sentTimes() const
{
    std::lock_guard lock(m_mutex);
    return m_sentTimes;
}

quint64 VirtualUnit::packetCount() const
{
    std::lock_guard lock(m_mutex);
    return m_engine.packetCount();
}

void VirtualUnit::clearLog()
{
    {
        std::lock_guard lock(m_mutex);
        m_engine.clearLog();
        m_sentTimes.clear();
    }
    Q_EMIT changed();
}

bool VirtualUnit::waitForPackets(quint64 count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_activity.wait_for(lock, timeout, [&] { return m_engine.packetCount() >= count; });
}

bool VirtualUnit::waitForReceived(qsizetype count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_activity.wait_for(lock, timeout, [&] { return m_engine.received().size() >= count; });
}

bool VirtualUnit::lineIdleLocked() const
{
    // A unit that is not connected has nothing more to say.
    if (!m_connected)
        return true;
    if (!m_engine.idle() || !m_unwritten.isEmpty())
        return false;
    // Bytes the unit has not read yet count as traffic too.
    int waiting = 0;
    return ::ioctl(m_master, FIONREAD, &waiting) != 0 || waiting == 0;
}

bool VirtualUnit::waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) const
{
    const Clock::time_point deadline = Clock::now() + timeout;
    std::unique_lock lock(m_mutex);
    // The quiet is counted from the call at the earliest: bytes a caller has
    // just written may still be on their way through the pty (the kernel
    // hands them to the master side a moment later), invisible to FIONREAD.
    const Time called = nowLocked();
    for (;;) {
        const bool idle = lineIdleLocked();
        const Time now = nowLocked();
        const Time last = std::max(m_lastActivity, called);
        if (idle && now - last >= quiet)
            return true;
        if (Clock::now() >= deadline)
            return false;
        Clock::time_point until = deadline;
        if (idle)
            until = std::min(deadline, m_start + std::chrono::duration_cast<Clock::duration>(last + quiet));
        m_activity.wait_until(lock, until);
    }
}

void VirtualUnit::setFault(const Fault &fault)
{
    {
        std::lock_guard lock(m_mutex);
        m_engine.setFault(fault);
    }
    wake();
}

void VirtualUnit::clearFault()
{
    setFault({});
}

void VirtualUnit::hangUp()
{
    stopThread();
    closeDevice();
    removeLink();
    Q_EMIT changed();
}

bool VirtualUnit::reconnect()
{
    stopThread();
    closeDevice();
    if (!openDevice() || !makeLink()) {
        closeDevice();
        Q_EMIT changed();
        return false;
    }
    startThread();
    Q_EMIT changed();
    return true;
}

} // namespace sim
