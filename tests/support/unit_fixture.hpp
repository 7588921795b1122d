#pragma once
// The virtual unit on a pty, for tests that run whole motions or the whole
// panel against a unit that answers.

#include "sim/virtual_unit.hpp"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace test_support {

class UnitOnPty {
public:
    // With a link path, port() is the link rather than the device, so that it
    // keeps naming the unit across hangUp() and reconnect().
    explicit UnitOnPty(sim::Timing timing = sim::Timing::Instant, const QString &link = {});
    ~UnitOnPty();

    sim::VirtualUnit &unit() { return *m_unit; }
    QString devicePath() const { return m_unit->devicePath(); }
    QString linkPath() const { return m_unit->linkPath(); }
    // The port a controller opens to reach it.
    QString port() const { return m_port; }

    // Waits until the line has been quiet for a while, then returns the
    // packets received since the last clear.
    QList<QByteArray> settledPackets(int quiet_ms = 60);
    void clear() { m_unit->clearLog(); }

private:
    std::unique_ptr<sim::VirtualUnit> m_unit;
    QString m_port;
};

// How far the line has got, for a StopWatchdog's failure message: how many
// packets the unit has had and the last of them (null: no unit yet).
QString sent_so_far(UnitOnPty *unit);

} // namespace test_support
