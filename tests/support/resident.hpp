#pragma once
// The test process's resident memory, to see that a far end that misbehaves
// does not make it grow.

#include <QtGlobal>

namespace test_support {

// Bytes resident now, or -1 when the system does not say.
qint64 resident_bytes();

} // namespace test_support
