// kinewipe-bench: how close the program comes to the serial line's limits,
// each figure next to a reference measured in the same run. Prints a
// markdown table and writes it to --output.
#include "bench/figures.hpp"
#include "bench/preview_cost.hpp"
#include "bench/report.hpp"

#include "serial/command_text.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>

#include <chrono>
#include <cstdio>

// Each wanted figure appends its rows to one list, which becomes the table at the end. A unit that
// does not start is no reason to stop: idle_wait() and go_latency(), for example, return a row
// carrying the error text. The exit status is therefore 1 only when the output file cannot be
// written.
int main(int argc, char **argv)
{
    // The figures must not depend on a desktop being there, nor on its
    // compositor: every window here and in the programs started is offscreen,
    // but for the preview's, which is measured on an X server of its own.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen while this object is built, so the variable above has to be
    // set before it.
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kinewipe-bench"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Benchmarks of Kinewipe against references measured in the same run."));
    parser.addHelpOption();
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")},
                                    QStringLiteral("Also write the table to <file>."), QStringLiteral("file"));
    // The paths of the programs to start default to values compiled in by the build; an option
    // overrides them for one run.
    const QCommandLineOption kinewipe(QStringLiteral("kinewipe"), QStringLiteral("The kinewipe program to start."),
                                      QStringLiteral("path"), QStringLiteral(KINEWIPE_BENCH_APP));
    const QCommandLineOption bare(QStringLiteral("bare"), QStringLiteral("The bare Qt Widgets program to start."),
                                  QStringLiteral("path"), QStringLiteral(KINEWIPE_BENCH_BARE));
    const QCommandLineOption only(QStringLiteral("only"), QStringLiteral("Measure only figure <n> (1 to 11)."),
                                  QStringLiteral("n"));
    const QCommandLineOption unit(QStringLiteral("unit"), QStringLiteral("The kinewipe-unit program to start."),
                                  QStringLiteral("path"), QStringLiteral(KINEWIPE_BENCH_UNIT));
    parser.addOptions({output, kinewipe, bare, unit, only});
    // Prints the help or an option error and exits by itself, so the code below sees valid options
    // only.
    parser.process(application);
    // 0 stands for every figure. Text that is no number also converts to 0, while a number beyond
    // the list, such as 12, matches no block and gives a table without rows.
    const int chosen = parser.isSet(only) ? parser.value(only).toInt() : 0;
    const auto wanted = [chosen](int figure) { return chosen == 0 || chosen == figure; };

    const auto began = std::chrono::steady_clock::now();
    std::vector<bench::Row> rows;
    // Progress goes to stderr, which keeps stdout to the table alone when it is redirected, and is
    // flushed so that it shows before a long measurement.
    const auto progress = [](const char *what) {
        std::fprintf(stderr, "kinewipe-bench: %s\n", what);
        std::fflush(stderr);
    };

    if (wanted(1)) {
        progress("1. idle wait (3 s)");
        rows.push_back(bench::idle_wait());
    }
    // Figure 3 runs first: its paced Rotation run shows where the steps are,
    // and figure 2 replays those steps.
    std::vector<bench::Row> fidelity;
    // Both results of the fidelity run outlive its block because two later blocks use them. With
    // --only 2 the run still takes place, for its steps, but its rows are left out; with --only 3
    // the steps go unused.
    std::vector<bench::Step> rotation_steps;
    if (wanted(2) || wanted(3)) {
        progress("3. wire fidelity (motions 10 and 16, about 20 s)");
        bench::Fidelity f = bench::wire_fidelity();
        fidelity = std::move(f.rows);
        rotation_steps = std::move(f.rotation_steps);
    }
    if (wanted(2)) {
        progress("2. per-step overhead");
        rows.push_back(bench::step_overhead(rotation_steps));
    }
    // Added after figure 2's row, though measured before it, to keep the table in numerical order.
    if (wanted(3))
        rows.insert(rows.end(), fidelity.begin(), fidelity.end());
    if (wanted(4)) {
        progress("4. STOP latency (about 10 s)");
        rows.push_back(bench::stop_latency());
    }
    if (wanted(5)) {
        progress("5. start-up (about 6 s)");
        const auto start = bench::start_up({parser.value(kinewipe), parser.value(bare)});
        rows.insert(rows.end(), start.begin(), start.end());
    }
    if (wanted(6)) {
        progress("6. preview cost under X (about 25 s)");
        rows.push_back(bench::preview_cost(parser.value(unit)));
    }
    if (wanted(7)) {
        progress("7. remote STOP latency (about 15 s)");
        rows.push_back(bench::remote_stop_latency());
    }
    if (wanted(8)) {
        progress("8. per-step time through ser2net, and motion 10 at `unit` timing (about 40 s)");
        rows.push_back(bench::ser2net_step_overhead());
        rows.push_back(bench::ser2net_unit_timing());
    }
    if (wanted(9)) {
        progress("9. a hundred event streams watching runs (about 20 s)");
        const auto watched = bench::watched_runs();
        rows.insert(rows.end(), watched.begin(), watched.end());
    }
    if (wanted(10)) {
        progress("10. GO latency (about 15 s)");
        rows.push_back(bench::go_latency());
    }
    if (wanted(11)) {
        progress("11. the example show at `unit` timing (about a minute)");
        rows.push_back(bench::show_timing(QStringLiteral(KINEWIPE_BENCH_EXAMPLE_SHOW)));
    }
    // The flag that ends a reply wait in idle_wait() is left raised once the measuring is over.
    serial::stop_flag = 1;

    // Covers the measuring alone, without the option parsing; the steady clock is not moved by a
    // change of the system time.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const QString table = bench::markdown(rows, bench::machine_lines(), seconds);
    // Printed before the file is tried, so a path that cannot be written does not lose minutes of
    // measurements.
    std::fputs(table.toUtf8().constData(), stdout);
    std::fflush(stdout);
    if (parser.isSet(output)) {
        QFile file(parser.value(output));
        // The write is attempted only if the open succeeded; an existing file is replaced.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(table.toUtf8()) < 0) {
            std::fprintf(stderr, "kinewipe-bench: cannot write %s\n", qPrintable(parser.value(output)));
            return 1;
        }
        std::fprintf(stderr, "kinewipe-bench: wrote %s\n", qPrintable(parser.value(output)));
    }
    return 0;
}
