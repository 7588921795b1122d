// Figure 6: what the virtual unit's preview window costs on a real X server
// while motions run on the unit. kinewipe-unit shows its window on Xvfb with
// openbox; beside it, on a screen of its own, a window draws a test card at
// the preview's frame rate; a headless kinewipe-unit gets the same motions,
// so that the window's share is what the windowed unit uses beyond it.
#include "bench/preview_cost.hpp"

#include "bench/figures.hpp"
#include "serial/link.hpp"
#include "sim/preview_window.hpp"
#include "sim/virtual_unit.hpp"
#include "tests/support/raw_line.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <array>
#include <cmath>
#include <csignal>
#include <optional>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// One or two motions of each family: random, system, rotation, special,
// picture in picture.
constexpr std::array<int, 6> kMotions {1, 6, 10, 16, 18, 22};
// Passes over them that are measured, after one that is not.
constexpr int kPasses = 2;

// A motion as the panel sent it to a unit of the same timing.
struct Run {
    QByteArray bytes;
    std::vector<Step> steps;
    std::vector<Time> arrivals;
};

std::vector<Run> record_runs()
{
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Unit});
    if (!unit.start())
        return {};
    connect_to(unit);
    std::vector<Run> runs;
    for (int motion : kMotions) {
        const Recording r = record_motion(unit, motion);
        runs.push_back({r.bytes, steps_of(r.bytes, r.arrivals, sim::Timing::Unit), r.arrivals});
    }
    disconnect();
    return runs;
}

// Plays a run to the unit on `line` at its own pace: each step once the
// replies to the one before are in, and not before its time in the
// recording, so that a motion's holds stay holds.
void play(test_support::RawLine &line, const Run &run)
{
    const auto packets = split_packets(run.bytes);
    const Clock::time_point start = Clock::now();
    for (const Step &step : run.steps) {
        const Packet &head = packets[std::size_t(step.first_packet)];
        const Packet &tail = packets[std::size_t(step.first_packet + step.packets - 1)];
        std::this_thread::sleep_until(start + (run.arrivals[std::size_t(head.first)] - run.arrivals.front()));
        line.send(QByteArrayView(run.bytes).sliced(head.first, tail.first + tail.size - head.first));
        line.read(reply_bytes * step.packets, 5000);
    }
}

void play(test_support::RawLine &line, const std::vector<Run> &runs, int passes = 1)
{
    for (int pass = 0; pass < passes; ++pass) {
        for (const Run &run : runs)
            play(line, run);
    }
}

// CPU seconds another process has used so far, all its threads.
double cpu_seconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nan("");
    // The fields after the command name, which ends at the last ')'.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nan("");
    return (fields[11].toDouble() + fields[12].toDouble()) / double(::sysconf(_SC_CLK_TCK));
}

// The child of `parent` running `command`, if there is one.
std::optional<pid_t> child_named(pid_t parent, const QByteArray &command)
{
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(close + 2).split(' ');
        const bool named = open > 0 && line.mid(open + 1, close - open - 1) == command;
        if (named && fields.size() > 1 && fields[1].toInt() == parent)
            return pid;
    }
    return std::nullopt;
}

// A program on a screen of its own (tests/support/with_window_manager), or
// without one: its process, and the X server's.
class Program {
public:
    Program(const QString &program, const QStringList &arguments, bool on_screen)
        : m_name(QFile::encodeName(QFileInfo(program).fileName()).left(15)) // as /proc gives it
        , m_onScreen(on_screen)
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        if (on_screen)
            m_process.start(QStringLiteral(KINEWIPE_BENCH_WITH_WM), QStringList {program} + arguments);
        else
            m_process.start(program, arguments);
        if (!m_process.waitForStarted(5000))
            return;
        const Clock::time_point give_up = Clock::now() + 10s;
        while (Clock::now() < give_up && !(m_pid && (!on_screen || m_server))) {
            findProcesses();
            std::this_thread::sleep_for(20ms);
        }
    }
    ~Program()
    {
        // The window manager's script ends with its command.
        if (!m_pid)
            findProcesses();
        if (m_pid)
            ::kill(*m_pid, SIGTERM);
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }

    bool running() const { return m_pid.has_value(); }
    // The first line the program writes.
    QString firstLine()
    {
        while (!m_process.canReadLine() && m_process.waitForReadyRead(10000)) {
        }
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }
    double cpu() const { return m_pid ? cpu_seconds(*m_pid) : std::nan(""); }
    double serverCpu() const { return m_server ? cpu_seconds(*m_server) : std::nan(""); }

private:
    void findProcesses()
    {
        const auto started = pid_t(m_process.processId());
        if (started <= 0) // never started, or already ended
            return;
        if (!m_onScreen) {
            m_pid = started;
            return;
        }
        m_pid = child_named(started, m_name);
        m_server = child_named(started, "Xvfb");
    }

    QByteArray m_name;
    bool m_onScreen;
    QProcess m_process;
    std::optional<pid_t> m_pid;
    std::optional<pid_t> m_server;
};

// What each process used over the measured passes, as a share of a core.
struct Shares {
    double windowed = 0;
    double headless = 0;
    double windowed_server = 0;
    double card = 0;
    double card_server = 0;
    double seconds = 0;
};

} // namespace

Row preview_cost(const QString &unit_program)
{
    Row row {QStringLiteral("6. Preview during a run, under X (% of a core)"), {}, {}, {}, QStringLiteral("< 5 %"), {}};
    for (const char *tool : {"Xvfb", "openbox"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            row.ours = QStringLiteral("needs Xvfb and openbox (tools/install-deps)");
            return row;
        }
    }
    const std::vector<Run> runs = record_runs();
    if (runs.empty()) {
        row.ours = QStringLiteral("no virtual unit");
        return row;
    }

    Program windowed(unit_program, {}, true);
    Program headless(unit_program, {QStringLiteral("--headless")}, false);
    Program card(QStringLiteral(KINEWIPE_BENCH_CARD), {}, true);
    if (!windowed.running() || !headless.running() || !card.running()) {
        row.ours = QStringLiteral("could not start kinewipe-unit or the test card on Xvfb");
        return row;
    }
    test_support::RawLine windowed_line(windowed.firstLine());
    test_support::RawLine headless_line(headless.firstLine());
    if (!windowed_line.isOpen() || !headless_line.isOpen()) {
        row.ours = QStringLiteral("could not open kinewipe-unit's device");
        return row;
    }

    // The first pass draws every shape once (its field built), and is not counted.
    Shares shares;
    std::thread headless_driver([&] {
        play(headless_line, runs);
        const double before = headless.cpu();
        const Clock::time_point start = Clock::now();
        play(headless_line, runs, kPasses);
        shares.headless = (headless.cpu() - before) / std::chrono::duration<double>(Clock::now() - start).count();
    });
    play(windowed_line, runs);
    const double before = windowed.cpu();
    const double server_before = windowed.serverCpu();
    const double card_before = card.cpu();
    const double card_server_before = card.serverCpu();
    const Clock::time_point start = Clock::now();
    play(windowed_line, runs, kPasses);
    shares.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    shares.windowed = (windowed.cpu() - before) / shares.seconds;
    shares.windowed_server = (windowed.serverCpu() - server_before) / shares.seconds;
    shares.card = (card.cpu() - card_before) / shares.seconds;
    shares.card_server = (card.serverCpu() - card_server_before) / shares.seconds;
    headless_driver.join();

    const double window = shares.windowed - shares.headless;
    const auto percent = [](double share) { return fixed(100 * share, 2) + QStringLiteral(" %"); };
    row.ours = percent(window);
    row.reference = percent(shares.card) + QStringLiteral(" (a test card drawn at the same rate)");
    row.ratio = shares.card > 0 ? times(window / shares.card) : QStringLiteral("-");
    QStringList motions;
    for (int motion : kMotions)
        motions << QString::number(motion);
    row.notes << QStringLiteral("kinewipe-unit (unit timing) with its %1×%2 window on Xvfb with openbox, while "
                                "motions %3 run on it as the panel sent them, each step at its recorded time or once "
                                "the replies before it are in: %4 passes, %5 s, after a first pass that draws every "
                                "shape once.")
                     .arg(sim::kPreviewSize.width())
                     .arg(sim::kPreviewSize.height())
                     .arg(motions.join(QStringLiteral(", ")))
                     .arg(kPasses)
                     .arg(shares.seconds, 0, 'f', 1)
              << QStringLiteral("The window's share is the unit's whole process (%1) less a headless kinewipe-unit "
                                "given the same motions at the same time (%2); the X server drew it for %3.")
                     .arg(percent(shares.windowed), percent(shares.headless), percent(shares.windowed_server))
              << QStringLiteral("Reference: a window of the same size on a screen of its own, drawing test card 1 "
                                "scaled every 33 ms (the preview's frame interval) meanwhile; its X server: %1.")
                     .arg(percent(shares.card_server));
    return row;
}

} // namespace bench
