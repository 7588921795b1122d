/*
 * Turns measured figures into a markdown report and describes the machine they came from.
 * markdown() takes rows whose cells are finished text, so callers format their numbers with
 * fixed(), significant() or times() first. Those three print NaN as n/a, which lets a missing
 * measurement pass through the arithmetic and still give a readable cell.
 */
#include "bench/report.hpp"

#include <QFile>
#include <QSysInfo>

#include <cmath>
#include <sched.h>
#include <unistd.h>

namespace bench {
namespace {

QString cpu_model()
{
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    if (!cpuinfo.open(QIODevice::ReadOnly))
        return QStringLiteral("unknown CPU");
    // Files under /proc report a size of 0, so the text is read whole and then split. The first
    // "model name" line is enough; a system whose cpuinfo has none ends at the fallback below.
    for (const QByteArray &line : cpuinfo.readAll().split('\n')) {
        if (line.startsWith("model name")) {
            const qsizetype colon = line.indexOf(':');
            return QString::fromLatin1(line.mid(colon + 1).trimmed());
        }
    }
    return QStringLiteral("unknown CPU");
}

int usable_cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    // The affinity mask counts only the cores this thread may run on: pinned to 4 of 16 it gives
    // 4. If the call fails, the online count stands in.
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return int(::sysconf(_SC_NPROCESSORS_ONLN));
}

} // namespace

QStringList machine_lines()
{
    return {
        QStringLiteral("CPU: %1").arg(cpu_model()),
        QStringLiteral("Cores usable by the benchmark: %1 (of %2 online)")
            .arg(usable_cores())
            .arg(::sysconf(_SC_NPROCESSORS_ONLN)),
        QStringLiteral("Kernel: %1 %2").arg(QSysInfo::kernelType(), QSysInfo::kernelVersion()),
        QStringLiteral("System: %1").arg(QSysInfo::prettyProductName()),
        QStringLiteral("Qt %1, %2, %3 build").arg(QString::fromLatin1(qVersion()),
                                                  QStringLiteral("g++ " __VERSION__),
                                                  QStringLiteral(KINEWIPE_BENCH_BUILD_TYPE)),
    };
}

QString fixed(double value, int decimals)
{
    if (std::isnan(value))
        return QStringLiteral("n/a");
    return QString::number(value, 'f', decimals);
}

QString significant(double value, int digits)
{
    if (std::isnan(value))
        return QStringLiteral("n/a");
    return QString::number(value, 'g', digits);
}

QString times(double ratio)
{
    if (std::isnan(ratio) || std::isinf(ratio))
        return QStringLiteral("n/a");
    // Three decimals would flatten small ratios, so they get two significant digits: 0.00123 gives
    // ×0.0012, while 1.5 gives ×1.500 and 12.34 gives ×12.3.
    if (ratio < 0.01)
        return QStringLiteral("×%1").arg(significant(ratio, 2));
    return QStringLiteral("×%1").arg(fixed(ratio, ratio < 10 ? 3 : 1));
}

QString markdown(const std::vector<Row> &rows, const QStringList &machine, double seconds)
{
    QString out;
    out += QStringLiteral("| Figure | Kinewipe | Reference | Ratio | Target |\n");
    out += QStringLiteral("|---|---|---|---|---|\n");
    for (const Row &row : rows)
        out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n").arg(row.figure, row.ours, row.reference, row.ratio, row.target);
    out += QStringLiteral("\n");
    // Notes follow the table because a list item between rows would end it.
    for (const Row &row : rows) {
        if (!row.notes.isEmpty())
            out += QStringLiteral("- %1. %2\n").arg(row.figure, row.notes.join(QLatin1Char(' ')));
    }
    out += QStringLiteral("\nMeasured on:\n\n");
    for (const QString &line : machine)
        out += QStringLiteral("- %1\n").arg(line);
    out += QStringLiteral("- The whole run took %1 s.\n").arg(fixed(seconds, 1));
    return out;
}

} // namespace bench
