#pragma once
// Far ends that misbehave on a pty, for the tests of a hostile line: one that
// sends without pause, and one that has stopped reading.

#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

namespace test_support {

// Writes to a pty's master without pause, from a thread of its own, as fast
// as the line takes it, until it is destroyed or `limit` has passed (so that
// a program that cannot get away from the flood fails its test instead of
// hanging it).
class Flooder {
public:
    explicit Flooder(int master_fd, std::chrono::milliseconds limit = std::chrono::seconds(20));
    ~Flooder();
    Flooder(const Flooder &) = delete;
    Flooder &operator=(const Flooder &) = delete;

    // Still sending: neither stopped nor past its limit.
    bool flooding() const { return !m_done.load(); }
    qint64 bytesSent() const { return m_sent.load(); }
    void stop();

private:
    int m_fd;
    std::atomic<bool> m_stop {false};
    std::atomic<bool> m_done {false};
    std::atomic<qint64> m_sent {0};
    std::thread m_thread;
};

// Fills the line from `slave` towards its master until the kernel takes no
// more, as a far end that has stopped reading leaves it. Returns the number
// of bytes written (all 0x00), or -1.
qint64 fill_line(const QString &slave);

} // namespace test_support
