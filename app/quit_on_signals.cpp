/*
 * Turns a quit signal into an ordinary window close: the handler just writes the signal's number
 * to a pipe, and a notifier in the event loop reads it, records it and closes the window.
 */
#include "app/quit_on_signals.hpp"

#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace app {
namespace {

int g_pipe[2] = {-1, -1}; // the handler writes the signal's number, the event loop reads it
int g_signal = 0;

extern "C" void on_quit_signal(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1); // async-signal-safe
}

} // namespace

void quit_on_signals(QWidget &window)
{
    // A second call finds the pipe open and changes nothing; without a pipe the signals keep their
    // current handling.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        unsigned char byte = 0;
        // The pipe is non-blocking, so the loop ends once it is empty. The first number read is
        // kept.
        while (::read(g_pipe[0], &byte, 1) == 1)
            if (g_signal == 0)
                g_signal = byte;
        window.close();
    });
    struct sigaction action {};
    action.sa_handler = on_quit_signal;
    action.sa_flags = SA_RESTART | SA_RESETHAND; // the second one is not caught
    sigemptyset(&action.sa_mask);
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(number, &action, nullptr);
}

int quit_signal() { return g_signal; }

} // namespace app
