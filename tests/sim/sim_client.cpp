#include "sim_client.hpp"

#include <QFile>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace sim_test {

SimClient::SimClient(const QString &device)
{
    m_fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return;
    termios tio {};
    ::tcgetattr(m_fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    ::tcsetattr(m_fd, TCSANOW, &tio);
}

SimClient::~SimClient()
{
    close();
}

void SimClient::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void SimClient::send(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p {m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 2000) <= 0)
                return;
        } else if (n < 0 && errno != EINTR) {
            return;
        }
    }
}

QByteArray SimClient::read(qsizetype count, int timeoutMs)
{
    QByteArray bytes;
    char buffer[1024];
    while (m_fd >= 0 && bytes.size() < count) {
        pollfd p {m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN))
            break;
        const ssize_t n = ::read(m_fd, buffer, size_t(std::min<qsizetype>(sizeof buffer, count - bytes.size())));
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

QByteArray SimClient::readAll(int quietMs)
{
    QByteArray bytes;
    char buffer[1024];
    while (m_fd >= 0) {
        pollfd p {m_fd, POLLIN, 0};
        if (::poll(&p, 1, quietMs) <= 0 || !(p.revents & POLLIN))
            break;
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

bool SimClient::hungUp(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd p {m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    if (p.revents & POLLHUP)
        return true;
    char c;
    const ssize_t n = ::read(m_fd, &c, 1);
    return n == 0 || (n < 0 && errno == EIO);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

double cpuMilliseconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace sim_test
