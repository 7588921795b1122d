// Figure 5: from starting the program to its last start-up byte at the unit,
// and the memory it holds by then, against a bare Qt Widgets window.
#include "bench/figures.hpp"

#include "sim/virtual_unit.hpp"

#include <QFile>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. Passing it to posix_spawn() gives the children the
// benchmark's own environment.
extern char **environ;

namespace bench {
namespace {

// Counted starts of each variant. With the warm-ups, three variants make 3 × (5 + 1) = 18 starts.
constexpr int kLaunches = 5;

using namespace std::chrono_literals;

// One start of a program. When problem is set, the times are still 0 and mean nothing, so
// summarise() leaves the whole launch out.
struct Launch {
    double first_byte_ms = 0;
    double start_up_ms = 0;
    double peak_rss_mib = 0;
    int bytes = 0;
    QString problem;
};

// VmHWM: the most the process has had resident at any time.
double peak_rss_mib(pid_t pid)
{
    // The process must still exist, running or not yet reaped, so launch() calls this before
    // end_process().
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return std::nan("");
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The label is 6 characters long and the value is in kB: "VmHWM: 51200 kB" leaves "51200",
        // which gives 50 MiB.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return std::nan("");
}

// Stops the child and reaps it, so no zombie is left and the next launch does not run beside it.
// It gets 200 polls of 10 ms, about 2 s, to obey SIGTERM before SIGKILL, after which the wait may
// block.
void end_process(pid_t pid)
{
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Starts `program --port DEVICE [extra...]`, waits until the unit has heard
// nothing from it for a while, and takes the time of the last byte that arrived.
Launch launch(const QString &program, sim::VirtualUnit &unit, const QStringList &extra = {})
{
    Launch result;
    // The unit is shared by all launches. Waiting for quiet before clearing keeps late bytes of
    // the previous program out of this one's log, where they would count as its first byte.
    unit.waitForQuiet(20ms, 5s);
    unit.clearLog();

    const QByteArray path = QFile::encodeName(program);
    const QByteArray port = QFile::encodeName(unit.devicePath());
    std::vector<QByteArray> words {path, QByteArrayLiteral("--port"), port};
    for (const QString &word : extra)
        words.push_back(word.toUtf8());
    std::vector<char *> argv;
    // argv only points into words, so words is filled completely beforehand and has to outlive the
    // spawn. data() detaches, which gives each argument a writable buffer of its own.
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The child's output goes to /dev/null so that it cannot mix with the benchmark's own.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    pid_t pid = -1;
    // Taken from the unit's clock, the one the arrival times use, so the two can be subtracted. It
    // is read right before the spawn, so creating and loading the process count towards the
    // start-up time.
    const Time started = unit.now();
    const int failed = ::posix_spawn(&pid, path.constData(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    // posix_spawn() returns the error number itself. This must return before end_process(): pid
    // may still be -1, and kill() with -1 signals every process the user is allowed to signal.
    if (failed != 0) {
        result.problem = QStringLiteral("cannot start %1").arg(program);
        return result;
    }
    if (!unit.waitForReceived(1, 30s)) {
        result.problem = QStringLiteral("%1 sent nothing").arg(program);
    } else {
        // Start-up counts as over once the unit has heard nothing for 300 ms. That silence is not
        // in the figure: bytes at 180, 190 and 240 ms give a first byte of 180 and a start-up of
        // 240.
        unit.waitForQuiet(300ms, 30s);
        const std::vector<Time> arrivals = unit.receivedTimes();
        result.first_byte_ms = to_ms(arrivals.front() - started);
        result.start_up_ms = to_ms(arrivals.back() - started);
        result.bytes = int(arrivals.size());
    }
    result.peak_rss_mib = peak_rss_mib(pid);
    end_process(pid);
    return result;
}

// Medians over the launches of one variant. They begin as NaN rather than 0, so a figure that was
// never set prints as n/a instead of as a very fast start.
struct Summary {
    double first_byte_ms = std::nan("");
    double start_up_ms = std::nan("");
    double peak_rss_mib = std::nan("");
    int bytes = 0;
    QString problem;
};

Summary summarise(const std::vector<Launch> &launches)
{
    Summary s;
    std::vector<double> first;
    std::vector<double> times;
    std::vector<double> memory;
    for (const Launch &l : launches) {
        if (!l.problem.isEmpty()) {
            // A failed start is dropped from the medians but still reported. If several fail, the
            // last one's text is kept; likewise bytes comes from the last good start, not from a
            // median.
            s.problem = l.problem;
            continue;
        }
        first.push_back(l.first_byte_ms);
        times.push_back(l.start_up_ms);
        memory.push_back(l.peak_rss_mib);
        s.bytes = l.bytes;
    }
    s.first_byte_ms = quantile(first, 0.5);
    s.start_up_ms = quantile(times, 0.5);
    s.peak_rss_mib = quantile(memory, 0.5);
    return s;
}

} // namespace

// Measures both programs on one virtual unit and returns a time row and a memory row from the same
// launches. If a program is missing or the unit does not start, a single row carries the reason in
// place of the figure.
std::vector<Row> start_up(const Programs &programs)
{
    const QString time_figure = QStringLiteral("5. Start-up to last byte at the unit");
    const QString memory_figure = QStringLiteral("5. Peak resident memory after start-up");
    const auto runnable = [](const QString &program) { return !program.isEmpty() && ::access(QFile::encodeName(program).constData(), X_OK) == 0; };
    if (!runnable(programs.kinewipe) || !runnable(programs.bare)) {
        // Names one program only: if both are missing, it is the first that is reported.
        const QString missing = QStringLiteral("not built (%1)").arg(runnable(programs.kinewipe) ? programs.bare : programs.kinewipe);
        return {{time_figure, missing, {}, {}, {}, {}}};
    }
    sim::VirtualUnit unit(sim::Options {.timing = sim::Timing::Instant});
    if (!unit.start())
        return {{time_figure, unit.errorString(), {}, {}, {}, {}}};

    // One start of each first, not counted, so that both find the libraries
    // in the page cache.
    // The caption variant shows one of the panel's captions and nothing else.
    const QStringList caption {QStringLiteral("--caption"), QStringLiteral("スタンバイ")};
    launch(programs.kinewipe, unit);
    launch(programs.bare, unit);
    launch(programs.bare, unit, caption);
    std::vector<Launch> ours;
    std::vector<Launch> bare;
    std::vector<Launch> captioned;
    // The variants take turns within each round, so a slow spell of the machine touches all three
    // instead of falling on one of them.
    for (int i = 0; i < kLaunches; ++i) {
        ours.push_back(launch(programs.kinewipe, unit));
        bare.push_back(launch(programs.bare, unit));
        captioned.push_back(launch(programs.bare, unit, caption));
    }
    const Summary k = summarise(ours);
    const Summary b = summarise(bare);
    // The captioned starts get no row; they only feed the last time note.
    const Summary c = summarise(captioned);

    QStringList time_notes {
        QStringLiteral("Median of %1 starts each, alternating, after one warm-up start of each; offscreen platform; "
                       "from posix_spawn() to the last byte that reaches an `instant` unit (%2 bytes from "
                       "`kinewipe --port`, %3 from the bare program).")
            .arg(kLaunches)
            .arg(k.bytes)
            .arg(b.bytes),
        QStringLiteral("Kinewipe's first byte arrives at %1 ms: the window is built, shown and painted before "
                       "the standby sequence begins.")
            .arg(fixed(k.first_byte_ms, 1)),
        QStringLiteral("The bare program (bench/bare_window.cpp) shows an empty QWidget of the panel's size and, "
                       "from its first event-loop turn, writes one packet to the device with write(). Given one "
                       "label with the caption スタンバイ it takes %1 ms and %2 MiB: the first text on the screen "
                       "(fontconfig and a Japanese face) is that much of the difference.")
            .arg(fixed(c.start_up_ms, 1), fixed(c.peak_rss_mib, 1)),
    };
    for (const QString &problem : {k.problem, b.problem, c.problem}) {
        if (!problem.isEmpty())
            time_notes << problem + QLatin1Char('.');
    }
    // A median that is NaN makes its ratio NaN too, so both cells read n/a. Problems are listed
    // under the time row alone, though they concern the memory row as well.
    return {
        {time_figure, QStringLiteral("%1 ms").arg(fixed(k.start_up_ms, 1)),
         QStringLiteral("%1 ms (bare Qt Widgets window)").arg(fixed(b.start_up_ms, 1)),
         times(k.start_up_ms / b.start_up_ms), QStringLiteral("-"), time_notes},
        {memory_figure, QStringLiteral("%1 MiB").arg(fixed(k.peak_rss_mib, 1)),
         QStringLiteral("%1 MiB (bare Qt Widgets window)").arg(fixed(b.peak_rss_mib, 1)),
         times(k.peak_rss_mib / b.peak_rss_mib), QStringLiteral("-"),
         {QStringLiteral("VmHWM from /proc once start-up is over, median of the same starts.")}},
    };
}

} // namespace bench
