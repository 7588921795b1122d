/*
 * Plays one motion through the panel's own buttons and turns the virtual unit's log into a picture
 * strip and totals. The log is cleared once start-up is quiet and copied once the run is, so both
 * cover this run alone. A failure on the way gives exit code 1.
 */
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

bool make_out_dir(const QString &out_dir)
{
    if (QDir().mkpath(out_dir))
        return true;
    std::fprintf(stderr, "kinewipe: cannot create the folder '%s' for the pictures\n", qPrintable(out_dir));
    return false;
}

int run_demo(ui::Form1 &form, sim::VirtualUnit &unit, int motion, const QString &out_dir)
{
    unit.waitForQuiet(std::chrono::milliseconds(100), std::chrono::seconds(5)); // start-up answered
    unit.clearLog();

    // The motion number is the index itself, motion 3 being Command2[3], so it must be in range;
    // parse_command_line checks that.
    form.Command2[size_t(motion)]->click();
    form.cmd_start->click(); // returns once the run and its settle are over
    if (!form.isVisible())
        return 1; // closed during the run: no pictures of half a run
    unit.waitForQuiet(std::chrono::milliseconds(100), std::chrono::seconds(10));

    const std::vector<sim::LogEntry> log = unit.log();
    int packets = 0;
    qsizetype reply_bytes = 0;
    for (const sim::LogEntry &entry : log) {
        // An entry may carry no packet, so packets are counted one by one, while reply bytes are
        // summed over the whole log.
        packets += entry.packet ? 1 : 0;
        reply_bytes += entry.reply.size();
    }

    if (!make_out_dir(out_dir)) // made before the run; gone since?
        return 1;
    const QString panel_path = QDir(out_dir).filePath(QStringLiteral("panel.png"));
    const QString strip_path = QDir(out_dir).filePath(QStringLiteral("wipe-%1.png").arg(motion));
    // The strip is neither rendered nor saved if the panel's picture already failed.
    if (!form.grab().save(panel_path) || !sim::render_strip(sim::frames_across(log, kStripFrames)).save(strip_path)) {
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
