#include "tests/support/line_faults.hpp"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace test_support {

Flooder::Flooder(int master_fd, std::chrono::milliseconds limit)
    : m_fd(master_fd)
{
    m_thread = std::thread([this, limit] {
        const auto end = std::chrono::steady_clock::now() + limit;
        QByteArray noise(16384, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char(0x20 + i % 0x5f); // no 0xFF: nothing that looks like the end of an answer
        while (!m_stop.load() && std::chrono::steady_clock::now() < end) {
            const ssize_t n = ::write(m_fd, noise.constData(), size_t(noise.size()));
            if (n > 0) {
                m_sent += n;
            } else if (n < 0 && errno == EAGAIN) {
                std::this_thread::yield(); // without pause: the next write as soon as there is room
            } else if (n < 0 && errno != EINTR) {
                break;
            }
        }
        m_done = true;
    });
}

Flooder::~Flooder() { stop(); }

void Flooder::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_done = true;
}

qint64 fill_line(const QString &slave)
{
    const int fd = ::open(QFile::encodeName(slave).constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    const QByteArray filler(4096, '\0');
    qint64 total = 0;
    // The kernel moves bytes on to the master's side a moment after a write,
    // which makes room again: full means still full after a pause.
    for (int refused = 0; refused < 3;) {
        const ssize_t n = ::write(fd, filler.constData(), size_t(filler.size()));
        if (n > 0) {
            total += n;
            refused = 0;
        } else {
            ++refused;
            ::usleep(20000);
        }
    }
    ::close(fd);
    return total;
}

} // namespace test_support
