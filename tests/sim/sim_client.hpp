#pragma once
// The panel's side of the cable, in plain POSIX: opens the virtual unit's
// device as a serial line and talks to it byte by byte.

#include "tests/support/raw_line.hpp"

namespace sim_test {

using SimClient = test_support::RawLine;
using test_support::hex;

// Sends a packet written as hex text and reads a reply of `length` bytes,
// as spaced hex so that a wrong reply reads plainly in a failure.
QByteArray replyTo(SimClient &client, const char *packet, qsizetype length);

// The process's CPU time so far, in milliseconds.
double cpu_milliseconds();

} // namespace sim_test
