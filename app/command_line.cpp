/*
 * Turns the argument list into either a filled Options or a text to print with an exit code. Once
 * the parser has accepted the syntax, requests that end the program (help, version, port list) are
 * answered first; then values and their combinations are checked in turn, and the first fault ends
 * the parse. The result's options are filled at the very end, so their being empty tells main to
 * print and exit.
 */
#include "app/command_line.hpp"
#include "version.hpp"

#include "motion/catalogue.hpp"
#include "platform/serial_ports.hpp"

#include <QCommandLineParser>

namespace app {

namespace {

QString dashed(const QString &name)
{
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

// What the parser found wrong, worded as GNU tools word it.
QString parse_error(const QCommandLineParser &parser)
{
    // Unknown options come first because their names are at hand, while errorText() has to be
    // picked apart. Just the first one is reported.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString &name = unknown.first();
        // "--prot" gives "unrecognized option '--prot'". "-port" is read by Qt's default mode as
        // the short options p, o, r and t, so it gives "invalid option -- 'p'".
        return name.size() == 1 ? QStringLiteral("invalid option -- '%1'").arg(name)
                                : QStringLiteral("unrecognized option '%1'").arg(dashed(name));
    }
    // Qt says "Missing value after '--port'." or "Unexpected value after '--simulate'."
    const QString text = parser.errorText();
    const qsizetype open = text.indexOf(QLatin1Char('\''));
    const qsizetype close = text.lastIndexOf(QLatin1Char('\''));
    // In "Missing value after '--port'." the quotes are at 20 and 27, so mid(21, 6) takes
    // "--port". A lone quote makes both indexes equal and falls through to the general wording.
    if (open >= 0 && close > open) {
        const QString option = text.mid(open + 1, close - open - 1);
        if (text.startsWith(QLatin1String("Missing value")))
            return QStringLiteral("option '%1' requires an argument").arg(option);
        if (text.startsWith(QLatin1String("Unexpected value")))
            return QStringLiteral("option '%1' doesn't allow an argument").arg(option);
    }
    // Any other text keeps Qt's wording, fitted to follow "kinewipe: ": one full stop off, the
    // first letter lowered. The empty check guards message[0].
    QString message = text;
    if (message.endsWith(QLatin1Char('.')))
        message.chop(1);
    if (!message.isEmpty())
        message[0] = message[0].toLower();
    return message;
}

} // namespace

ParseResult parse_command_line(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Kinewipe: motion wipes for the XV-D1000 digital video effects unit over its VISCA serial input."));
    // Qt adds --help-all along with --help but returns just the latter, hence the test by name
    // further down.
    const QCommandLineOption help_option = parser.addHelpOption();
    const QCommandLineOption version_option = parser.addVersionOption();
    const QCommandLineOption port_option(
        QStringLiteral("port"),
        QStringLiteral("Drive the unit on DEVICE for this run instead of the remembered port (the one chosen last "
                       "from the panel's menu that opened) or COM1: a serial device (/dev/ttyUSB0, COM3), "
                       "tcp://HOST:PORT (a raw TCP stream) or rfc2217://HOST:PORT (Telnet with RFC 2217)."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption list_option(QStringLiteral("list-ports"),
                                         QStringLiteral("List the serial ports this system knows, then exit."));
    const QCommandLineOption simulate_option(
        QStringLiteral("simulate"), QStringLiteral("Drive a virtual unit built into the program, with its preview window; "
                                          "no port chosen in the panel meanwhile is remembered."));
    const QCommandLineOption demo_option(
        QStringLiteral("demo"),
        QStringLiteral("With --simulate: start up, run MOTION (1-%1) as a click on スタート would, write pictures, exit.")
            .arg(motion::kMotionCount),
        QStringLiteral("MOTION"));
    // The default "." makes value() answer even when --out is absent, while isSet() stays false;
    // the checks below rely on both.
    const QCommandLineOption out_option(QStringLiteral("out"), QStringLiteral("Where --demo writes its pictures."),
                                        QStringLiteral("DIR"), QStringLiteral("."));
    const QCommandLineOption remote_option(
        QStringLiteral("remote"),
        QStringLiteral("Serve the web remote and its HTTP API on [ADDR:]PORT (ADDR 127.0.0.1 if left out)."),
        QStringLiteral("[ADDR:]PORT"));
    const QCommandLineOption token_option(
        QStringLiteral("remote-token"),
        QStringLiteral("The token remote requests must carry (Authorization: Bearer TOKEN); needed off loopback."),
        QStringLiteral("TOKEN"));
    const QCommandLineOption osc_option(QStringLiteral("osc"),
                                        QStringLiteral("Take OSC messages over UDP on [ADDR:]PORT (ADDR 127.0.0.1 if left out)."),
                                        QStringLiteral("[ADDR:]PORT"));
    const QCommandLineOption osc_allow_option(
        QStringLiteral("osc-allow"), QStringLiteral("Hear OSC from ADDR (repeat, or separate with commas); needed off loopback."),
        QStringLiteral("ADDR"));
    const QCommandLineOption lang_option(
        QStringLiteral("lang"),
        QStringLiteral("The panel's language for this run: ja (Japanese, the default) or en (English)."),
        QStringLiteral("LANG"));
    const QCommandLineOption show_option(QStringLiteral("show"), QStringLiteral("Open the show FILE in the cue list at start."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption go_all_option(
        QStringLiteral("go-all"),
        QStringLiteral("With --show: play every cue in order, print each cue's expected and measured time, exit."));
    const QCommandLineOption headless_option(QStringLiteral("headless"),
                                             QStringLiteral("With --go-all: show no window."));
    parser.addOptions({port_option, list_option, simulate_option, demo_option, out_option, remote_option, token_option,
                       osc_option, osc_allow_option, lang_option, show_option, go_all_option, headless_option});

    // Without an application object Qt cannot name the program itself.
    const QString usage = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("kinewipe"));
    ParseResult result;
    // Fills the shared result and returns a copy. Its options are still empty at this point, so
    // main prints the error and exits with 2.
    const auto fail = [&](const QString &message) {
        result.exit_code = 2;
        result.error = QStringLiteral("kinewipe: %1\nTry 'kinewipe --help' for more information.\n").arg(message);
        return result;
    };
    // parse(), unlike process(), neither prints nor exits and needs no application object. An
    // unknown option fails here even beside --help.
    if (!parser.parse(arguments))
        return fail(parse_error(parser));
    // Answered before the checks on values and stray arguments, so "kinewipe --help stray" still
    // prints the help, with exit code 0.
    if (parser.isSet(help_option) || parser.isSet(QStringLiteral("help-all"))) {
        result.output = usage;
        return result;
    }
    if (parser.isSet(version_option)) {
        result.output = QStringLiteral("kinewipe %1\n").arg(QStringLiteral(KINEWIPE_VERSION));
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    if (parser.isSet(list_option)) {
        result.output = list_serial_ports();
        return result;
    }

    Options options;
    options.port = parser.value(port_option);
    // An empty port later means the remembered one, so isSet() is needed to refuse "--port="
    // instead of taking it as absent.
    if (parser.isSet(port_option) && options.port.isEmpty())
        return fail(QStringLiteral("--port needs a device, for example --port /dev/ttyUSB0"));
    options.simulate = parser.isSet(simulate_option);
    if (options.simulate && !options.port.isEmpty())
        return fail(QStringLiteral("--simulate and --port cannot be used together"));
    if (parser.isSet(demo_option)) {
        bool ok = false;
        // toInt() gives 0 both for "0" and for text that is no number; ok tells them apart.
        // Without --demo, demo_motion stays 0, which main reads as no demo.
        options.demo_motion = parser.value(demo_option).toInt(&ok);
        if (!ok || !motion::motion_numbered(options.demo_motion))
            return fail(QStringLiteral("--demo needs a motion number from 1 to %1").arg(motion::kMotionCount));
        // main dereferences its virtual unit for run_demo and creates that unit only under
        // --simulate, so this check must stay.
        if (!options.simulate)
            return fail(QStringLiteral("--demo runs on the virtual unit; add --simulate"));
        options.out_dir = parser.value(out_option);
        if (options.out_dir.isEmpty())
            return fail(QStringLiteral("--out needs a folder, for example --out pics"));
    } else if (parser.isSet(out_option)) {
        return fail(QStringLiteral("--out goes with --demo"));
    }
    options.remote = parser.value(remote_option);
    options.remote_token = parser.value(token_option);
    options.osc = parser.value(osc_option);
    // values() returns each use of the option, so "--osc-allow A,B --osc-allow C," adds up to A, B
    // and C; the empty part after the last comma is dropped.
    for (const QString &value : parser.values(osc_allow_option))
        options.osc_allow += value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parser.isSet(lang_option)) {
        options.language = ui::language_from_code(parser.value(lang_option));
        if (!options.language)
            return fail(QStringLiteral("--lang needs ja or en, not '%1'").arg(parser.value(lang_option)));
    }
    options.show_file = parser.value(show_option);
    if (parser.isSet(show_option) && options.show_file.isEmpty())
        return fail(QStringLiteral("--show needs a show file, for example --show examples/show.json"));
    options.go_all = parser.isSet(go_all_option);
    options.headless = parser.isSet(headless_option);
    if (options.go_all && options.show_file.isEmpty())
        return fail(QStringLiteral("--go-all plays a show; add --show FILE"));
    // As --go-all itself needs --show, --headless in effect needs both.
    if (options.headless && !options.go_all)
        return fail(QStringLiteral("--headless goes with --go-all"));
    // This keeps --demo and --go-all apart too, as the latter needs a show; main tests go_all
    // first and would not reach the demo.
    if (options.demo_motion != 0 && !options.show_file.isEmpty())
        return fail(QStringLiteral("--demo and --show cannot be used together"));
    result.options = options;
    return result;
}

// Each line holds the path, an arrow and the device where that differs, then the description or a
// dash: path P on device D without a description gives "P -> D  -". The text ends in a newline
// because main prints it with fputs, which adds none.
QString list_serial_ports()
{
    const std::vector<platform::KnownPort> ports = platform::known_serial_ports();
    if (ports.empty())
        return QStringLiteral("No serial ports found.\n");
    QString text;
    for (const platform::KnownPort &port : ports) {
        text += port.path;
        if (port.device != port.path)
            text += QStringLiteral(" -> ") + port.device;
        text += QStringLiteral("  ") + (port.description.isEmpty() ? QStringLiteral("-") : port.description)
                + QLatin1Char('\n');
    }
    return text;
}

} // namespace app
