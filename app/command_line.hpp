#pragma once
// The command line of the panel. With no option the program behaves as the
// panel always has: it drives the unit on the first serial port.

#include "ui/translations/language.hpp"

#include <QString>
#include <QStringList>

#include <optional>

namespace app {

struct Options {
    QString port;         // the port to drive the unit on, for this run; empty: the remembered one, else the default
    bool list_ports = false;
    bool simulate = false;  // the virtual unit, built in
    int demo_motion = 0;    // with --demo: run this motion headless and write pictures
    QString out_dir;        // where the demo writes its pictures
    QString remote;         // --remote [ADDR:]PORT: the web remote and its API
    QString remote_token;   // --remote-token: what requests must carry
    QString osc;            // --osc [ADDR:]PORT
    QStringList osc_allow;  // --osc-allow: senders heard on an address other than loopback
    std::optional<ui::Language> language; // --lang, for this run; none: the remembered one
    QString show_file;      // --show: the show opened at start
    bool go_all = false;    // --go-all: play the whole show, then exit
    bool headless = false;  // --headless: no window on the screen (with --go-all)
};

struct ParseResult {
    std::optional<Options> options; // empty when the program should exit now
    int exit_code = 0;
    QString output;      // for stdout (help, version)
    QString error;       // for stderr (what is wrong, then where to read more)
};

// Parses the arguments (argv[0] first) without needing an application object.
ParseResult parse_command_line(const QStringList &arguments);

// The serial ports the system knows, one per line.
QString list_serial_ports();

} // namespace app
