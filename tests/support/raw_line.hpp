#pragma once
// One end of a serial line in plain POSIX, for the tests and the bench: the
// controller's side opened by device path, as any serial program opens it, or
// the far side of a pty taken over by its descriptor. Never our serial layer.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>

namespace test_support {

class RawLine {
public:
    enum class Reads {
        Polled,   // each read waits in poll() first
        Blocking, // read() itself sleeps until a byte comes (half a second at most)
    };

    // Opens a serial device raw at 9600 baud, without making it a controlling terminal.
    explicit RawLine(const QString &device, Reads reads = Reads::Polled);
    // Takes over an open descriptor, such as a pty's master.
    explicit RawLine(int fd);
    ~RawLine();
    RawLine(const RawLine &) = delete;
    RawLine &operator=(const RawLine &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void close();

    // Writes all of it, waiting while the line is full; false if it could not.
    bool send(QByteArrayView bytes);
    // Exactly `count` bytes, or what came before the line went quiet for `timeout_ms`.
    QByteArray read(qsizetype count, int timeout_ms = 2000);
    // Everything until the line has been quiet for `quiet_ms`.
    QByteArray readAll(int quiet_ms = 30);
    // True if the line reports a hang-up (the far end has gone).
    bool hungUp(int timeout_ms = 2000);

private:
    int m_fd = -1;
    Reads m_reads = Reads::Polled;
};

// Bytes written as hex text ("81 01 FF") for readable expectations.
QByteArray hex(const char *text);

} // namespace test_support
