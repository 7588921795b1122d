// The kinewipe program run as a user runs it: its command line, --port
// driving the virtual unit on a pty, and the panel closed while a run waits.

#include "tests/support/packets.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace test_support;
namespace pk = test_support::packet;

namespace {

// A bound for a program that hangs, not a measure of speed: a run that is still going after ten
// seconds fails its test.
constexpr int kHangBoundMs = 10000;


// The 21 packets of a start-up in the order they must arrive. The tests take both the number to
// wait for and the contents from here, so a change to the start-up sequence is made in this one
// place.
Packets start_up_packets()
{
    return {pk::input(1, 1),      pk::input(2, 2),       pk::input(1, 1),        pk::input(2, 2),
            pk::code_40(),        pk::code_00(),         pk::address_set(),      pk::interface_clear(),
            pk::pattern(0),       pk::level(255),        pk::pattern(15),        pk::modifier(0),
            pk::centre(0, 0),     pk::pattern(0),        pk::line_setting(1, 0), pk::line_setting(2, 0),
            pk::code_40(),        pk::input(1, 1),       pk::input(2, 2),        pk::input(1, 1),
            pk::input(2, 2)};
}

// The settings of every kinewipe these tests start: never the user's own.
const QTemporaryDir &config_home()
{
    // Made at the first call and removed when the test program ends. The tests share it, so one
    // that writes settings into it has to remove them again.
    static const QTemporaryDir dir;
    return dir;
}

// The rest of the environment is passed on as it is; only the place where settings are looked up
// changes.
QProcessEnvironment with_own_config()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_home().path());
    return env;
}

// Without a display, as on a console or over ssh.
QProcessEnvironment headless()
{
    // QT_QPA_PLATFORM goes too: if it were set to offscreen outside, a window could be made
    // without any display and the tests would not notice.
    QProcessEnvironment env = with_own_config();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        env.remove(QString::fromLatin1(name));
    return env;
}

// Qt's offscreen platform lets the panel be built and drawn with no display server.
QProcessEnvironment offscreen()
{
    QProcessEnvironment env = with_own_config();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// The settings path below XDG_CONFIG_HOME; languageOfARun builds the same one below folders of its
// own.
QString config_file()
{
    return config_home().filePath(QStringLiteral("kinewipe/kinewipe.conf"));
}

// A file that cannot be opened reads as empty, so a caller that compares contents must first make
// sure there are some.
QByteArray file_bytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Starts kinewipe with `arguments` and reports whether `unit` received the
// whole start-up; `quiet` must receive nothing meanwhile.
bool start_up_reaches(UnitOnPty &unit, UnitOnPty *quiet, const QStringList &arguments, QString *why)
{
    // The same units serve several runs in rememberedPort, so what an earlier run sent must be
    // gone before this one starts.
    unit.clear();
    if (quiet)
        quiet->clear();
    QProcess process;
    process.setProcessEnvironment(offscreen());
    process.start(QStringLiteral(KINEWIPE_BINARY), arguments);
    if (!process.waitForStarted()) {
        *why = process.errorString();
        return false;
    }
    // Waiting for the count only tells that enough packets have come. The comparison at the end
    // also fails on a wrong packet, a wrong order or one too many.
    const bool arrived = unit.unit().waitForPackets(quint64(start_up_packets().size()), std::chrono::seconds(10));
    const QStringList received = readable(unit.settledPackets());
    // The program is ended and waited for before returning, so that its port is free for the next
    // run and its stderr is complete when it is read.
    process.terminate();
    process.waitForFinished(kHangBoundMs);
    *why = QString::fromLocal8Bit(process.readAllStandardError());
    // Looked at after the program has gone, so a packet sent to the other unit at any time of the
    // run counts. A null `quiet` leaves this check out.
    const bool others_quiet = !quiet || quiet->settledPackets().isEmpty();
    if (!others_quiet)
        *why += QStringLiteral("\nthe other unit received packets");
    return arrived && received == readable(start_up_packets()) && others_quiet;
}

// A sanitizer that found something says so on stderr.
void verify_no_sanitizer_report(const QString &stderr_text)
{
    // A failed QVERIFY2 returns from this helper only: the failure is recorded, but the test that
    // called it goes on.
    QVERIFY2(!stderr_text.contains(QLatin1String("Sanitizer")) && !stderr_text.contains(QLatin1String("runtime error:")),
             qPrintable(stderr_text));
}

// The lock file Qt's serial port takes for a device such as /dev/pts/3.
QString lock_file_of(const QString &device)
{
    // /dev/pts/3 loses its /dev/, its slash becomes an underscore, and the result is
    // /var/lock/LCK..pts_3.
    QString name = device;
    if (name.startsWith(QLatin1String("/dev/")))
        name.remove(0, 5);
    return QStringLiteral("/var/lock/LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
}

// On Linux the master of a pty reports the settings of the slave, so the tests see what the
// program has set without opening its device.
termios settings_of(int fd)
{
    termios tio {};
    ::tcgetattr(fd, &tio);
    return tio;
}

// Compares the four flag words and the output speed. The control characters and the input speed
// are left out, so a difference there does not count.
bool same_settings(const termios &a, const termios &b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
           && ::cfgetospeed(&a) == ::cfgetospeed(&b);
}


} // namespace

// Qt Test runs the private slots one by one and feeds each test the rows of the slot with its name
// and _data. Every test starts programs of its own; what they share is the settings folder behind
// config_home().
class TestApp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void commandLine_data();
    void commandLine();
    void portDrivesTheUnit();
    void rememberedPort();
    void languageOfARun();
    void closeDuringRun_data();
    void closeDuringRun();
    void signalDuringAReplyWait_data();
    void signalDuringAReplyWait();
    void signalWhileIdle_data();
    void signalWhileIdle();
    void ownTerminalIsRefused_data();
    void ownTerminalIsRefused();
    void unusableDisplay_data();
    void unusableDisplay();
    void demoChecksItsFolderFirst();
    void missingGothicFaceIsSaid_data();
    void missingGothicFaceIsSaid();
};

// Each row has one thing wrong or asks for one piece of information. Usage errors exit with 2 and
// leave stdout empty; the three that print something exit with 0 and leave stderr empty.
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
    // Here the option does have its argument, though an empty one, so the message differs from
    // that of the row above.
    QTest::newRow("--port with an empty device")
        << QStringList {QStringLiteral("--port=")} << 2 << QString() << QStringLiteral("--port needs a device");
    QTest::newRow("a value for a switch") << QStringList {QStringLiteral("--simulate=yes")} << 2 << QString()
                                          << QStringLiteral("option '--simulate' doesn't allow an argument");
    QTest::newRow("a stray argument") << QStringList {QStringLiteral("ttyUSB0")} << 2 << QString()
                                      << QStringLiteral("unexpected argument 'ttyUSB0'");
    // --simulate and a valid --demo are given, so that the empty folder is the one thing to
    // complain about.
    QTest::newRow("--out with an empty folder")
        << QStringList {QStringLiteral("--simulate"), QStringLiteral("--demo"), QStringLiteral("8"), QStringLiteral("--out=")}
        << 2 << QString() << QStringLiteral("--out needs a folder");
    QTest::newRow("--demo without --simulate")
        << QStringList {QStringLiteral("--demo"), QStringLiteral("8")} << 2 << QString()
        << QStringLiteral("add --simulate");
    // 23 is the first number above the range; 0 below is the last one under it.
    QTest::newRow("--demo out of range")
        << QStringList {QStringLiteral("--simulate"), QStringLiteral("--demo"), QStringLiteral("23")} << 2 << QString()
        << QStringLiteral("1 to 22");
    QTest::newRow("--demo 0")
        << QStringList {QStringLiteral("--simulate"), QStringLiteral("--demo"), QStringLiteral("0")} << 2 << QString()
        << QStringLiteral("1 to 22");
    // Motions 1 and 22 are in range: what is wrong then is the missing --simulate.
    QTest::newRow("--demo 1 without --simulate")
        << QStringList {QStringLiteral("--demo"), QStringLiteral("1")} << 2 << QString() << QStringLiteral("add --simulate");
    QTest::newRow("--demo 22 without --simulate")
        << QStringList {QStringLiteral("--demo"), QStringLiteral("22")} << 2 << QString() << QStringLiteral("add --simulate");
    QTest::newRow("--out without --demo")
        << QStringList {QStringLiteral("--out"), QStringLiteral("pics")} << 2 << QString()
        << QStringLiteral("--out goes with --demo");
    QTest::newRow("--simulate with --port")
        << QStringList {QStringLiteral("--simulate"), QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")} << 2 << QString()
        << QStringLiteral("--simulate and --port cannot be used together");
    QTest::newRow("--lang without its language")
        << QStringList {QStringLiteral("--lang")} << 2 << QString()
        << QStringLiteral("option '--lang' requires an argument");
    QTest::newRow("--lang of a language the panel has not")
        << QStringList {QStringLiteral("--lang"), QStringLiteral("fr")} << 2 << QString()
        << QStringLiteral("--lang needs ja or en, not 'fr'");
    // --headless is there so that the missing show is what is left to report.
    QTest::newRow("--go-all without a show")
        << QStringList {QStringLiteral("--headless"), QStringLiteral("--go-all")} << 2 << QString()
        << QStringLiteral("--go-all plays a show; add --show FILE");
    QTest::newRow("--headless alone") << QStringList {QStringLiteral("--headless")} << 2 << QString()
                                      << QStringLiteral("--headless goes with --go-all");
    QTest::newRow("--show with an empty file name") << QStringList {QStringLiteral("--show=")} << 2 << QString()
                                                    << QStringLiteral("--show needs a show file");
    // The file need not exist: the complaint expected is about the two options together, not about
    // the show.
    QTest::newRow("--demo with a show")
        << QStringList {QStringLiteral("--simulate"), QStringLiteral("--demo"), QStringLiteral("8"), QStringLiteral("--show"),
                        QStringLiteral("x.json")}
        << 2 << QString() << QStringLiteral("--demo and --show cannot be used together");
    QTest::newRow("--version") << QStringList {QStringLiteral("--version")} << 0 << QStringLiteral("kinewipe 1.3\n")
                               << QString();
    QTest::newRow("--help") << QStringList {QStringLiteral("--help")} << 0 << QStringLiteral("--port <DEVICE>")
                            << QString();
    // Which ports exist depends on the machine, so the row asks only for output that ends in a
    // newline.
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

    // With no display in the environment, a row can pass only if the program answers before it
    // needs one.
    QProcess process;
    process.setProcessEnvironment(headless());
    process.start(QStringLiteral(KINEWIPE_BINARY), arguments);
    // This is also false when the program could not be started, so the start needs no check of its
    // own.
    QVERIFY2(process.waitForFinished(kHangBoundMs), "kinewipe did not exit");
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), exitCode);
    verify_no_sanitizer_report(err);

    // Three ways to compare: no output at all, the version text exactly, and otherwise a part of
    // the output that must end its last line properly.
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

    // The rows that succeed end here; what follows is for the usage errors.
    if (error.isEmpty()) {
        QCOMPARE(err, QString());
        return;
    }
    // One line that says what is wrong, then where to read more, as GNU tools
    // answer.
    QCOMPARE(err.count(QLatin1Char('\n')), 2);
    // Two newlines give three parts, the last one empty, so both lines read below exist once the
    // count above has passed.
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

    // The unit's packets are collected while the program still runs; the verdict comes after it
    // has ended, so a failed check leaves no process behind.
    const bool arrived = unit.unit().waitForPackets(quint64(start_up_packets().size()), std::chrono::seconds(10));
    const QStringList received = readable(unit.settledPackets());
    process.terminate();
    QVERIFY(process.waitForFinished(kHangBoundMs));
    QVERIFY2(arrived, qPrintable(QString::fromLocal8Bit(process.readAllStandardError())));
    QCOMPARE(received, readable(start_up_packets()));
    // The last inputs of the start-up put LINE A on 1 and LINE B on 2, which shows that the unit
    // carried the packets out as well as received them.
    QCOMPARE(unit.unit().state().input_a, 1);
    QCOMPARE(unit.unit().state().input_b, 2);
    verify_no_sanitizer_report(QString::fromLocal8Bit(process.readAllStandardError()));
}

// The port chosen last from the menu is used by a plain kinewipe; --port
// wins for its run and leaves the remembered one as it was.
void TestApp::rememberedPort()
{
    // Two units are up in every run, one that must get the start-up and one that must stay silent,
    // so a program that opens the wrong port fails on both counts.
    UnitOnPty remembered;
    UnitOnPty named;
    QFile::remove(config_file());
    {
        // The inner block matters: QSettings writes its file at the latest when it is destroyed,
        // and the file is read right after.
        QSettings settings(config_file(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("serial/port"), remembered.devicePath());
    }
    const QByteArray before = file_bytes(config_file());
    // Makes sure that the settings were written, since the comparison further down would also hold
    // for two empty results.
    QVERIFY(before.contains("[serial]"));

    QString why;
    QVERIFY2(start_up_reaches(remembered, &named, {}, &why), qPrintable(why));
    QVERIFY2(start_up_reaches(named, &remembered, {QStringLiteral("--port"), named.devicePath()}, &why), qPrintable(why));
    // Compared byte for byte, so the run with --port may not even rewrite the file in another
    // form.
    QCOMPARE(file_bytes(config_file()), before);
    // A plain run once more: the remembered port must still be used after another one was named
    // for a single run.
    QVERIFY2(start_up_reaches(remembered, &named, {}, &why), qPrintable(why));
    // The settings folder is shared, and a later test should not find a port remembered whose
    // device has gone.
    QFile::remove(config_file());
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
    // Nothing answers on the master side, so the run stays in its first reply wait until it is
    // closed.
    PtyPair silent_unit;
    QProcess process;
    process.setProcessEnvironment(offscreen());
    QStringList arguments {silent_unit.slavePath()};
    if (withManual)
        arguments << QStringLiteral("--manual");

    QElapsedTimer clock;
    // Stays at -1 until the program has said that it is closing. It serves the message about
    // timing only; no check depends on it.
    qint64 close_at = -1;
    connect(&process, &QProcess::readyReadStandardOutput, this, [&] {
        // peek leaves the text in the buffer, where readAllStandardOutput still has to find all of
        // it.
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
    // The process is killed before the check, which returns on failure and would leave it running.
    if (!finished)
        process.kill();
    QVERIFY2(finished, qPrintable(QStringLiteral("still running %1 ms after the start\n%2").arg(end_at).arg(out)));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    verify_no_sanitizer_report(err);

    // The first text shows that the close came while the run was waiting and not after it; the
    // second that the click on the start button returned, so the run ended before the program did.
    QVERIFY2(out.contains(QLatin1String("closing while the run waits")), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("run over")), qPrintable(out));
    if (close_at >= 0)
        qInfo("exited %lld ms after the close", static_cast<long long>(end_at - close_at));
    // Passes on the program's own line about how long it took, for the test log.
    qInfo("%s", qPrintable(out.split(QLatin1Char('\n')).filter(QStringLiteral("exec returned")).join(QString())));

    // Start-up, the run's first packet; after the close nothing more.
    const Packets expected = start_up_packets() << pk::pattern(28);
    // The master is read after the program has ended, so a packet sent on the way out would show
    // up as one too many.
    QCOMPARE(readable(split_packets(silent_unit.receiveAll())), readable(expected));
}

// The rows for both signal tests. Each test adds the number to 128 for the exit code it expects,
// for example 143 for SIGTERM, which is 15.
static void signal_rows()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestApp::signalDuringAReplyWait_data() { signal_rows(); }

// A signal while a run waits on a silent unit ends the program as closing the
// window does: the run ends, the port is closed and its lock released; the
// exit code says which signal it was.
void TestApp::signalDuringAReplyWait()
{
    QFETCH(int, signal);
    PtyPair silent_unit;
    QProcess process;
    process.setProcessEnvironment(offscreen());
    // With --signals the helper sets no timer to close the form, so the signal sent below is what
    // ends the run.
    process.start(QStringLiteral(CLOSE_DURING_RUN_BINARY), {silent_unit.slavePath(), QStringLiteral("--signals")});
    QVERIFY(process.waitForStarted());
    // The run's first packet has gone out: the run waits for its reply.
    QByteArray received;
    QElapsedTimer waited;
    waited.start();
    // The bytes are gathered across reads, because the packet looked for may arrive in parts. The
    // time bound ends the loop if it never comes.
    while (!received.contains(pk::pattern(28)) && waited.elapsed() < kHangBoundMs)
        received += silent_unit.receive(1, 100) + silent_unit.receiveAll(10);
    QVERIFY2(received.contains(pk::pattern(28)), received.toHex(' ').constData());
    const QString lock = lock_file_of(silent_unit.slavePath());
    // The lock must be seen to exist first, or its absence at the end would prove nothing.
    QVERIFY2(QFileInfo::exists(lock), qPrintable(lock));

    ::kill(pid_t(process.processId()), signal);
    // The signal was sent with plain kill because QProcess itself offers only SIGTERM and SIGKILL.
    const bool finished = process.waitForFinished(kHangBoundMs);
    if (!finished)
        process.kill();
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    QVERIFY2(finished, qPrintable(out));
    // A process that a signal kills outright counts as a crash exit in Qt. A normal exit shows
    // that the program caught the signal and left by itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal);
    QVERIFY2(out.contains(QLatin1String("run over")), qPrintable(out));
    QVERIFY2(!QFileInfo::exists(lock), qPrintable(lock));
    verify_no_sanitizer_report(QString::fromLocal8Bit(process.readAllStandardError()));
}

void TestApp::signalWhileIdle_data() { signal_rows(); }

// The program itself, waiting for the operator: the signal closes the port,
// which gives the device back its settings and releases its lock.
void TestApp::signalWhileIdle()
{
    QFETCH(int, signal);
    PtyPair silent_unit;
    // Taken before the program starts, as the state to which the device must return.
    const termios before = settings_of(silent_unit.masterFd());
    QProcess process;
    process.setProcessEnvironment(offscreen());
    process.start(QStringLiteral(KINEWIPE_BINARY), {QStringLiteral("--port"), silent_unit.slavePath()});
    QVERIFY(process.waitForStarted());
    // Asks for as many bytes as the start-up has, so the program has sent all of it and is waiting
    // for the operator when the signal comes.
    const Packets arrived = split_packets(silent_unit.receive(int(start_up_packets().join().size()), kHangBoundMs));
    QCOMPARE(readable(arrived), readable(start_up_packets()));
    const QString lock = lock_file_of(silent_unit.slavePath());
    QVERIFY2(QFileInfo::exists(lock), qPrintable(lock));
    // If opening the port had changed nothing, finding the old settings again at the end would be
    // no proof that they were restored.
    QVERIFY(!same_settings(settings_of(silent_unit.masterFd()), before)); // 9600 8N1 while open

    ::kill(pid_t(process.processId()), signal);
    QVERIFY(process.waitForFinished(kHangBoundMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 128 + signal);
    // The lock and the settings are looked at after the exit, when the program can no longer tidy
    // up.
    QVERIFY2(!QFileInfo::exists(lock), qPrintable(lock));
    QVERIFY(same_settings(settings_of(silent_unit.masterFd()), before));
    QCOMPARE(silent_unit.receiveAll(), QByteArray()); // nothing sent on the way out
    verify_no_sanitizer_report(QString::fromLocal8Bit(process.readAllStandardError()));
}

void TestApp::ownTerminalIsRefused_data()
{
    QTest::addColumn<bool>("byItsName"); // /dev/pts/N rather than /dev/tty
    QTest::newRow("/dev/tty") << false;
    QTest::newRow("the terminal's own name") << true;
}

// Started from a terminal and pointed at it, the program refuses it in one
// line (in English here): no packet lands on the user's screen, and the terminal keeps its
// settings after the program has gone.
void TestApp::ownTerminalIsRefused()
{
    QFETCH(bool, byItsName);
    int master = -1;
    char name[128] = {};
    const QByteArray binary = QByteArrayLiteral(KINEWIPE_BINARY);
    // Everything the child needs is made before the fork.
    QByteArray port = "/dev/tty";
    // The strings have to outlive the pointers: envp points into the byte arrays of this list, so
    // the list must not change once envp is filled.
    QList<QByteArray> environment;
    for (const QString &entry : offscreen().toStringList())
        environment << entry.toLocal8Bit();
    std::vector<char *> envp;
    for (QByteArray &entry : environment)
        envp.push_back(entry.data());
    // execve finds the end of the environment by this null pointer.
    envp.push_back(nullptr);

    // The child gets a session of its own with the new pty as its controlling terminal. That is
    // what makes /dev/tty in the child mean this pty and not the terminal the tests were started
    // from.
    const pid_t child = ::forkpty(&master, name, nullptr, nullptr);
    QVERIFY(child >= 0);
    if (child == 0) {
        // forkpty has put the terminal's name in `name` before it forked.
        char *argv[] = {const_cast<char *>(binary.constData()), const_cast<char *>("--lang"), const_cast<char *>("en"),
                        const_cast<char *>("--port"), byItsName ? name : port.data(), nullptr};
        ::execve(argv[0], argv, envp.data());
        ::_exit(127);
    }
    const termios before = settings_of(master);
    QByteArray seen;
    QElapsedTimer waited;
    waited.start();
    // Reads until the refusal has appeared. The poll wakes up every 100 ms, so that the time bound
    // is looked at even when nothing arrives.
    while (!seen.contains("not a serial port") && waited.elapsed() < kHangBoundMs) {
        pollfd p {master, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buffer[512];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            // On Linux a read from the master fails once nobody has the slave open, so a child
            // that ended early stops the loop here.
            if (n <= 0)
                break;
            seen.append(buffer, n);
        }
    }
    QTest::qWait(300); // anything the start-up would send
    // A timeout of 0 takes what has already arrived and waits for nothing more.
    for (pollfd p {master, POLLIN, 0}; ::poll(&p, 1, 0) > 0;) {
        char buffer[512];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        seen.append(buffer, n);
    }
    // Read while the program is still running, to tell a terminal that was never touched from one
    // that was changed and then restored.
    const termios during = settings_of(master);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been waited for, so this is what it left behind. It has to be read before the
    // master is closed.
    const termios after = settings_of(master);
    ::close(master);

    const QString text = QString::fromLocal8Bit(seen);
    QVERIFY2(text.contains(QLatin1String("not a serial port")), qPrintable(text));
    // 0x81 starts a packet to unit 1 and 0x88 a broadcast. The check needs the English messages:
    // both bytes also occur inside Japanese text in UTF-8.
    QVERIFY2(!seen.contains('\x81') && !seen.contains('\x88'), seen.toHex(' ').constData()); // no VISCA packet
    QVERIFY(same_settings(during, before));
    QVERIFY(same_settings(after, before));
    QVERIFY(WIFEXITED(status));
    // The program goes on running after the refusal and ends by the signal, with 128 + 15 = 143. A
    // failed execve would show as 127.
    QCOMPARE(WEXITSTATUS(status), 128 + SIGTERM);
}

void TestApp::unusableDisplay_data()
{
    QTest::addColumn<QString>("display");
    // This is a marker and not a display name; the test puts a free display number in its place.
    QTest::newRow("no server there") << "unused";
    QTest::newRow("empty") << "";
}

// DISPLAY set but unusable: the panel says so in one line and exits 1; the
// demo does not need a display at all.
void TestApp::unusableDisplay()
{
    QFETCH(QString, display);
    // Counts up from 900 until there is no X server socket of that number, so the display named
    // has no server listening at its usual socket.
    if (display == QLatin1String("unused")) {
        int number = 900;
        while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            ++number;
        display = QStringLiteral(":%1").arg(number);
    }
    // headless() has removed the Wayland display and the platform choice, which leaves DISPLAY as
    // the one way to a window.
    QProcessEnvironment env = headless();
    env.insert(QStringLiteral("DISPLAY"), display);

    QProcess panel;
    panel.setProcessEnvironment(env);
    panel.start(QStringLiteral(KINEWIPE_BINARY), {QStringLiteral("--simulate")});
    QVERIFY(panel.waitForFinished(kHangBoundMs));
    const QString err = QString::fromLocal8Bit(panel.readAllStandardError());
    QCOMPARE(panel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(panel.exitCode(), 1);
    // The start of the text and the single newline together make sure that this line is all there
    // is on stderr.
    QVERIFY2(err.startsWith(QLatin1String("kinewipe: cannot open the display")) && err.count(QLatin1Char('\n')) == 1,
             qPrintable(err));

    // The same environment serves the demo, so its success shows that it gets by without the
    // display the panel could not open.
    QTemporaryDir out;
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(KINEWIPE_BINARY),
               {QStringLiteral("--simulate"), QStringLiteral("--demo"), QStringLiteral("17"), QStringLiteral("--out"), out.path()});
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
    QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
    // An exit code of 0 alone would not show that a picture was drawn; the file has to be there.
    QVERIFY(QFileInfo::exists(out.filePath(QStringLiteral("wipe-17.png"))));
}

// The demo checks where its pictures go before it runs the motion: a folder
// that cannot be made is reported at once, before a single packet (the run
// of motion 16 alone takes over two seconds of wire time).
void TestApp::demoChecksItsFolderFirst()
{
    // The folder asked for lies below a plain file. It can be created by nobody, not even root,
    // which a test based on permissions could not promise.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString out = dir.filePath(QStringLiteral("file/pics"));
    QProcess demo;
    demo.setProcessEnvironment(offscreen());
    QElapsedTimer clock;
    clock.start();
    demo.start(QStringLiteral(KINEWIPE_BINARY),
               {QStringLiteral("--simulate"), QStringLiteral("--demo"), QStringLiteral("16"), QStringLiteral("--out"), out});
    QVERIFY(demo.waitForFinished(30000));
    const qint64 took = clock.elapsed();
    const QString err = QString::fromLocal8Bit(demo.readAllStandardError());
    QCOMPARE(demo.exitCode(), 1);
    QVERIFY2(err.contains(QStringLiteral("cannot create the folder '%1'").arg(out)), qPrintable(err));
    QCOMPARE(QString::fromLocal8Bit(demo.readAllStandardOutput()), QString());
    // Less than the run of the motion takes on the wire, so an answer within this time must have
    // come before the run.
    QVERIFY2(took < 2000, qPrintable(QString::number(took)));
}

void TestApp::missingGothicFaceIsSaid_data()
{
    QTest::addColumn<bool>("gothicInstalled");
    QTest::newRow("only DejaVu") << false;
    QTest::newRow("the system's fonts") << true;
}

// Without a Japanese Gothic face every label is boxes: one line says so and
// names the package; with one installed nothing is said.
void TestApp::missingGothicFaceIsSaid()
{
    // One row hides all fonts but DejaVu from the program; the other leaves the machine's fonts as
    // they are and so needs a Gothic face installed.
    QFETCH(bool, gothicInstalled);
    QTemporaryDir dir;
    QProcessEnvironment env = offscreen();
    if (!gothicInstalled) {
        // Without the DejaVu folder the program would have no font at all, which is another case
        // than the one tested.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/fonts/truetype/dejavu")))
            QSKIP("needs fonts-dejavu-core");
        QFile config(dir.filePath(QStringLiteral("fonts.conf")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        // This configuration lists a single font folder and keeps its cache in the temporary
        // folder, so the user's font cache is not written to.
        config.write(QStringLiteral("<?xml version=\"1.0\"?><fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
                                    "<cachedir>%1</cachedir></fontconfig>\n")
                         .arg(dir.filePath(QStringLiteral("cache")))
                         .toUtf8());
        config.close();
        // fontconfig reads this file in place of the system's configuration, which hides the other
        // font folders.
        env.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    }
    QProcess demo;
    demo.setProcessEnvironment(env);
    demo.start(QStringLiteral(KINEWIPE_BINARY), {QStringLiteral("--simulate"), QStringLiteral("--demo"), QStringLiteral("17"),
                                                 QStringLiteral("--out"), dir.filePath(QStringLiteral("pics"))});
    QVERIFY(demo.waitForFinished(30000));
    QCOMPARE(demo.exitCode(), 0);
    // Only lines that mention Gothic are counted, so other messages on stderr do not disturb the
    // result.
    const QStringList lines = QString::fromLocal8Bit(demo.readAllStandardError()).split(QLatin1Char('\n')).filter(QStringLiteral("Gothic"));
    QCOMPARE(lines.size(), gothicInstalled ? 0 : 1);
    if (!gothicInstalled)
        QVERIFY2(lines.first().startsWith(QLatin1String("kinewipe: ")) && lines.first().contains(QLatin1String("fonts-ipafont-gothic")),
                 qPrintable(lines.first()));
}

// The panel's language from the command line, the remembered choice and
// nothing else: the headless demo's picture of the panel shows it.
void TestApp::languageOfARun()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Runs the demo once with the given options and remembered settings and returns its picture of
    // the panel. Any failure on the way gives a null image, which the loop below turns into a
    // failed test.
    const auto panel_of = [&](const QString &name, const QStringList &lang, const QByteArray &remembered) {
        // Each run has a settings folder of its own, so that a language remembered for one cannot
        // reach the next.
        const QString config = dir.filePath(name + QStringLiteral("-config"));
        QDir().mkpath(config + QStringLiteral("/kinewipe"));
        QFile file(config + QStringLiteral("/kinewipe/kinewipe.conf"));
        if (!file.open(QIODevice::WriteOnly) || file.write(remembered) != remembered.size())
            return QImage();
        file.close();
        QProcessEnvironment env = offscreen();
        // Replaces the shared settings folder that offscreen() has put in.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8")); // the locale plays no part
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        QProcess process;
        process.setProcessEnvironment(env);
        const QString out = dir.filePath(name);
        process.start(QStringLiteral(KINEWIPE_BINARY), QStringList {QStringLiteral("--simulate"), QStringLiteral("--demo"),
                                                                     QStringLiteral("22"), QStringLiteral("--out"), out}
                                                           + lang);
        if (!process.waitForFinished(kHangBoundMs) || process.exitCode() != 0)
            return QImage();
        // One pixel format for all the pictures, so that the comparisons below are about what is
        // drawn.
        return QImage(out + QStringLiteral("/panel.png")).convertToFormat(QImage::Format_RGB32);
    };
    const QStringList ja {QStringLiteral("--lang"), QStringLiteral("ja")};
    const QStringList en {QStringLiteral("--lang"), QStringLiteral("en")};
    const QImage japanese = panel_of(QStringLiteral("default"), {}, {});
    // The two sources disagree here: the option must win over the remembered language.
    const QImage japanese_over_english = panel_of(QStringLiteral("ja-over-en"), ja, "[ui]\nlanguage=en\n");
    const QImage remembered_english = panel_of(QStringLiteral("remembered"), {}, "[ui]\nlanguage=en\n");
    const QImage english = panel_of(QStringLiteral("en"), en, {});
    // Checked first, because two null images compare as equal and failed runs would pass for
    // matching pictures.
    for (const QImage *image : {&japanese, &japanese_over_english, &remembered_english, &english})
        QVERIFY(!image->isNull());
    QVERIFY(japanese_over_english == japanese);
    QVERIFY(remembered_english == english);
    // Without this, a program that ignored the language altogether would pass the two comparisons
    // above.
    QVERIFY(english != japanese);
}

// Supplies main(). The moc output is included after it because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(TestApp)
#include "test_app.moc"
