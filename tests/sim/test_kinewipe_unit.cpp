// The kinewipe-unit program: prints its device, answers on it, keeps its
// link and log, and ends cleanly on a signal.
#include "sim_client.hpp"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using sim_test::hex;
using sim_test::SimClient;

class TestKinewipeUnit : public QObject {
    Q_OBJECT

private:
    static QString program() { return QStringLiteral(KINEWIPE_UNIT); }

    // Starts the program and returns the device it printed.
    static QString startUnit(QProcess &process, const QStringList &arguments)
    {
        process.start(program(), arguments);
        if (!process.waitForStarted(5000))
            return {};
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(5000))
                return {};
        }
        return QString::fromLocal8Bit(process.readLine()).trimmed();
    }

private Q_SLOTS:
    void answersAndEndsOnSignal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QStringList>("timing");
        QTest::newRow("SIGTERM, instant") << SIGTERM << QStringList {QStringLiteral("--timing"), QStringLiteral("instant")};
        QTest::newRow("SIGINT, unit timing by default") << SIGINT << QStringList {};
    }

    void answersAndEndsOnSignal()
    {
        QFETCH(int, signal);
        QFETCH(QStringList, timing);
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("xv-d1000"));
        const QString logPath = dir.filePath(QStringLiteral("unit.log"));
        QProcess process;
        const QString device = startUnit(process, QStringList {QStringLiteral("--headless"), QStringLiteral("--link"), link,
                                                               QStringLiteral("--log"), logPath}
                                                      + timing);
        QVERIFY2(device.startsWith(QLatin1StringView("/dev/pts/")), qPrintable(device));
        QCOMPARE(QFileInfo(link).symLinkTarget(), device);

        {
            SimClient client(device);
            QVERIFY(client.isOpen());
            client.send(hex("81 01 03 23 02 01 00 0F FF"));
            QCOMPARE(client.read(6).toHex(' '), hex("90 41 FF 90 51 FF").toHex(' '));
            client.send(hex("81 01 03 77 FF"));
            QCOMPARE(client.read(4).toHex(' '), hex("90 60 02 FF").toHex(' '));
        }
        {
            SimClient client(link);
            QVERIFY(client.isOpen());
            client.send(hex("88 30 01 FF"));
            QCOMPARE(client.read(4).toHex(' '), hex("88 30 02 FF").toHex(' '));
        }

        ::kill(pid_t(process.processId()), signal);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
        QVERIFY(process.readAllStandardOutput().trimmed().isEmpty()); // one line only

        QFile log(logPath);
        QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QVERIFY2(lines.size() >= 3, log.fileName().toLocal8Bit().constData());
        QVERIFY(lines[0].contains("81 01 03 23 02 01 00 0F FF") && lines[0].contains("pattern 15"));
        QVERIFY(lines[1].contains("syntax error sent"));
        QVERIFY(lines[2].contains("address set"));
    }

    void refusesBadArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown timing") << QStringList {QStringLiteral("--headless"), QStringLiteral("--timing"),
                                                        QStringLiteral("slow")}
                                        << 2 << "unknown timing";
        QTest::newRow("stray argument") << QStringList {QStringLiteral("--headless"), QStringLiteral("extra")} << 2
                                        << "unexpected argument";
        QTest::newRow("log in a missing folder")
            << QStringList {QStringLiteral("--headless"), QStringLiteral("--log"), QStringLiteral("/nonexistent/dir/log")}
            << 1 << "cannot write";
    }

    void refusesBadArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QProcess process;
        process.start(program(), arguments);
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), exitCode);
        QVERIFY(process.readAllStandardOutput().isEmpty());
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(message));
    }

    void refusesToReplaceAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyS0"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
        file.close();
        QProcess process;
        process.start(program(), {QStringLiteral("--headless"), QStringLiteral("--link"), path});
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(process.readAllStandardError()).contains(QLatin1StringView("refusing")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("precious"));
    }

    // With the preview (offscreen here), closing the window would end it; a signal does too.
    void previewRunsAndEnds()
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        const QString device = startUnit(process, {QStringLiteral("--timing"), QStringLiteral("wire")});
        QVERIFY2(device.startsWith(QLatin1StringView("/dev/pts/")), qPrintable(device));
        SimClient client(device);
        client.send(hex("81 01 03 23 02 01 02 03 FF"));
        QCOMPARE(client.read(6), hex("90 41 FF 90 51 FF"));
        process.terminate();
        QVERIFY(process.waitForFinished(5000));
        QCOMPARE(process.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestKinewipeUnit)
#include "test_kinewipe_unit.moc"
