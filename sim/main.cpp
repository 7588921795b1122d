// kinewipe-unit: a virtual XV-D1000 on a pseudo-terminal. Prints the serial
// device to point the panel at, then answers until SIGINT, SIGTERM or the
// preview window closes.
#include "sim/preview_window.hpp"
#include "sim/virtual_unit.hpp"
#include "version.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char *kProgram = "kinewipe-unit";

// The signal handler writes to the second end and the event loop watches the first.
int g_signalPipe[2] = {-1, -1};

// Only calls write(), which is allowed in a signal handler; quitting Qt from here would not be.
// The result can be ignored: if the pipe is full, a byte is already waiting to wake the loop.
void on_signal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// SIGINT and SIGTERM end the event loop from the loop itself.
bool catch_signals(QCoreApplication &app)
{
    // Non-blocking at both ends: the handler must not hang on a full pipe, and the loop that
    // drains it must end when it is empty.
    if (::pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    // System calls that can be restarted go on after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    // Owned by the application object, which deletes it.
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char drain[16];
        // Empties the pipe, so several signals in quick succession are handled as one.
        while (::read(g_signalPipe[0], drain, sizeof drain) > 0) {
        }
        app.quit();
    });
    return true;
}

void fail(const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, message.toLocal8Bit().constData());
}

// A mistake on the command line: one line and where to look, exit 2.
int usage_error(const QString &message)
{
    fail(message);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return 2;
}

// Qt's messages while the display is opened are held back: if it cannot be
// opened, one line of ours says so instead of Qt's abort.
QStringList g_held;

void hold_while_opening(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt aborts the process once a handler returns from a fatal message, so the exit has to happen
    // in here.
    if (type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY");
        // The quoted name is a temporary that lives until the end of this statement, so its
        // pointer must not be kept for later.
        std::fprintf(stderr, "%s: cannot open the display%s for the preview; --headless runs without it\n", kProgram,
                     display.isEmpty() ? "" : (" \"" + display + "\"").constData());
        // Ends at once without running destructors, as the application object is only half built
        // at this point.
        std::_Exit(1);
    }
    g_held << qFormatLogMessage(type, context, message);
}

// Whether the log can be written, without creating or emptying it.
QString log_problem(const QString &path)
{
    // An empty result means that no obstacle was found. The file can still fail to open later, so
    // main() checks that as well.
    const QFileInfo info(path);
    if (info.exists()) {
        if (info.isDir())
            return QStringLiteral("cannot write %1: it is a folder").arg(path);
        return info.isWritable() ? QString() : QStringLiteral("cannot write %1: permission denied").arg(path);
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("cannot write %1: no such folder").arg(path);
    // Creating a file takes both write and search permission on its folder.
    return ::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) == 0
               ? QString()
               : QStringLiteral("cannot write %1: permission denied").arg(path);
}

} // namespace

// Exits with 2 for a mistake on the command line, 1 when something cannot be opened or started,
// and otherwise with the result of the event loop. The order matters: options are checked first,
// then the application object is made, then the unit is started, and only then is the device path
// printed.
int main(int argc, char **argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A virtual XV-D1000 effects unit on a pseudo-terminal."));
    const QCommandLineOption help_option({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version_option(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    const QCommandLineOption headless_option(QStringLiteral("headless"), QStringLiteral("Run without the preview window."));
    const QCommandLineOption timing_option(QStringLiteral("timing"),
                                          QStringLiteral("How fast the unit answers: instant, wire or unit."),
                                          QStringLiteral("timing"), QStringLiteral("unit"));
    const QCommandLineOption strict_option(QStringLiteral("strict-buffer"),
                                          QStringLiteral("Refuse a command that arrives while both sockets are busy "
                                                         "(90 60 03 FF), instead of queueing it."));
    const QCommandLineOption link_option(QStringLiteral("link"),
                                        QStringLiteral("Make PATH a symlink to the device (only replaces a link of a unit)."),
                                        QStringLiteral("PATH"));
    const QCommandLineOption log_option(QStringLiteral("log"), QStringLiteral("Write the packet log to FILE."),
                                       QStringLiteral("FILE"));
    parser.addOptions({help_option, version_option, headless_option, timing_option, strict_option, link_option, log_option});

    // Everything is checked before a display is needed or a file is touched.
    QStringList arguments {QString::fromLatin1(kProgram)};
    // Built by hand from argv, because there is no application object yet to ask for the
    // arguments.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // parse() only reports a mistake, whereas process() would print its own message and exit.
    if (!parser.parse(arguments))
        return usage_error(parser.errorText());
    if (parser.isSet(help_option)) {
        // The usage line names the program, not the path it was started by.
        int fake_argc = 1;
        // A writable array, since argv takes pointers to non-const characters. It and the count
        // must outlive the application object, which keeps referring to them.
        char name[] = "kinewipe-unit";
        char *fake_argv[] = {name, nullptr};
        // helpText() takes the program name from the application object, so one has to exist while
        // it runs.
        QCoreApplication app(fake_argc, fake_argv);
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(version_option)) {
        std::printf("%s %s\n", kProgram, KINEWIPE_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage_error(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    const auto timing = sim::timing_from_name(parser.value(timing_option));
    if (!timing)
        return usage_error(QStringLiteral("unknown timing '%1' (instant, wire or unit)").arg(parser.value(timing_option)));
    const bool headless = parser.isSet(headless_option);
    const QString log_path = parser.value(log_option);
    // Asks whether the option was given, not whether it has a value, so that an empty file name is
    // reported and not taken for no log at all.
    if (parser.isSet(log_option)) {
        if (log_path.isEmpty())
            return usage_error(QStringLiteral("--log needs a file name"));
        if (const QString problem = log_problem(log_path); !problem.isEmpty()) {
            fail(problem);
            return 1;
        }
    }
    if (parser.isSet(link_option) && parser.value(link_option).isEmpty())
        return usage_error(QStringLiteral("--link needs a path"));

    std::unique_ptr<QCoreApplication> app;
    if (headless) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        // Installed for the constructor alone; afterwards messages go to the previous handler
        // again.
        const QtMessageHandler previous = qInstallMessageHandler(hold_while_opening);
        app = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(previous);
        // The display has opened, so whatever was held back is printed now, in its original order.
        for (const QString &message : std::as_const(g_held))
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        g_held.clear();
    }
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(KINEWIPE_VERSION));

    // Made after the application object and declared before the window, so the window is destroyed
    // first on every way out.
    sim::VirtualUnit unit(
        {.timing = *timing, .link = parser.value(link_option), .strict_buffer = parser.isSet(strict_option)});
    if (!unit.start()) {
        fail(unit.errorString());
        return 1;
    }
    // The log is emptied only once the unit runs.
    QFile log_file;
    if (!log_path.isEmpty()) {
        log_file.setFileName(log_path);
        if (!log_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            fail(QStringLiteral("cannot write %1: %2").arg(log_path, log_file.errorString()));
            return 1;
        }
    }
    // Done before the device path is printed, so whoever reads the path can already stop the
    // program with a signal.
    if (!catch_signals(*app)) {
        fail(QStringLiteral("cannot catch signals"));
        return 1;
    }

    // The first serial not yet written. After entries 5 to 7 have gone to the file it is 8, so an
    // entry is written once, as it stands at that moment.
    quint64 next_serial = 1;
    const auto write_log = [&] {
        if (!log_file.isOpen())
            return;
        const std::vector<sim::LogEntry> entries = unit.logSince(next_serial);
        // The signal also comes when only the state has changed, and then there is nothing to
        // write.
        if (entries.empty())
            return;
        QTextStream out(&log_file);
        for (const sim::LogEntry &e : entries)
            out << sim::format_log_entry(e) << '\n';
        // Flushed on each call, so the file can be followed while the unit runs.
        out.flush();
        next_serial = entries.back().serial + 1;
    };
    QObject::connect(&unit, &sim::VirtualUnit::changed, app.get(), write_log);

    std::printf("%s\n", unit.devicePath().toLocal8Bit().constData());
    // Output to a pipe is buffered in full, so without this a script waiting for the path would
    // not get it while the program runs.
    std::fflush(stdout);

    std::unique_ptr<sim::PreviewWindow> window;
    if (!headless) {
        window = std::make_unique<sim::PreviewWindow>(unit);
        // There may be no primary screen; the window is then shown without being placed.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window->placeInside(screen->availableGeometry());
        window->show();
    }
    const int result = app->exec();
    // The window was given a reference to the unit, so it goes before the unit is stopped.
    window.reset();
    unit.stop();
    // Picks up entries that were logged after the last change signal was handled.
    write_log();
    return result;
}
