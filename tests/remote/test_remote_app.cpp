// kinewipe's remote options: a listen that other machines could reach is
// refused at start without a token (one line, exit 2); the token comes from
// the command line or the config file and is never printed.
#include "tests/remote/remote_client.hpp"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace test_remote;

namespace {

const QByteArray kToken = "Zq7-remote-token-9f";

QStringList words(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *word : list)
        result << QString::fromLatin1(word);
    return result;
}

QProcessEnvironment environment_with_config(const QTemporaryDir &home, const QByteArray &config)
{
    QDir(home.path()).mkpath(QStringLiteral("kinewipe"));
    QFile file(home.filePath(QStringLiteral("kinewipe/kinewipe.conf")));
    if (file.open(QIODevice::WriteOnly))
        file.write(config);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

} // namespace

class TestRemoteApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusedAtStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("says");
        QTest::newRow("any IPv4 address, no token") << words({"--remote", "0.0.0.0:0"}) << QByteArray() << "needs a token";
        QTest::newRow("any IPv6 address, no token") << words({"--remote", "[::]:0"}) << QByteArray() << "needs a token";
        QTest::newRow("from the config, no token")
            << QStringList {} << QByteArray("[remote]\nlisten=0.0.0.0:0\n") << "needs a token";
        QTest::newRow("a token others can read")
            << QStringList {} << QByteArray("[remote]\nlisten=127.0.0.1:0\ntoken=" + kToken + "\n") << "chmod 600";
        QTest::newRow("not an address") << words({"--remote", "example.com:80"}) << QByteArray() << "is not an address";
        QTest::newRow("no port") << words({"--remote", "127.0.0.1:"}) << QByteArray() << "no port number";
        QTest::newRow("OSC on any address, nobody allowed") << words({"--osc", "0.0.0.0:0"}) << QByteArray() << "--osc-allow";
        // A value from the config file is named by the file and its key, not by an option it never came from.
        QTest::newRow("a bad listen= in the config")
            << QStringList {} << QByteArray("[remote]\nlisten=example.com:80\n") << "kinewipe.conf: listen= in [remote]: 'example.com:80' is not an address";
        QTest::newRow("a bad osc= in the config")
            << QStringList {} << QByteArray("[remote]\nosc=127.0.0.1:99999\n") << "kinewipe.conf: osc= in [remote]: '127.0.0.1:99999' has no port number";
        QTest::newRow("a bad osc_allow= in the config")
            << QStringList {} << QByteArray("[remote]\nosc=0.0.0.0:0\nosc_allow=nobody\n") << "kinewipe.conf: osc_allow= in [remote]: 'nobody' is not an address";
        QTest::newRow("the command line over the config")
            << words({"--remote", "example.com:80"}) << QByteArray("[remote]\nlisten=127.0.0.1:0\n") << "--remote: 'example.com:80'";
    }
    void refusedAtStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, config);
        QFETCH(QString, says);
        QTemporaryDir home;
        QProcess kinewipe;
        kinewipe.setProcessEnvironment(environment_with_config(home, config));
        kinewipe.start(QStringLiteral(KINEWIPE), words({"--simulate"}) + arguments);
        QVERIFY(kinewipe.waitForFinished(20000));
        QCOMPARE(kinewipe.exitCode(), 2);
        const QStringList lines = QString::fromLocal8Bit(kinewipe.readAllStandardError())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .filter(QStringLiteral("kinewipe:"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(says), qPrintable(lines.first()));
    }

    void tokenFromCommandLineOrConfig_data()
    {
        QTest::addColumn<bool>("fromConfig");
        QTest::newRow("command line") << false;
        QTest::newRow("config file") << true;
    }
    void tokenFromCommandLineOrConfig()
    {
        QFETCH(bool, fromConfig);
        QTemporaryDir home;
        QProcess kinewipe;
        kinewipe.setProcessEnvironment(environment_with_config(home, fromConfig ? "[remote]\ntoken=" + kToken + "\n" : QByteArray()));
        // A file that holds a token is its owner's alone.
        QFile::setPermissions(home.filePath(QStringLiteral("kinewipe/kinewipe.conf")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QStringList arguments = words({"--simulate", "--remote", "127.0.0.1:0"});
        if (!fromConfig)
            arguments << QStringLiteral("--remote-token") << QString::fromLatin1(kToken);
        kinewipe.start(QStringLiteral(KINEWIPE), arguments);
        QByteArray err;
        quint16 port = 0;
        const QRegularExpression announce(QStringLiteral("web remote on http://127.0.0.1:(\\d+)/"));
        for (int i = 0; i < 1000 && port == 0 && kinewipe.state() != QProcess::NotRunning; ++i) {
            QTest::qWait(10);
            err += kinewipe.readAllStandardError();
            if (const auto match = announce.match(QString::fromLocal8Bit(err)); match.hasMatch())
                port = quint16(match.captured(1).toUInt());
        }
        QVERIFY2(port != 0, err.constData());
        QCOMPARE(http(port, "GET", "/api/state").status, 401);
        QCOMPARE(http(port, "GET", "/api/state", {}, "Authorization: Bearer " + kToken + "\r\n").status, 200);
        kinewipe.terminate();
        QVERIFY(kinewipe.waitForFinished(10000));
        err += kinewipe.readAllStandardError() + kinewipe.readAllStandardOutput();
        QVERIFY2(!err.contains(kToken), "the token was printed");
    }
};

QTEST_GUILESS_MAIN(TestRemoteApp)
#include "test_remote_app.moc"
