#pragma once
// A far end that answers like the unit (an acknowledgement and a completion,
// 6 bytes, for each packet) but only as many packets as the test allows, on a
// pty in the test's own thread. With it a test sees how many packets the
// controller sends before it stops to wait, and so how many reply bytes each
// of its steps waits for.

#include "tests/support/pty_pair.hpp"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSocketNotifier>

#include <chrono>
#include <functional>

namespace test_support {

class PacedUnit : public QObject {
    Q_OBJECT
public:
    PacedUnit();

    // The port a controller opens to reach it.
    QString devicePath() const { return m_pty.slavePath(); }
    int packets() const { return int(m_packets.size()); }
    int answered() const { return m_answered; }
    QList<QByteArray> received() const { return m_packets; }

    // Answers up to `count` packets in all: those already waiting at once, the
    // rest as they arrive.
    void allow(int count);
    // The answer to the `packet`-th packet (from 1) carries `bytes` after it.
    void addToAnswer(int packet, const QByteArray &bytes);

    // Runs `run` (a motion) with nothing answered, then answers one packet
    // more each time the controller has stopped to wait. `expected` holds how
    // many packets should have gone out with 0, 1, 2 ... packets answered,
    // and last the number sent in all. Each stall is held for `quiet` to see
    // whether more packets follow. Returns what the controller really did,
    // in the same form; a stall off the expected count ends the run with the
    // stop flag, and is the last stall recorded.
    QList<int> stallProfile(const std::function<void()> &run, const QList<int> &expected,
                            std::chrono::milliseconds quiet = std::chrono::milliseconds(5));

private:
    void readLine();
    void readWaiting(int timeout_ms);
    void answerWaiting();

    PtyPair m_pty;
    QSocketNotifier m_notifier;
    QByteArray m_partial;
    QList<QByteArray> m_packets;
    QList<QPair<int, QByteArray>> m_extra;
    int m_allowance = 0;
    int m_answered = 0;
};

} // namespace test_support
