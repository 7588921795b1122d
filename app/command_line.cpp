#include "app/command_line.hpp"

#include <QCommandLineParser>
#include <QSerialPortInfo>

namespace app {

ParseResult parse_command_line(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Kinewipe: motion wipes for the XV-D1000 digital video effects unit over its VISCA serial input."));
    const QCommandLineOption help_option = parser.addHelpOption();
    const QCommandLineOption version_option = parser.addVersionOption();
    const QCommandLineOption port_option(
        QStringLiteral("port"),
        QStringLiteral("Drive the unit on DEVICE instead of COM1 (for example /dev/ttyUSB0 or COM3)."),
        QStringLiteral("DEVICE"));
    const QCommandLineOption list_option(QStringLiteral("list-ports"),
                                         QStringLiteral("List the serial ports this system knows, then exit."));
    const QCommandLineOption simulate_option(
        QStringLiteral("simulate"), QStringLiteral("Drive a virtual unit built into the program, with its preview window."));
    const QCommandLineOption demo_option(
        QStringLiteral("demo"),
        QStringLiteral("With --simulate: start up, run MOTION (1-22) as a click on スタート would, write pictures, exit."),
        QStringLiteral("MOTION"));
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
    parser.addOptions({port_option, list_option, simulate_option, demo_option, out_option, remote_option, token_option,
                       osc_option, osc_allow_option});

    // Without an application object Qt cannot name the program itself.
    const QString usage = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("kinewipe"));
    ParseResult result;
    const auto fail = [&](const QString &message) {
        result.exit_code = 2;
        result.error = QStringLiteral("kinewipe: %1\n%2").arg(message, usage);
        return result;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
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
    if (parser.isSet(port_option) && options.port.isEmpty())
        return fail(QStringLiteral("--port needs a device, for example --port /dev/ttyUSB0"));
    options.simulate = parser.isSet(simulate_option);
    if (options.simulate && !options.port.isEmpty())
        return fail(QStringLiteral("--simulate and --port cannot be used together"));
    if (parser.isSet(demo_option)) {
        bool ok = false;
        options.demo_motion = parser.value(demo_option).toInt(&ok);
        if (!ok || options.demo_motion < 1 || options.demo_motion > 22)
            return fail(QStringLiteral("--demo needs a motion number from 1 to 22"));
        if (!options.simulate)
            return fail(QStringLiteral("--demo runs on the virtual unit; add --simulate"));
        options.out_dir = parser.value(out_option);
    } else if (parser.isSet(out_option)) {
        return fail(QStringLiteral("--out goes with --demo"));
    }
    options.remote = parser.value(remote_option);
    options.remote_token = parser.value(token_option);
    options.osc = parser.value(osc_option);
    for (const QString &value : parser.values(osc_allow_option))
        options.osc_allow += value.split(QLatin1Char(','), Qt::SkipEmptyParts);
    result.options = options;
    return result;
}

QString list_serial_ports()
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (ports.isEmpty())
        return QStringLiteral("No serial ports found.\n");
    QString text;
    for (const QSerialPortInfo &port : ports) {
        QString ids;
        if (port.hasVendorIdentifier() && port.hasProductIdentifier())
            ids = QStringLiteral("  USB %1:%2")
                      .arg(port.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                      .arg(port.productIdentifier(), 4, 16, QLatin1Char('0'));
        text += QStringLiteral("%1  %2  %3%4\n")
                    .arg(port.systemLocation(),
                         port.description().isEmpty() ? QStringLiteral("-") : port.description(),
                         port.manufacturer().isEmpty() ? QStringLiteral("-") : port.manufacturer(), ids);
    }
    return text;
}

} // namespace app
