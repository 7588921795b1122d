#pragma once
// A raw pseudo-terminal pair. The program under test opens the slave by its
// path, as it would a serial device; the test plays the far end on the master.

#include <QByteArray>
#include <QString>

namespace test_support {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    QString slavePath() const { return m_slave_path; }
    int masterFd() const { return m_master; }

    // Writes bytes as the far end.
    void send(const QByteArray &bytes);
    // Reads exactly `count` bytes, or what came before `timeout_ms` ran out.
    QByteArray receive(int count, int timeout_ms = 2000);
    // Reads until the line has been quiet for `quiet_ms`.
    QByteArray receiveAll(int quiet_ms = 100);
    // Closes the master: the slave side sees a hang-up.
    void hangUp();

private:
    int m_master = -1;
    int m_slave = -1; // kept open so that the master never sees a hang-up
    QString m_slave_path;
};

// Bytes written as hex text ("81 01 FF") for readable expectations.
QByteArray hex(const char *text);

} // namespace test_support
