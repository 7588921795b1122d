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

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_signalPipe[1], &c, 1);
}

// SIGINT and SIGTERM end the event loop from the loop itself.
bool catchSignals(QCoreApplication &app)
{
    if (::pipe2(g_signalPipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char drain[16];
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
int usageError(const QString &message)
{
    fail(message);
    std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
    return 2;
}

// Qt's messages while the display is opened are held back: if it cannot be
// opened, one line of ours says so instead of Qt's abort.
QStringList g_held;

void holdWhileOpening(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtFatalMsg) {
        const QByteArray display = qgetenv("DISPLAY");
        std::fprintf(stderr, "%s: cannot open the display%s for the preview; --headless runs without it\n", kProgram,
                     display.isEmpty() ? "" : (" \"" + display + "\"").constData());
        std::_Exit(1);
    }
    g_held << qFormatLogMessage(type, context, message);
}

// Whether the log can be written, without creating or emptying it.
QString logProblem(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if (info.isDir())
            return QStringLiteral("cannot write %1: it is a folder").arg(path);
        return info.isWritable() ? QString() : QStringLiteral("cannot write %1: permission denied").arg(path);
    }
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("cannot write %1: no such folder").arg(path);
    return ::access(QFile::encodeName(folder.absoluteFilePath()).constData(), W_OK | X_OK) == 0
               ? QString()
               : QStringLiteral("cannot write %1: permission denied").arg(path);
}

} // namespace

int main(int argc, char **argv)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A virtual XV-D1000 effects unit on a pseudo-terminal."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption versionOption(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    const QCommandLineOption headlessOption(QStringLiteral("headless"), QStringLiteral("Run without the preview window."));
    const QCommandLineOption timingOption(QStringLiteral("timing"),
                                          QStringLiteral("How fast the unit answers: instant, wire or unit."),
                                          QStringLiteral("timing"), QStringLiteral("unit"));
    const QCommandLineOption strictOption(QStringLiteral("strict-buffer"),
                                          QStringLiteral("Refuse a command that arrives while both sockets are busy "
                                                         "(90 60 03 FF), instead of queueing it."));
    const QCommandLineOption linkOption(QStringLiteral("link"),
                                        QStringLiteral("Make PATH a symlink to the device (only replaces a link of a unit)."),
                                        QStringLiteral("PATH"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Write the packet log to FILE."),
                                       QStringLiteral("FILE"));
    parser.addOptions({helpOption, versionOption, headlessOption, timingOption, strictOption, linkOption, logOption});

    // Everything is checked before a display is needed or a file is touched.
    QStringList arguments {QString::fromLatin1(kProgram)};
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(helpOption)) {
        // The usage line names the program, not the path it was started by.
        int fakeArgc = 1;
        char name[] = "kinewipe-unit";
        char *fakeArgv[] = {name, nullptr};
        QCoreApplication app(fakeArgc, fakeArgv);
        std::fputs(parser.helpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::printf("%s %s\n", kProgram, KINEWIPE_VERSION);
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    const auto timing = sim::timing_from_name(parser.value(timingOption));
    if (!timing)
        return usageError(QStringLiteral("unknown timing '%1' (instant, wire or unit)").arg(parser.value(timingOption)));
    const bool headless = parser.isSet(headlessOption);
    const QString logPath = parser.value(logOption);
    if (parser.isSet(logOption)) {
        if (logPath.isEmpty())
            return usageError(QStringLiteral("--log needs a file name"));
        if (const QString problem = logProblem(logPath); !problem.isEmpty()) {
            fail(problem);
            return 1;
        }
    }
    if (parser.isSet(linkOption) && parser.value(linkOption).isEmpty())
        return usageError(QStringLiteral("--link needs a path"));

    std::unique_ptr<QCoreApplication> app;
    if (headless) {
        app = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        const QtMessageHandler previous = qInstallMessageHandler(holdWhileOpening);
        app = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler(previous);
        for (const QString &message : std::as_const(g_held))
            std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        g_held.clear();
    }
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgram));
    QCoreApplication::setApplicationVersion(QStringLiteral(KINEWIPE_VERSION));

    sim::VirtualUnit unit(
        {.timing = *timing, .link = parser.value(linkOption), .strict_buffer = parser.isSet(strictOption)});
    if (!unit.start()) {
        fail(unit.errorString());
        return 1;
    }
    // The log is emptied only once the unit runs.
    QFile logFile;
    if (!logPath.isEmpty()) {
        logFile.setFileName(logPath);
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            fail(QStringLiteral("cannot write %1: %2").arg(logPath, logFile.errorString()));
            return 1;
        }
    }
    if (!catchSignals(*app)) {
        fail(QStringLiteral("cannot catch signals"));
        return 1;
    }

    quint64 nextSerial = 1;
    const auto writeLog = [&] {
        if (!logFile.isOpen())
            return;
        const std::vector<sim::LogEntry> entries = unit.logSince(nextSerial);
        if (entries.empty())
            return;
        QTextStream out(&logFile);
        for (const sim::LogEntry &e : entries)
            out << sim::format_log_entry(e) << '\n';
        out.flush();
        nextSerial = entries.back().serial + 1;
    };
    QObject::connect(&unit, &sim::VirtualUnit::changed, app.get(), writeLog);

    std::printf("%s\n", unit.devicePath().toLocal8Bit().constData());
    std::fflush(stdout);

    std::unique_ptr<sim::PreviewWindow> window;
    if (!headless) {
        window = std::make_unique<sim::PreviewWindow>(unit);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window->placeInside(screen->availableGeometry());
        window->show();
    }
    const int result = app->exec();
    window.reset();
    unit.stop();
    writeLog();
    return result;
}
