// kinewipe-unit: a virtual XV-D1000 on a pseudo-terminal. Prints the serial
// device to point the panel at, then answers until SIGINT, SIGTERM or the
// preview window closes.
#include "sim/preview_window.hpp"
#include "sim/virtual_unit.hpp"

#include <QApplication>

#include <string_view>
#include <QCommandLineParser>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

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
    std::fprintf(stderr, "kinewipe-unit: %s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    // The kind of application has to be known before the arguments are parsed;
    // help and version need no display either.
    bool headless = false;
    bool windowless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        headless = headless || arg == "--headless";
        windowless = windowless || arg == "--help" || arg == "-h" || arg == "--help-all" || arg == "--version"
                     || arg == "-v";
    }
    std::unique_ptr<QCoreApplication> app;
    if (headless || windowless)
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        app = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kinewipe-unit"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A virtual XV-D1000 effects unit on a pseudo-terminal."));
    parser.addHelpOption();
    const QCommandLineOption headlessOption(QStringLiteral("headless"), QStringLiteral("Run without the preview window."));
    const QCommandLineOption timingOption(QStringLiteral("timing"),
                                          QStringLiteral("How fast the unit answers: instant, wire or unit."),
                                          QStringLiteral("timing"), QStringLiteral("unit"));
    const QCommandLineOption linkOption(QStringLiteral("link"),
                                        QStringLiteral("Make PATH a symlink to the device (only replaces a link of a unit)."),
                                        QStringLiteral("PATH"));
    const QCommandLineOption logOption(QStringLiteral("log"), QStringLiteral("Write the packet log to FILE."),
                                       QStringLiteral("FILE"));
    parser.addOptions({headlessOption, timingOption, linkOption, logOption});
    parser.process(*app);
    if (!parser.positionalArguments().isEmpty()) {
        fail(QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().first()));
        return 2;
    }

    const auto timing = sim::timingFromName(parser.value(timingOption));
    if (!timing) {
        fail(QStringLiteral("unknown timing \"%1\" (instant, wire or unit)").arg(parser.value(timingOption)));
        return 2;
    }

    QFile logFile;
    if (parser.isSet(logOption)) {
        logFile.setFileName(parser.value(logOption));
        if (!logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            fail(QStringLiteral("cannot write %1: %2").arg(logFile.fileName(), logFile.errorString()));
            return 1;
        }
    }

    sim::VirtualUnit unit({.timing = *timing, .link = parser.value(linkOption)});
    if (!unit.start()) {
        fail(unit.errorString());
        return 1;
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
            out << sim::formatLogEntry(e) << '\n';
        out.flush();
        nextSerial = entries.back().serial + 1;
    };
    QObject::connect(&unit, &sim::VirtualUnit::changed, app.get(), writeLog);

    std::printf("%s\n", unit.devicePath().toLocal8Bit().constData());
    std::fflush(stdout);

    std::unique_ptr<sim::PreviewWindow> window;
    if (!headless) {
        window = std::make_unique<sim::PreviewWindow>(unit);
        window->resize(1100, 700);
        window->show();
    }
    const int result = app->exec();
    window.reset();
    unit.stop();
    writeLog();
    return result;
}
