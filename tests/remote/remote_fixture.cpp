#include "tests/remote/remote_fixture.hpp"

#include <QFile>

#include <chrono>

namespace test_remote {

SessionOnUnit::SessionOnUnit(sim::Timing timing) : fixture(timing)
{
    session.startUp();
    fixture.unit().waitForQuiet(std::chrono::milliseconds(50), std::chrono::seconds(20));
    fixture.clear();
}

SessionOnUnit::~SessionOnUnit() { session.shutDown(); }

qint64 resident_bytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

} // namespace test_remote
