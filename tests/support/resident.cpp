/*
 * Measures the memory the process holds, from the AddressSanitizer allocator or else from the
 * kernel's figures.
 */
#include "tests/support/resident.hpp"

#include <QFile>

#include <cstddef>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace test_support {

qint64 resident_bytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    // The second field times the page size is the result: 1000 pages of 4096 bytes give 4096000.
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // Size, then resident, in pages.
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
#endif
}

} // namespace test_support
