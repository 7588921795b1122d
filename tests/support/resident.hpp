#pragma once
// The memory the test process holds, to see that a far end that misbehaves
// does not make it grow.

#include <QtGlobal>

namespace test_support {

// Bytes held now: the resident memory, or under AddressSanitizer (which
// keeps freed memory aside for a while) the bytes allocated and not freed.
// -1 when the system does not say.
qint64 resident_bytes();

} // namespace test_support
