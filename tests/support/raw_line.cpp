/*
 * Reads and writes one end of a serial line through a plain descriptor. Polled lines are
 * non-blocking and wait in poll before a read, while blocking lines sleep in read itself under the
 * terminal's timer. A negative descriptor marks a line that is closed or did not open, and reads
 * and writes on it return at once.
 */
#include "tests/support/raw_line.hpp"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace test_support {
namespace {

// Waits until the descriptor is readable; false on quiet or a hang-up alone.
bool readable(int fd, int timeout_ms)
{
    pollfd p {fd, POLLIN, 0};
    // A hang-up can be reported together with unread bytes. Testing for POLLIN lets those bytes
    // still be read.
    return ::poll(&p, 1, timeout_ms) > 0 && (p.revents & POLLIN);
}

} // namespace

RawLine::RawLine(const QString &device, Reads reads)
    : m_reads(reads)
{
    const int nonblock = reads == Reads::Polled ? O_NONBLOCK : 0;
    m_fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC | nonblock);
    if (m_fd < 0)
        return;
    termios tio {};
    ::tcgetattr(m_fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    if (reads == Reads::Blocking) {
        // A read returns once a byte is there, or after half a second
        // without one, so that a silent far end cannot hang the caller.
        tio.c_cc[VMIN] = 0;
        // VTIME counts tenths of a second.
        tio.c_cc[VTIME] = 5;
    }
    ::tcsetattr(m_fd, TCSANOW, &tio);
}

RawLine::RawLine(int fd)
    : m_fd(fd)
{
    if (m_fd >= 0)
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
}

RawLine::~RawLine()
{
    close();
}

void RawLine::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool RawLine::send(QByteArrayView bytes)
{
    qsizetype done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            // The line is full, so wait up to two seconds for room and then try the rest again.
            pollfd p {m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 2000) <= 0)
                return false;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return m_fd >= 0;
}

QByteArray RawLine::read(qsizetype count, int timeout_ms)
{
    QByteArray bytes;
    char buffer[1024];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (m_fd >= 0 && bytes.size() < count) {
        // A polled line gets the full timeout again for each chunk. A blocking line has one
        // deadline for the whole call, checked between reads, so it can overrun by the half second
        // of a read.
        if (m_reads == Reads::Polled && !readable(m_fd, timeout_ms))
            break;
        if (m_reads == Reads::Blocking && std::chrono::steady_clock::now() >= deadline)
            break;
        const ssize_t n = ::read(m_fd, buffer, size_t(std::min<qsizetype>(sizeof buffer, count - bytes.size())));
        // On a blocking line a result of 0 only means that the timer ran out, so the loop goes on.
        // On a polled line it ends the read.
        if (n > 0)
            bytes.append(buffer, n);
        else if (m_reads == Reads::Polled || (n < 0 && errno != EINTR))
            break;
    }
    return bytes;
}

QByteArray RawLine::readAll(int quiet_ms)
{
    QByteArray bytes;
    char buffer[1024];
    while (m_fd >= 0 && readable(m_fd, quiet_ms)) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

bool RawLine::hungUp(int timeout_ms)
{
    if (m_fd < 0)
        return false;
    pollfd p {m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0)
        return false;
    if (p.revents & POLLHUP)
        return true;
    // Without POLLHUP the end can still show as an empty read or EIO. A real byte read here is
    // consumed.
    char c;
    const ssize_t n = ::read(m_fd, &c, 1);
    return n == 0 || (n < 0 && errno == EIO);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

} // namespace test_support
