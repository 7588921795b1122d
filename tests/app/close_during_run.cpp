// The real panel, started as the program starts it, closed while a run waits
// on a unit that never answers. Usage: close_during_run DEVICE [--manual |
// --signals] (--manual also opens the manual during the run; --signals leaves
// the closing to SIGTERM, SIGINT or SIGHUP, as the program does, and exits
// with 128 + the signal). Prints what it did on stdout; its exit code is the
// program's.
#include "app/quit_on_signals.hpp"
#include "session/session.hpp"
#include "ui/fonts.hpp"
#include "ui/form1.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kCloseAfterMs = 200; // well inside the first reply wait

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const bool with_manual = argc > 2 && std::strcmp(argv[2], "--manual") == 0;
    const bool by_signal = argc > 2 && std::strcmp(argv[2], "--signals") == 0;
    QApplication application(argc, argv);
    ui::install_font_substitutes();
    QApplication::setQuitOnLastWindowClosed(false);

    session::Session session(QString::fromLocal8Bit(argv[1]));
    ui::Form1 form(session);
    QObject::connect(&form, &ui::Form1::unloaded, &application, &QCoreApplication::quit);
    if (by_signal)
        app::quit_on_signals(form);
    form.Form_Load();

    QElapsedTimer since_close;
    QTimer::singleShot(0, &form, [&] {
        const auto close_now = [&] {
            if (with_manual)
                form.Command3->click();
            say(form.cmd_start->isEnabled() ? "closing while idle" : "closing while the run waits");
            since_close.start();
            form.close();
        };
        if (!by_signal)
            QTimer::singleShot(kCloseAfterMs, &form, close_now);
        say("start");
        form.cmd_start->click(); // returns once the run is over
        say("run over");
    });
    const int exec_code = application.exec();
    const int code = by_signal ? 128 + app::quit_signal() : exec_code;
    std::printf("exec returned %d, %lld ms after the close\n", code, static_cast<long long>(since_close.elapsed()));
    std::fflush(stdout);
    return code;
}
