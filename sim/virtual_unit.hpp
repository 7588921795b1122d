#pragma once
// The virtual XV-D1000 on a pseudo-terminal: the program under test opens the
// slave as its serial device, and the unit answers on the master from a
// thread of its own, so that it answers while the caller's thread is blocked.

#include "sim/engine.hpp"

#include <QObject>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sim {

struct Options {
    Timing timing = Timing::Unit;
    // A symlink to the device, made at start and removed at the end. Only a
    // link of ours, or a dangling one left behind by an earlier unit, is
    // replaced; anything else makes start() fail.
    QString link {};
};

class VirtualUnit : public QObject {
    Q_OBJECT
public:
    explicit VirtualUnit(Options options = {}, QObject *parent = nullptr);
    ~VirtualUnit() override;

    // Opens the pty pair and starts answering. False, with errorString(),
    // if the pty or the link cannot be made.
    bool start();
    void stop();
    bool isConnected() const;
    QString errorString() const;

    Timing timing() const { return m_options.timing; }
    QString devicePath() const;
    QString linkPath() const { return m_options.link; }

    // Copies, safe from any thread.
    UnitState state() const;
    std::vector<LogEntry> log() const;
    std::vector<LogEntry> logSince(quint64 serial) const;
    QByteArray received() const;
    std::vector<Time> receivedTimes() const;
    // When each reply byte was actually handed to the line, by the unit's
    // clock (its schedule says when it was due; a busy machine may be later).
    std::vector<Time> sentTimes() const;
    quint64 packetCount() const;
    void clearLog();
    // The unit's clock: time since start().
    Time now() const;

    // Blocks (without spinning) until `count` packets have arrived since the
    // last clearLog(), or the timeout has passed.
    bool waitForPackets(quint64 count, std::chrono::milliseconds timeout) const;
    // Blocks until the unit has read `count` bytes since the last clearLog().
    bool waitForReceived(qsizetype count, std::chrono::milliseconds timeout) const;
    // Blocks until nothing has crossed the line either way for `quiet` (and at
    // least `quiet` since the call) and no answer is still to come, or the
    // timeout has passed.
    bool waitForQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) const;

    void setFault(const Fault &fault);
    void clearFault();
    // Pulls the cable now: the master is closed and the device goes away.
    void hangUp();
    // Plugs a unit back in: a new pty, the link pointed at it. The unit's
    // state is kept.
    bool reconnect();

Q_SIGNALS:
    // From the unit's thread: the state, the log or the connection changed.
    void changed();

private:
    using Clock = std::chrono::steady_clock;

    bool openDevice();
    void closeDevice();
    bool makeLink();
    void removeLink();
    void run();
    void startThread();
    void stopThread();
    void wake();
    Time nowLocked() const;
    bool lineIdleLocked() const;

    Options m_options;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_activity;
    UnitEngine m_engine;
    Clock::time_point m_start;
    Time m_lastActivity {};
    QByteArray m_unwritten; // due, but the master would not take it yet
    std::vector<Time> m_sentTimes;
    bool m_stopRequested = false;
    bool m_connected = false;
    QString m_devicePath;
    QString m_error;
    QString m_linkTarget; // what our link points at, empty if we made none

    int m_master = -1;
    int m_slave = -1; // kept open so the master never sees a hang-up
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::thread m_thread;
};

} // namespace sim
