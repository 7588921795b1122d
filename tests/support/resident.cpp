#include "tests/support/resident.hpp"

#include <QFile>

#include <unistd.h>

namespace test_support {

qint64 resident_bytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    // Size, then resident, in pages.
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

} // namespace test_support
