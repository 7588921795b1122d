// The kinewipe program as a user starts it (offscreen): --port on something
// that cannot be opened, and a unit whose cable is pulled while the panel is
// idle. Each failure is one line on stderr that names the device, says why
// and what to do; the program keeps running and spends no CPU meanwhile.
#include "sim/virtual_unit.hpp"
#include "tests/support/line_faults.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/pty_pair.hpp"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

using namespace std::chrono_literals;
using test_support::spaced_hex;

namespace {

// CPU time (user + system) that another process has used so far, seconds.
double process_cpu_seconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // After "pid (name) ": state, ppid, ... utime and stime are fields 14 and 15.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// The kinewipe program, its stderr gathered as it comes.
class Program {
public:
    // `setup` may give the process other standard streams or a session of its own.
    explicit Program(const QStringList &arguments, const std::function<void(QProcess &)> &setup = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(env);
        m_process.setReadChannel(QProcess::StandardError);
        if (setup)
            setup(m_process);
        m_process.start(QStringLiteral(KINEWIPE), arguments);
        m_process.waitForStarted(10000);
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool running() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }

    // Waits until stderr holds `needle`.
    bool waitForStderr(const QString &needle, int ms)
    {
        QElapsedTimer waited;
        waited.start();
        while (!stderrText().contains(needle) && waited.elapsed() < ms && running())
            m_process.waitForReadyRead(100);
        return stderrText().contains(needle);
    }

    QString stderrText()
    {
        m_stderr += m_process.readAllStandardError();
        return QString::fromLocal8Bit(m_stderr);
    }

    QStringList stderrLines(const QString &needle)
    {
        QStringList found;
        for (const QString &line : stderrText().split(QLatin1Char('\n')))
            if (line.contains(needle))
                found << line;
        return found;
    }

    // The share of one core the program uses over `ms` from now.
    double cpuShareOver(int ms)
    {
        const double before = process_cpu_seconds(pid());
        QElapsedTimer wall;
        wall.start();
        QTest::qSleep(ms);
        const double after = process_cpu_seconds(pid());
        return before < 0 || after < 0 ? 1.0 : (after - before) / (double(wall.elapsed()) / 1000.0);
    }

private:
    QProcess m_process;
    QByteArray m_stderr;
};

} // namespace

class TestKinewipePort : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void portThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("remedy");
        QTest::newRow("missing device") << "missing" << "en" << "no such device" << "kinewipe --list-ports";
        QTest::newRow("regular file") << "file" << "en" << "is a regular file, not a serial device" << "kinewipe --list-ports";
        QTest::newRow("folder") << "folder" << "en" << "is a folder, not a serial device" << "kinewipe --list-ports";
        // The panel's own language, on standard error too.
        QTest::newRow("missing device, in Japanese") << "missing" << "ja" << "そのデバイスはありません" << "kinewipe --list-ports でシリアルポートの一覧";
    }
    void portThatCannotBeOpened()
    {
        QFETCH(QString, what);
        QFETCH(QString, language);
        QFETCH(QString, reason);
        QFETCH(QString, remedy);
        const QString path = m_dir.filePath(what);
        if (what == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        } else if (what == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        }

        Program kinewipe({QStringLiteral("--lang"), language, QStringLiteral("--port"), path});
        QVERIFY2(kinewipe.waitForStderr(path, 30000), qPrintable(kinewipe.stderrText()));
        // Started up and waiting for the operator: no second line, no exit, no spin.
        const double share = kinewipe.cpuShareOver(1000);
        QVERIFY2(kinewipe.running(), qPrintable(kinewipe.stderrText()));
        QVERIFY2(share < 0.05, qPrintable(QString::number(share)));
        const QStringList lines = kinewipe.stderrLines(path);
        QCOMPARE(lines.size(), 1);
        const QString &line = lines.first();
        QVERIFY2(line.startsWith(QStringLiteral("kinewipe: ")), qPrintable(line));
        QVERIFY2(line.contains(reason), qPrintable(line));
        QVERIFY2(line.contains(remedy), qPrintable(line));
        if (what == QLatin1String("file")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("keep"));
        }
    }

    void ownTerminalIsNoPort_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("its standard input") << "stdin";
        QTest::newRow("its standard error") << "stderr";
        QTest::newRow("its controlling terminal") << "controlling";
    }
    // The terminal the program was started from is never taken for the
    // unit's line, however the program holds it: the one line says why, and
    // not a byte of a packet is written to it.
    void ownTerminalIsNoPort()
    {
        QFETCH(QString, how);
        test_support::PtyPair terminal;
        const QString path = terminal.slavePath();
        const QByteArray native = QFile::encodeName(path);
        Program kinewipe({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--port"), path}, [&](QProcess &process) {
            if (how == QLatin1String("stdin")) {
                process.setStandardInputFile(path);
            } else if (how == QLatin1String("stderr")) {
                process.setStandardErrorFile(path);
            } else {
                process.setChildProcessModifier([native] {
                    // A session of its own whose controlling terminal is the pty.
                    ::setsid();
                    const int fd = ::open(native.constData(), O_RDWR);
                    if (fd >= 0)
                        ::close(fd);
                });
            }
        });
        const QString reason = QStringLiteral("%1 is a terminal of this computer's own (the one this program runs in").arg(path);
        // The line comes on stderr, which is the terminal itself in one case.
        QByteArray on_terminal;
        const auto told = [&] {
            return how == QLatin1String("stderr") ? QString::fromLocal8Bit(on_terminal).contains(reason)
                                                  : kinewipe.stderrText().contains(reason);
        };
        QElapsedTimer waited;
        waited.start();
        while (!told() && !on_terminal.contains('\xFF') && waited.elapsed() < 30000) {
            on_terminal += terminal.receiveAll(20);
            kinewipe.waitForStderr(reason, 50);
        }
        // Past the start-up, whose packets would have come by now.
        QTest::qWait(300);
        on_terminal += terminal.receiveAll(50);
        QVERIFY2(!on_terminal.contains('\xFF'), qPrintable(spaced_hex(on_terminal)));
        QVERIFY2(told(), qPrintable(kinewipe.stderrText() + QString::fromLocal8Bit(on_terminal)));
        QVERIFY2(kinewipe.running(), qPrintable(kinewipe.stderrText()));
    }

    // A far end that sends without pause from before the program starts: the
    // start-up's drains end, so every start-up packet goes out, and then the
    // program sleeps while the flood goes on (the receive queue is full and
    // nobody reads it) instead of spinning.
    void floodingFarEndAtStartUp()
    {
        test_support::PtyPair far_end;
        test_support::Flooder flood(far_end.masterFd(), std::chrono::seconds(40));
        Program kinewipe({QStringLiteral("--port"), far_end.slavePath()});
        QByteArray received;
        QElapsedTimer waited;
        waited.start();
        while (test_support::split_packets(received).size() < 21 && waited.elapsed() < 20000)
            received += far_end.receive(1, 100) + far_end.receiveAll(20);
        QVERIFY2(test_support::split_packets(received).size() == 21, qPrintable(kinewipe.stderrText()));
        QVERIFY(flood.flooding());
        const double share = kinewipe.cpuShareOver(1000);
        QVERIFY2(kinewipe.running(), qPrintable(kinewipe.stderrText()));
        QVERIFY2(flood.flooding(), "the flood ended before the measurement did");
        QVERIFY2(share < 0.05, qPrintable(QString::number(share)));
    }

    // The cable pulled while the panel waits for the operator: the event loop
    // notices, the device is closed, one line says so, and the program goes on
    // waiting without spinning.
    void cablePulledWhileIdle()
    {
        const QString link = m_dir.filePath(QStringLiteral("xv-d1000"));
        sim::VirtualUnit unit({.timing = sim::Timing::Instant, .link = link});
        QVERIFY2(unit.start(), qPrintable(unit.errorString()));

        Program kinewipe({QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--port"), link});
        // Start-up: the standby's 17 packets and the input pair once more.
        QVERIFY(unit.waitForPackets(19, 30s));
        QVERIFY(unit.waitForQuiet(100ms, 10s));
        unit.hangUp();
        QVERIFY2(kinewipe.waitForStderr(QStringLiteral("lost the connection"), 10000), qPrintable(kinewipe.stderrText()));
        const double share = kinewipe.cpuShareOver(1000);
        QVERIFY2(kinewipe.running(), qPrintable(kinewipe.stderrText()));
        QVERIFY2(share < 0.05, qPrintable(QString::number(share)));
        const QStringList lines = kinewipe.stderrLines(QStringLiteral("lost the connection"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(link), qPrintable(lines.first()));
        QVERIFY2(lines.first().contains(QStringLiteral("press Standby")), qPrintable(lines.first()));
        QVERIFY2(!lines.first().contains(QStringLiteral("STOP!")), qPrintable(lines.first())); // no run waits
        QCOMPARE(kinewipe.stderrLines(QStringLiteral("kinewipe: ")).size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestKinewipePort)
#include "test_kinewipe_port.moc"
