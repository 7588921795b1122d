#pragma once
// A raw pseudo-terminal pair. The program under test opens the slave by its
// path, as it would a serial device; the test plays the far end on the master.

#include "tests/support/raw_line.hpp"

#include <QByteArray>
#include <QString>

#include <memory>

namespace test_support {

class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    QString slavePath() const { return m_slavePath; }
    int masterFd() const { return m_master->fd(); }

    // Writes bytes as the far end.
    void send(const QByteArray &bytes) { m_master->send(bytes); }
    // Reads exactly `count` bytes, or what came before `timeout_ms` ran out.
    QByteArray receive(int count, int timeout_ms = 2000) { return m_master->read(count, timeout_ms); }
    // Reads until the line has been quiet for `quiet_ms`.
    QByteArray receiveAll(int quiet_ms = 100) { return m_master->readAll(quiet_ms); }
    // Closes the master: the slave side sees a hang-up.
    void hangUp() { m_master->close(); }

private:
    std::unique_ptr<RawLine> m_master;
    int m_slave = -1; // kept open so that the master never sees a hang-up
    QString m_slavePath;
};

} // namespace test_support
