// Writes pictures of the virtual unit for docs/: the preview window during a
// picture-in-picture set-up and a circle wipe, and every pattern at mid level.
// Usage: sim_preview_shot DIR
#include "sim/patterns.hpp"
#include "sim/preview_window.hpp"
#include "sim/renderer.hpp"
#include "sim/virtual_unit.hpp"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Runs a local event loop for about ms milliseconds, so that timers, queued signals and repaints
// are handled while main() waits.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QImage all_patterns()
{
    const QSize cell(160, 120);
    constexpr int columns = 6;
    // Rounded up so that a part-filled last row still gets its space: 29 patterns in 6 columns
    // give 34 / 6 = 5 rows.
    const int rows = (int(sim::patterns().size()) + columns - 1) / columns;
    QImage sheet(columns * (cell.width() + 4) + 4, rows * (cell.height() + 20) + 4, QImage::Format_RGB32);
    sheet.fill(QColor(40, 40, 40));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    int i = 0;
    for (const sim::Pattern &pattern : sim::patterns()) {
        sim::UnitState state;
        state.pattern = pattern.number;
        // Strictly between 0 and 255, because at either end render_output() returns one input's
        // card alone and no shape would show.
        state.level = 128;
        // Cells fill row by row: i = 7 is column 1 of row 1, at x = 4 + 164 = 168 and y = 4 + 140
        // = 144.
        const int x = 4 + (i % columns) * (cell.width() + 4);
        const int y = 4 + (i / columns) * (cell.height() + 20);
        p.drawImage(QPoint(x, y), sim::render_output(state, cell));
        p.drawText(QRect(x, y + cell.height(), cell.width(), 18), Qt::AlignCenter,
                   QStringLiteral("%1 %2").arg(pattern.number).arg(QString::fromLatin1(pattern.name)));
        ++i;
    }
    return sheet;
}

} // namespace

// Returns 2 for wrong usage and 1 when the unit does not start or its device cannot be opened.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: sim_preview_shot DIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));

    sim::VirtualUnit unit({.timing = sim::Timing::Wire});
    if (!unit.start())
        return 1;
    sim::PreviewWindow window(unit);
    window.resize(sim::kPreviewSize);
    window.show();

    // O_NOCTTY keeps the unit's terminal from becoming this process's controlling terminal.
    const int fd = ::open(unit.devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return 1;
    // Raw mode keeps the terminal layer from translating or interpreting the packet bytes.
    termios tio {};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    // fromHex() skips the spaces, which only group the digits. The centre is sent as 1e 14, that
    // is 30 and 20.
    const QByteArray packets = QByteArray::fromHex(
        // inputs 1 and 3, a circle at (30, 20) well into the wipe, reversed
        "8101031101010101 01ff 8101031101020302 03ff"
        "810103230201 0203ff 810103230210 0100ff 81010323021f 1e14ff 810103210211 0708 0000ff"
        // a packet the unit does not know
        "81010377ff");
    [[maybe_unused]] const ssize_t n = ::write(fd, packets.constData(), size_t(packets.size()));
    unit.waitForQuiet(std::chrono::milliseconds(100), std::chrono::seconds(5));
    // Longer than the window's 250 ms limit between updates of its words, so the state and log can
    // catch up before the grab.
    settle(300);
    window.grab().save(dir.filePath(QStringLiteral("preview.png")));
    all_patterns().save(dir.filePath(QStringLiteral("preview-patterns.png")));
    ::close(fd);
    return 0;
}
