#pragma once
// The virtual unit on a pty with the panel's side of the line open on it, for
// the tests that play the panel byte by byte. A test class derives from it and
// calls startUnit() in init(), stopUnit() in cleanup().

#include "sim/virtual_unit.hpp"
#include "sim_client.hpp"

#include <QTest>

#include <memory>

namespace sim_test {

class UnitOnLine {
protected:
    std::unique_ptr<sim::VirtualUnit> m_unit;
    std::unique_ptr<SimClient> m_client;

    // A fresh unit with these options; fails the running test if it cannot
    // start or its line cannot be opened.
    void startUnit(const sim::Options &options = {.timing = sim::Timing::Instant})
    {
        stopUnit();
        m_unit = std::make_unique<sim::VirtualUnit>(options);
        QVERIFY2(m_unit->start(), qPrintable(m_unit->errorString()));
        m_client = std::make_unique<SimClient>(m_unit->devicePath());
        QVERIFY(m_client->isOpen());
    }

    // The line closes before the unit goes.
    void stopUnit()
    {
        m_client.reset();
        m_unit.reset();
    }
};

} // namespace sim_test
