#pragma once
// The session that the remote's tests drive: on a virtual unit behind a pty,
// after the start-up the window would run, its start-up packets cleared,
// with the remote's Controls over it.

#include "remote/controls.hpp"
#include "session/session.hpp"
#include "tests/support/unit_fixture.hpp"

namespace test_remote {

struct SessionOnUnit {
    explicit SessionOnUnit(sim::Timing timing = sim::Timing::Instant);
    ~SessionOnUnit();

    test_support::UnitOnPty fixture;
    session::Session session {fixture.port()};
    remote::Controls controls {session};
};

} // namespace test_remote
