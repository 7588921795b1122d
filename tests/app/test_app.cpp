// The kinewipe program run as a user runs it: its command line, --port
// driving the virtual unit on a pty, and the panel closed while a run waits.

#include "tests/support/packets.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

using namespace test_support;
namespace pk = test_support::packet;

namespace {

constexpr int kHangBoundMs = 10000;


Packets start_up_packets()
{
    return {pk::input(1, 1),      pk::input(2, 2),       pk::input(1, 1),        pk::input(2, 2),
            pk::code_40(),        pk::code_00(),         pk::address_set(),      pk::interface_clear(),
            pk::pattern(0),       pk::level(255),        pk::pattern(15),        pk::modifier(0),
            pk::centre(0, 0),     pk::pattern(0),        pk::line_setting(1, 0), pk::line_setting(2, 0),
            pk::code_40(),        pk::input(1, 1),       pk::input(2, 2),        pk::input(1, 1),
            pk::input(2, 2)};
}

// Without a display, as on a console or over ssh.
QProcessEnvironment headless()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    return env;
}

QProcessEnvironment offscreen()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// A sanitizer that found something says so on stderr.
void verify_no_sanitizer_report(const QString &stderr_text)
{
    QVERIFY2(!stderr_text.contains(QLatin1String("Sanitizer")) && !stderr_text.contains(QLatin1String("runtime error:")),
             qPrintable(stderr_text));
}

} // namespace

class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void portDrivesTheUnit();
    void closeDuringRun_data();
    void closeDuringRun();
};

void TestApp::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // what stdout holds; empty: nothing
    QTest::addColumn<QString>("error");  // what the one-line error says; empty: stderr stays empty

    QTest::newRow("--bogus") << QStringList {QStringLiteral("--bogus")} << 2 << QString()
                             << QStringLiteral("unrecognized option '--bogus'");
    QTest::newRow("-x") << QStringList {QStringLiteral("-x")} << 2 << QString()
                        << QStringLiteral("invalid option -- 'x'");
    QTest::newRow("--port without its device")
        << QStringList {QStringLiteral("--port")} << 2 << QString()
        << QStringLiteral("option '--port' requires an argument");
    QTest::newRow("--port with an empty device")
        << QStringList {QStringLiteral("--port=")} << 2 << QString() << QStringLiteral("--port needs a device");
    QTest::newRow("a value for a switch") << QStringList {QStringLiteral("--simulate=yes")} << 2 << QString()
                                          << QStringLiteral("option '--simulate' doesn't allow an argument");
    QTest::newRow("a stray argument") << QStringList {QStringLiteral("ttyUSB0")} << 2 << QString()
                                      << QStringLiteral("unexpected argument 'ttyUSB0'");
    QTest::newRow("--demo without --simulate")
        << QStringList {QStringLiteral("--demo"), QStringLiteral("8")} << 2 << QString()
        << QStringLiteral("add --simulate");
    QTest::newRow("--demo out of range")
        << QStringList {QStringLiteral("--simulate"), QStringLiteral("--demo"), QStringLiteral("23")} << 2 << QString()
        << QStringLiteral("1 to 22");
    QTest::newRow("--lang without its language")
        << QStringList {QStringLiteral("--lang")} << 2 << QString()
        << QStringLiteral("option '--lang' requires an argument");
    QTest::newRow("--lang of a language the panel has not")
        << QStringList {QStringLiteral("--lang"), QStringLiteral("fr")} << 2 << QString()
        << QStringLiteral("--lang needs ja or en, not 'fr'");
    QTest::newRow("--version") << QStringList {QStringLiteral("--version")} << 0 << QStringLiteral("kinewipe 1.3\n")
                               << QString();
    QTest::newRow("--help") << QStringList {QStringLiteral("--help")} << 0 << QStringLiteral("--port <DEVICE>")
                            << QString();
    QTest::newRow("--list-ports") << QStringList {QStringLiteral("--list-ports")} << 0 << QStringLiteral("\n")
                                  << QString();
}

// The command line is read before any window exists, so none of this needs a
// display.
void TestApp::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    QProcess process;
    process.setProcessEnvironment(headless());
    process.start(QStringLiteral(KINEWIPE_BINARY), arguments);
    QVERIFY2(process.waitForFinished(kHangBoundMs), "kinewipe did not exit");
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    verify_no_sanitizer_report(err);

    if (output.isEmpty())
        QCOMPARE(out, QString());
    else if (arguments.first() == QLatin1String("--version"))
        QCOMPARE(out, output);
    else
        QVERIFY2(out.contains(output) && out.endsWith(QLatin1Char('\n')), qPrintable(out));
    if (arguments.first() == QLatin1String("--help")) {
        QVERIFY2(out.startsWith(QLatin1String("Usage: kinewipe [options]")), qPrintable(out));
        QVERIFY(out.contains(QLatin1String("--list-ports")));
    }

    if (error.isEmpty()) {
        QCOMPARE(err, QString());
        return;
    }
    // One line that says what is wrong, then where to read more, as GNU tools
    // answer.
    QCOMPARE(err.count(QLatin1Char('\n')), 2);
    const QStringList lines = err.split(QLatin1Char('\n'));
    QVERIFY2(lines[0].startsWith(QLatin1String("kinewipe: ")) && lines[0].contains(error), qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("Try 'kinewipe --help' for more information."));
}

// kinewipe --port names the device that stands for COM1: the unit on that
// pty receives the whole start-up.
void TestApp::portDrivesTheUnit()
{
    UnitOnPty unit;
    QProcess process;
    process.setProcessEnvironment(offscreen());
    process.start(QStringLiteral(KINEWIPE_BINARY), {QStringLiteral("--port"), unit.devicePath()});
    QVERIFY(process.waitForStarted());

    const bool arrived = unit.unit().waitForPackets(quint64(start_up_packets().size()), std::chrono::seconds(10));
    const QStringList received = readable(unit.settledPackets());
    process.terminate();
    QVERIFY(process.waitForFinished(kHangBoundMs));
    QVERIFY2(arrived, qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    QCOMPARE(received, readable(start_up_packets()));
    QCOMPARE(unit.unit().state().inputA, 1);
    QCOMPARE(unit.unit().state().inputB, 2);
    verify_no_sanitizer_report(QString::fromLocal8Bit(process.readAllStandardError()));
}

void TestApp::closeDuringRun_data()
{
    QTest::addColumn<bool>("withManual");
    QTest::newRow("run waiting") << false;
    QTest::newRow("run waiting, manual open") << true;
}

// Closing the panel while a run waits on a silent unit ends the run and the
// program: exit code 0, nothing more sent, no sanitizer report.
void TestApp::closeDuringRun()
{
    QFETCH(bool, withManual);
    PtyPair silent_unit;
    QProcess process;
    process.setProcessEnvironment(offscreen());
    QStringList arguments {silent_unit.slavePath()};
    if (withManual)
        arguments << QStringLiteral("--manual");

    QElapsedTimer clock;
    qint64 close_at = -1;
    connect(&process, &QProcess::readyReadStandardOutput, this, [&] {
        if (close_at < 0 && process.peek(4096).contains("closing"))
            close_at = clock.elapsed();
    });
    clock.start();
    process.start(QStringLiteral(CLOSE_DURING_RUN_BINARY), arguments);
    QVERIFY(process.waitForStarted());
    const bool finished = process.waitForFinished(kHangBoundMs);
    const qint64 end_at = clock.elapsed();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    if (!finished)
        process.kill();
    QVERIFY2(finished, qPrintable(QStringLiteral("still running %1 ms after the start\n%2").arg(end_at).arg(out)));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    verify_no_sanitizer_report(err);

    QVERIFY2(out.contains(QLatin1String("closing while the run waits")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("run over")), qPrintable(out));
    if (close_at >= 0)
        qInfo("exited %lld ms after the close", static_cast<long long>(end_at - close_at));
    qInfo("%s", qPrintable(out.split(QLatin1Char('\n')).filter(QStringLiteral("exec returned")).join(QString())));

    // Start-up, the run's first packet; after the close nothing more.
    const Packets expected = start_up_packets() << pk::pattern(28);
    QCOMPARE(readable(split_packets(silent_unit.receiveAll())), readable(expected));
}

QTEST_MAIN(TestApp)
#include "test_app.moc"
