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
    // A symlink to the device, made at start and removed at the end, with a
    // lock file beside it (PATH.lock) that names the unit holding it. Only a
    // link of ours, one that a unit no longer running recorded, or a dangling
    // one to a pty is replaced; anything else makes start() fail, and so does
    // a link another running unit holds.
    QString link {};
    // Refuse (90 60 03 FF) what arrives while both sockets are busy.
    bool strict_buffer = false;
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
    // The most commands taken in and not yet carried out, since the last
    // resetOutstanding(), and how many arrived while both sockets were busy.
    size_t maxOutstanding() const;
    quint64 overBuffer() const;
    void resetOutstanding();
    // How many programs have the device open now.
    int openers() const;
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
    bool takeLock();
    void releaseLock();
    void removeLink();
    void watchOpeners();
    // The client's line settings, or why they are not 9600 8N1 raw.
    QString lineProblemLocked() const;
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
    int m_watch = -1; // inotify on the device: who opens and closes it
    int m_openers = 0;
    int m_lock = -1;
    QString m_recordedDevice; // what the lock file said before we took it
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
    std::thread m_thread;
};

} // namespace sim
