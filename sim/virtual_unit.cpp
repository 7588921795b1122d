#include "sim/virtual_unit.hpp"

#include <QCoreApplication>

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// The log's words in the language installed.
QString says(const char *text)
{
    return QCoreApplication::translate("sim::Log", text);
}

void close_fd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

QString system_error(const char *what)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(errno)));
}

std::optional<QString> read_link(const QString &path)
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

// Reply send times kept for the benchmarks; older ones go first.
constexpr size_t kMaxSentTimes = 256 * 1024;

QString lock_path_for(const QString &link)
{
    return link + QStringLiteral(".lock");
}

timespec to_timespec(Time t)
{
    const auto ns = std::max<std::int64_t>(0, t.count());
    return timespec {time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

} // namespace

VirtualUnit::VirtualUnit(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_engine(m_options.timing, m_options.strict_buffer)
    , m_start(Clock::now())
{
}

VirtualUnit::~VirtualUnit()
{
    stop();
    close_fd(m_wakeRead);
    close_fd(m_wakeWrite);
}

bool VirtualUnit::start()
{
    if (isConnected())
        return true;
    if (m_wakeRead < 0) {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
            m_error = system_error("pipe");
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
        m_error = system_error("posix_openpt");
        return false;
    }
    char name[128] = {};
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        m_error = system_error("pty");
        ::close(master);
        return false;
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        m_error = system_error("open pty slave");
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
    watchOpeners();
    return true;
}

void VirtualUnit::watchOpeners()
{
    // A real line opens empty: what a program left unread is not there for
    // the next one. Our own slave was opened before the watch, so it is not counted.
    close_fd(m_watch);
    m_openers = 0;
    m_watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_watch >= 0
        && ::inotify_add_watch(m_watch, QFile::encodeName(m_devicePath).constData(),
                               IN_OPEN | IN_CLOSE_WRITE | IN_CLOSE_NOWRITE)
               < 0)
        close_fd(m_watch);
    // Without a watch (inotify used up) the line is taken to be open always:
    // stale answers rather than none.
    if (m_watch < 0)
        m_openers = 1;
}

QString VirtualUnit::lineProblemLocked() const
{
    termios tio {};
    if (::tcgetattr(m_slave, &tio) != 0)
        return {};
    QStringList wrong;
    const speed_t in = ::cfgetispeed(&tio);
    const speed_t out = ::cfgetospeed(&tio);
    const auto baud = [](speed_t s) {
        constexpr std::pair<speed_t, int> kSpeeds[] = {{B0, 0},         {B1200, 1200},     {B2400, 2400},
                                                       {B4800, 4800},   {B9600, 9600},     {B19200, 19200},
                                                       {B38400, 38400}, {B57600, 57600},   {B115200, 115200},
                                                       {B230400, 230400}};
        for (const auto &[value, rate] : kSpeeds) {
            if (value == s)
                return QString::number(rate);
        }
        return says(QT_TRANSLATE_NOOP("sim::Log", "an odd rate"));
    };
    const int bits = (tio.c_cflag & CSIZE) == CS8 ? 8 : (tio.c_cflag & CSIZE) == CS7 ? 7 : (tio.c_cflag & CSIZE) == CS6 ? 6 : 5;
    const QChar parity = !(tio.c_cflag & PARENB) ? QLatin1Char('N') : (tio.c_cflag & PARODD) ? QLatin1Char('O') : QLatin1Char('E');
    const int stops = (tio.c_cflag & CSTOPB) ? 2 : 1;
    const QString frame = QStringLiteral("%1%2%3").arg(bits).arg(parity).arg(stops);
    const bool wire_ok = in == B9600 && out == B9600 && frame == QLatin1StringView("8N1");
    // Settings that change bytes on the way, or hold them back.
    if (tio.c_lflag & ICANON)
        wrong << says(QT_TRANSLATE_NOOP("sim::Log", "line editing"));
    if (tio.c_lflag & (ECHO | ECHONL))
        wrong << says(QT_TRANSLATE_NOOP("sim::Log", "echo"));
    if (tio.c_lflag & (ISIG | IEXTEN))
        wrong << says(QT_TRANSLATE_NOOP("sim::Log", "control characters"));
    if (tio.c_iflag & (ISTRIP | INLCR | IGNCR | ICRNL | IXON | PARMRK))
        wrong << says(QT_TRANSLATE_NOOP("sim::Log", "input translation"));
    if (tio.c_oflag & OPOST)
        wrong << says(QT_TRANSLATE_NOOP("sim::Log", "output processing"));
    if (wire_ok && wrong.isEmpty())
        return {};
    QString why = says(QT_TRANSLATE_NOOP("sim::Log", "line set to %1 %2")).arg(in == out ? baud(in) : baud(out) + QLatin1Char('/') + baud(in), frame);
    if (!wrong.isEmpty())
        why += says(QT_TRANSLATE_NOOP("sim::Log", ", not raw (%1)")).arg(wrong.join(QStringLiteral(", ")));
    return why + says(QT_TRANSLATE_NOOP("sim::Log", ", not 9600 8N1 raw"));
}

void VirtualUnit::closeDevice()
{
    std::lock_guard lock(m_mutex);
    close_fd(m_watch);
    close_fd(m_master);
    close_fd(m_slave);
    m_connected = false;
    m_unwritten.clear();
    m_engine.dropPending();
}

bool VirtualUnit::takeLock()
{
    if (m_lock >= 0)
        return true;
    const QByteArray path = QFile::encodeName(lock_path_for(m_options.link));
    // A lock file can be removed by the unit that held it just after we
    // opened it: then the lock we took is on a file nobody else sees. Retry.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            m_error = QStringLiteral("cannot lock %1: %2").arg(QFile::decodeName(path), QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        QByteArray record(256, '\0');
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const ssize_t n = ::pread(fd, record.data(), size_t(record.size()), 0);
            const QByteArray pid = n > 0 ? record.first(n).split('\n').value(0) : QByteArray();
            m_error = QStringLiteral("%1 is in use by another virtual unit%2")
                          .arg(m_options.link, pid.isEmpty() ? QString() : QStringLiteral(" (pid %1)").arg(QString::fromLatin1(pid)));
            ::close(fd);
            return false;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) != 0 || ::stat(path.constData(), &named) != 0 || held.st_ino != named.st_ino
            || held.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        // Whatever it says was written by a unit that is no longer running.
        const ssize_t n = ::pread(fd, record.data(), size_t(record.size()), 0);
        const QList<QByteArray> fields = n > 0 ? record.first(n).split('\n') : QList<QByteArray>();
        m_recordedDevice = fields.size() > 1 ? QFile::decodeName(fields[1]) : QString();
        m_lock = fd;
        return true;
    }
    m_error = QStringLiteral("cannot lock %1: it keeps changing").arg(QFile::decodeName(path));
    return false;
}

void VirtualUnit::releaseLock()
{
    if (m_lock < 0)
        return;
    // Removed while still held, so that nobody takes a lock on a file about to go.
    ::unlink(QFile::encodeName(lock_path_for(m_options.link)).constData());
    close_fd(m_lock);
    m_recordedDevice.clear();
}

bool VirtualUnit::makeLink()
{
    const QString &link = m_options.link;
    if (link.isEmpty())
        return true;
    const QByteArray link_name = QFile::encodeName(link);
    const QString device = devicePath();
    const QByteArray target = QFile::encodeName(device);
    // The lock first: whoever holds it alone decides about the link.
    if (!takeLock())
        return false;
    struct stat st {};
    const bool present = ::lstat(link_name.constData(), &st) == 0;
    if (present) {
        const auto current = read_link(link);
        // A link of ours, one the last holder of the lock recorded, or a
        // dangling one to a pty that no lock file names.
        const bool ours = current && (*current == m_linkTarget || (!m_recordedDevice.isEmpty() && *current == m_recordedDevice));
        const bool stale = current && current->startsWith(QLatin1StringView("/dev/pts/")) && !exists(link);
        if (!S_ISLNK(st.st_mode) || !current || !(ours || stale)) {
            m_error = QStringLiteral("refusing to replace %1: it is not a link left by a virtual unit").arg(link);
            releaseLock();
            return false;
        }
    }
    const auto record = [&] {
        const QByteArray text = QByteArray::number(::getpid()) + '\n' + target + '\n';
        if (::ftruncate(m_lock, 0) != 0 || ::pwrite(m_lock, text.constData(), size_t(text.size()), 0) != text.size())
            return false;
        m_recordedDevice = device;
        m_linkTarget = device;
        return true;
    };
    if (present) {
        if (read_link(link) == device)
            return record();
        // We hold the lock: made beside it and renamed over it, so the path never goes missing.
        const QByteArray temporary = link_name + ".new-" + QByteArray::number(::getpid());
        ::unlink(temporary.constData());
        if (::symlink(target.constData(), temporary.constData()) != 0
            || ::rename(temporary.constData(), link_name.constData()) != 0) {
            m_error = system_error("link");
            ::unlink(temporary.constData());
            releaseLock();
            return false;
        }
    } else if (::symlink(target.constData(), link_name.constData()) != 0) {
        // Someone made it between our look and now.
        m_error = errno == EEXIST ? QStringLiteral("refusing to replace %1: it appeared while the unit started").arg(link)
                                  : system_error("link");
        releaseLock();
        return false;
    }
    if (!record()) {
        m_error = system_error("lock file");
        ::unlink(link_name.constData());
        releaseLock();
        return false;
    }
    return true;
}

void VirtualUnit::removeLink()
{
    if (m_options.link.isEmpty())
        return;
    if (!m_linkTarget.isEmpty()) {
        const auto current = read_link(m_options.link);
        if (current && *current == m_linkTarget)
            ::unlink(QFile::encodeName(m_options.link).constData());
        m_linkTarget.clear();
    }
    releaseLock();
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
    // No more than the receive buffer holds, so that a read never overflows it by itself.
    char buffer[kInputBufferBytes];
    std::unique_lock lock(m_mutex);
    quint64 reported = m_engine.changes();
    bool line_lost = false;
    while (!m_stopRequested && !line_lost) {
        const Time now = nowLocked();
        m_engine.advance(now);
        for (const TimedByte &b : m_engine.takeOutput(now)) {
            // Nobody has the line open: the answer goes out on a wire nobody listens to.
            // A program that does not read loses what its side cannot hold.
            if (m_openers > 0 && m_unwritten.size() < kOutputBufferBytes)
                m_unwritten.append(char(b.value));
        }

        if (m_engine.takeHangUp()) {
            line_lost = true;
        } else if (!m_unwritten.isEmpty()) {
            const ssize_t n = ::write(m_master, m_unwritten.constData(), size_t(m_unwritten.size()));
            if (n > 0) {
                m_unwritten.remove(0, n);
                m_lastActivity = now;
                m_sentTimes.insert(m_sentTimes.end(), size_t(n), nowLocked());
                if (m_sentTimes.size() > kMaxSentTimes)
                    m_sentTimes.erase(m_sentTimes.begin(), m_sentTimes.begin() + std::ptrdiff_t(kMaxSentTimes / 2));
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                line_lost = true;
            }
        }
        if (line_lost)
            break;

        std::optional<Time> next = m_engine.nextEvent();
        const bool changed_now = m_engine.changes() != reported;
        reported = m_engine.changes();
        pollfd fds[3] = {
            {m_master, short(POLLIN | (m_unwritten.isEmpty() ? 0 : POLLOUT)), 0},
            {m_wakeRead, POLLIN, 0},
            {m_watch, POLLIN, 0},
        };
        m_activity.notify_all();
        lock.unlock();
        if (changed_now)
            Q_EMIT changed();

        timespec timeout {};
        const timespec *wait = nullptr; // nothing scheduled: sleep until a byte or a wake-up
        if (next) {
            timeout = to_timespec(*next - now);
            wait = &timeout;
        }
        const int ready = ::ppoll(fds, fds[2].fd >= 0 ? 3 : 2, wait, nullptr);

        // Opens and closes first: a program that closed the line before it
        // wrote again must not get the answers meant for the one before.
        std::vector<bool> opens; // in order: true for an open, false for a close
        if (ready > 0 && fds[2].fd >= 0 && (fds[2].revents & POLLIN)) {
            alignas(inotify_event) char events[4096];
            ssize_t n;
            while ((n = ::read(m_watch, events, sizeof events)) > 0) {
                for (ssize_t at = 0; at < n;) {
                    const auto *event = reinterpret_cast<const inotify_event *>(events + at);
                    if (event->mask & IN_OPEN)
                        opens.push_back(true);
                    if (event->mask & (IN_CLOSE_WRITE | IN_CLOSE_NOWRITE))
                        opens.push_back(false);
                    at += ssize_t(sizeof(inotify_event) + event->len);
                }
            }
        }
        ssize_t got = 0;
        bool gone = false;
        // After an open or a close the line is read once those are taken in.
        const bool read_line = opens.empty() && ready > 0;
        if (read_line && (fds[0].revents & POLLIN)) {
            got = ::read(m_master, buffer, sizeof buffer);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR))
                gone = true;
        } else if (read_line && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            gone = true; // would be readable for ever: stop watching it
        }
        if (ready > 0 && (fds[1].revents & POLLIN)) {
            char drain[64];
            while (::read(m_wakeRead, drain, sizeof drain) > 0) {
            }
        }

        lock.lock();
        for (const bool open : opens) {
            if (open) {
                // A line opens empty, as a driver purges its queue on open:
                // an answer the pty was still carrying when the last program
                // left arrives after that close was seen.
                if (m_openers++ == 0) {
                    m_unwritten.clear();
                    m_engine.discardOutput();
                    ::tcflush(m_slave, TCIFLUSH);
                }
                continue;
            }
            m_openers = std::max(0, m_openers - 1);
            if (m_openers == 0) {
                // The last one has gone: what was queued for it goes too, and
                // so do the answers to what it wrote and the unit has read.
                // (Bytes it wrote just before it closed, still unread, cannot
                // be told from the next program's: those are answered.)
                m_unwritten.clear();
                m_engine.discardOutput();
                ::tcflush(m_slave, TCIFLUSH);
            }
        }
        if (got > 0) {
            const Time arrived = nowLocked();
            const QString problem = lineProblemLocked();
            if (problem.isEmpty())
                m_engine.receive(arrived, QByteArrayView(buffer, got));
            else
                m_engine.receiveNoise(arrived, got, problem);
            // Nobody has the line open: these are the last bytes of the one who
            // left, on their way through the pty; their answers go with it.
            if (m_openers == 0)
                m_engine.discardOutput();
            m_lastActivity = arrived;
        }
        line_lost = gone;
    }
    if (line_lost) {
        close_fd(m_master);
        close_fd(m_slave);
        m_connected = false;
        m_unwritten.clear();
        m_engine.dropPending();
        // The link goes with the device, as a USB adapter's by-id link does; a
        // dangling one could come to name a stranger's pty once its number is reused.
        removeLink();
    }
    m_activity.notify_all();
    lock.unlock();
    if (line_lost)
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

size_t VirtualUnit::maxOutstanding() const
{
    std::lock_guard lock(m_mutex);
    return m_engine.maxOutstanding();
}

quint64 VirtualUnit::overBuffer() const
{
    std::lock_guard lock(m_mutex);
    return m_engine.overBuffer();
}

void VirtualUnit::resetOutstanding()
{
    std::lock_guard lock(m_mutex);
    m_engine.resetOutstanding();
}

int VirtualUnit::openers() const
{
    std::lock_guard lock(m_mutex);
    return m_openers;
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
