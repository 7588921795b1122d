#pragma once
// The figures as a markdown table, and the machine they were measured on.

#include <QString>
#include <QStringList>

#include <vector>

namespace bench {

struct Row {
    QString figure;     // "1. Idle wait (CPU s per wall s)"
    QString ours;       // Kinewipe's figure
    QString reference;  // the reference measured in the same run
    QString ratio;      // ours / reference, where that means something
    QString target;     // the goal, or "-"
    QStringList notes;  // how it was measured, in a sentence or two
};

// CPU model, cores usable by this process, kernel, Qt and compiler.
QStringList machine_lines();

QString markdown(const std::vector<Row> &rows, const QStringList &machine, double seconds);

QString fixed(double value, int decimals);
QString significant(double value, int digits); // 0.00012 rather than 0.0001
QString times(double ratio); // "×1.23"

} // namespace bench
