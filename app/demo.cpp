#include "app/demo.hpp"

#include "sim/renderer.hpp"
#include "sim/virtual_unit.hpp"
#include "ui/form1.hpp"

#include <QDir>
#include <QPushButton>

#include <cstdio>

namespace app {
namespace {

constexpr int kStripFrames = 12;

} // namespace

int run_demo(ui::Form1 &form, sim::VirtualUnit &unit, int motion, const QString &out_dir)
{
    unit.waitForQuiet(std::chrono::milliseconds(100), std::chrono::seconds(5)); // start-up answered
    unit.clearLog();

    form.Command2[size_t(motion)]->click();
    form.cmd_start->click(); // returns once the run and its settle are over
    unit.waitForQuiet(std::chrono::milliseconds(100), std::chrono::seconds(10));

    const std::vector<sim::LogEntry> log = unit.log();
    int packets = 0;
    qsizetype reply_bytes = 0;
    for (const sim::LogEntry &entry : log) {
        packets += entry.packet ? 1 : 0;
        reply_bytes += entry.reply.size();
    }

    if (!QDir().mkpath(out_dir)) {
        std::fprintf(stderr, "kinewipe: cannot create %s\n", qPrintable(out_dir));
        return 1;
    }
    const QString panel_path = QDir(out_dir).filePath(QStringLiteral("panel.png"));
    const QString strip_path = QDir(out_dir).filePath(QStringLiteral("wipe-%1.png").arg(motion));
    if (!form.grab().save(panel_path) || !sim::renderStrip(sim::framesAcross(log, kStripFrames)).save(strip_path)) {
        std::fprintf(stderr, "kinewipe: cannot write the pictures in %s\n", qPrintable(out_dir));
        return 1;
    }
    const sim::UnitState end = unit.state();
    std::printf("motion %d: %d packets sent, %lld reply bytes counted; the unit ends at level %d\n", motion, packets,
                static_cast<long long>(reply_bytes), end.level);
    std::printf("wrote %s and %s\n", qPrintable(panel_path), qPrintable(strip_path));
    return 0;
}

} // namespace app
