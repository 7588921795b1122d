/*
 * Starts the session, waits for the line to go quiet, then clears the record; shuts down at the
 * end.
 */
#include "tests/remote/remote_fixture.hpp"

#include <chrono>

namespace test_remote {

SessionOnUnit::SessionOnUnit(sim::Timing timing) : fixture(timing)
{
    session.startUp();
    fixture.unit().waitForQuiet(std::chrono::milliseconds(50), std::chrono::seconds(20));
    fixture.clear();
}

SessionOnUnit::~SessionOnUnit() { session.shutDown(); }

} // namespace test_remote
