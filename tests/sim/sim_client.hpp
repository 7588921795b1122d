#pragma once
// The panel's side of the cable, in plain POSIX: opens the virtual unit's
// device as a serial line and talks to it byte by byte.

#include <QByteArray>
#include <QString>

namespace sim_test {

class SimClient {
public:
    explicit SimClient(const QString &device);
    ~SimClient();
    SimClient(const SimClient &) = delete;
    SimClient &operator=(const SimClient &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void close();

    void send(const QByteArray &bytes);
    // Exactly `count` bytes, or what came before the line went quiet for `timeoutMs`.
    QByteArray read(qsizetype count, int timeoutMs = 2000);
    // Everything until the line has been quiet for `quietMs`.
    QByteArray readAll(int quietMs = 30);
    // True if the line reports a hang-up (the far end has gone).
    bool hungUp(int timeoutMs = 2000);

private:
    int m_fd = -1;
};

// Bytes written as hex text ("81 01 FF").
QByteArray hex(const char *text);
// The process's CPU time so far, in milliseconds.
double cpuMilliseconds();

} // namespace sim_test
