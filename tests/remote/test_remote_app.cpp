// kinewipe's remote options: a listen that other machines could reach is
// refused at start without a token (one line, exit 2), and so is a token in
// a file that anyone but its owner can read; each setting comes from the
// command line, else from the config file; the token is never printed, and
// the lines that announce the servers name where they really listen.
#include "tests/remote/remote_client.hpp"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QTest>

#include <sys/stat.h>

using namespace test_remote;

namespace {

// Distinct enough that a search of the output finds it only if it was printed; the first seven
// characters and the rest are also looked for alone, since some rows cut it there.
const QByteArray kToken = "Zq7-remote-token-9f";

QStringList words(std::initializer_list<const char *> list)
{
    QStringList result;
    for (const char *word : list)
        result << QString::fromLatin1(word);
    return result;
}

constexpr int kOwnerOnly = 0600;

// The config file with `config` in it, its mode set as chmod sets it.
QProcessEnvironment environment_with_config(const QTemporaryDir &home, const QByteArray &config, int mode = kOwnerOnly)
{
    QDir(home.path()).mkpath(QStringLiteral("kinewipe"));
    QFile file(home.filePath(QStringLiteral("kinewipe/kinewipe.conf")));
    if (file.open(QIODevice::WriteOnly))
        file.write(config);
    // Closing writes the text out before the child reads it. The mode is then set by chmod and not
    // left to the file's creation, where the umask could take bits away from 0644 or 0640.
    file.close();
    ::chmod(QFile::encodeName(file.fileName()).constData(), mode_t(mode));
    // The rest of the environment is kept; the config directory is replaced so that the settings
    // of whoever runs the tests play no part, and the offscreen platform lets the window start
    // without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Where the program says its servers listen: "web remote on http://HOST:PORT/"
// and "OSC on udp HOST:PORT"; no host for one it has not announced.
struct Announced {
    // An empty host with port 0 means that no such line was seen, which is how a refusal or a
    // time-out shows to the caller.
    QString http_host, osc_host;
    quint16 http_port = 0, osc_port = 0;
};

// Waits until the program has announced each server it is asked for (or has
// exited); `err` collects what it wrote to stderr.
Announced wait_for_announcements(QProcess &kinewipe, bool http, bool osc, QByteArray &err)
{
    // The closing newline keeps a line that came in half from matching with a cut port. The first
    // group is greedy and so ends at the last colon: "[::1]:40001" gives "[::1]" and 40001.
    const QRegularExpression web(QStringLiteral("kinewipe: web remote on http://(.*):(\\d+)/\n"));
    const QRegularExpression udp(QStringLiteral("kinewipe: OSC on udp (.*):(\\d+)\n"));
    Announced announced;
    // A server that is not asked for counts as found, so the wait never depends on it; its line is
    // still recorded if it comes by in time.
    const auto done = [&] { return (!http || !announced.http_host.isEmpty()) && (!osc || !announced.osc_host.isEmpty()); };
    // At most 1000 turns of up to 10 ms, about ten seconds. A program that exits early, as on a
    // refusal, ends the wait at once.
    for (int i = 0; i < 1000 && !done() && kinewipe.state() != QProcess::NotRunning; ++i) {
        kinewipe.waitForReadyRead(10);
        err += kinewipe.readAllStandardError();
        // The patterns run over everything read so far and not just the new piece, since a line
        // can arrive in two parts.
        const QString text = QString::fromLocal8Bit(err);
        if (const auto match = web.match(text); match.hasMatch()) {
            announced.http_host = match.captured(1);
            announced.http_port = quint16(match.captured(2).toUInt());
        }
        if (const auto match = udp.match(text); match.hasMatch()) {
            announced.osc_host = match.captured(1);
            announced.osc_port = quint16(match.captured(2).toUInt());
        }
    }
    return announced;
}

// kinewipe on its virtual unit with `config`, until its web remote is
// announced; ended when this goes.
struct WithConfig {
    // The config must have listen= in it: only the web remote is waited for, and without one the
    // constructor sits out the whole time. A refusal leaves port 0 and its reason in err.
    explicit WithConfig(const QByteArray &config)
    {
        kinewipe.setProcessEnvironment(environment_with_config(home, config));
        kinewipe.start(QStringLiteral(KINEWIPE), words({"--simulate"}));
        announced = wait_for_announcements(kinewipe, true, false, err);
    }
    // The process is waited for, so that it has ended before the members, and the config directory
    // with them, are destroyed.
    ~WithConfig()
    {
        kinewipe.terminate();
        kinewipe.waitForFinished(10000);
    }
    QTemporaryDir home;
    QProcess kinewipe;
    QByteArray err;
    Announced announced;
};

} // namespace

// Each test runs the built program as a child process on its virtual unit, with a config directory
// of its own, and judges it from outside: by exit code, output and what its servers answer.
// Servers meant to start are asked for port 0, so the system picks a free one and the announcement
// is where the test learns it.
class TestRemoteApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives the options, the config file, its mode and a piece of the one line expected.
    // That piece tells which rule was broken, since every refusal ends with the same exit code.
    void refusedAtStart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("says");
        // The listen is loopback, which needs no token, so these rows can fail only on the file's
        // mode.
        const QByteArray token_file = "[remote]\nlisten=127.0.0.1:0\ntoken=" + kToken + "\n";
        QTest::newRow("any IPv4 address, no token") << words({"--remote", "0.0.0.0:0"}) << QByteArray() << kOwnerOnly << "needs a token";
        QTest::newRow("any IPv6 address, no token") << words({"--remote", "[::]:0"}) << QByteArray() << kOwnerOnly << "needs a token";
        QTest::newRow("from the config, no token")
            << QStringList {} << QByteArray("[remote]\nlisten=0.0.0.0:0\n") << kOwnerOnly << "needs a token";
        // The three modes open the file to group and others, to the group alone and to others
        // alone, so a check that misses either bit is caught.
        QTest::newRow("a token others can read") << QStringList {} << token_file << 0644 << "chmod 600";
        QTest::newRow("a token the group can read") << QStringList {} << token_file << 0640 << "chmod 600";
        QTest::newRow("a token others alone can read") << QStringList {} << token_file << 0604 << "chmod 600";
        QTest::newRow("not an address") << words({"--remote", "example.com:80"}) << QByteArray() << kOwnerOnly << "is not an address";
        QTest::newRow("not an address, from the config")
            << QStringList {} << QByteArray("[remote]\nlisten=example.com:80\n") << kOwnerOnly << "is not an address";
        QTest::newRow("no port") << words({"--remote", "127.0.0.1:"}) << QByteArray() << kOwnerOnly << "no port number";
        // Cut to 16 bits, 70000 would become 70000 - 65536 = 4464, a valid port, so the range has
        // to be checked before the number is narrowed.
        QTest::newRow("a port past 65535") << words({"--remote", "127.0.0.1:70000"}) << QByteArray() << kOwnerOnly << "no port number";
        QTest::newRow("a web port already taken") << words({"--remote", "127.0.0.1:TAKEN"}) << QByteArray() << kOwnerOnly
                                                  << "--remote: cannot listen on 127.0.0.1:";
        QTest::newRow("an OSC port already taken") << words({"--osc", "127.0.0.1:TAKEN"}) << QByteArray() << kOwnerOnly
                                                   << "--osc: cannot listen for OSC on 127.0.0.1:";
        QTest::newRow("OSC on any address, nobody allowed")
            << words({"--osc", "0.0.0.0:0"}) << QByteArray() << kOwnerOnly << "--osc-allow";
        QTest::newRow("OSC from the config, nobody allowed")
            << QStringList {} << QByteArray("[remote]\nosc=0.0.0.0:0\n") << kOwnerOnly << "--osc-allow";
        // The first sender is good, so the list must be taken apart at the comma and the message
        // must name just the one at fault.
        QTest::newRow("a sender that is no address, after a comma")
            << words({"--osc", "0.0.0.0:0", "--osc-allow", "10.0.0.31,desk.local"}) << QByteArray() << kOwnerOnly
            << "--osc-allow: 'desk.local' is not an address";
        // Values the settings reader would take apart are refused, with the
        // line and how to write them, never the value itself.
        QTest::newRow("a token cut by ';'") << QStringList {} << "[remote]\nlisten=127.0.0.1:0\ntoken=" + kToken.left(7) + ";" + kToken.mid(7) + "\n"
                                            << kOwnerOnly << "line 3: token= is not read as it is written there";
        QTest::newRow("a token cut by ', '") << QStringList {} << "[remote]\nlisten=127.0.0.1:0\ntoken=" + kToken.left(7) + ", " + kToken.mid(7) + "\n"
                                             << kOwnerOnly << "write the value in double quotes";
        QTest::newRow("a token with a quote in it") << QStringList {} << "[remote]\nlisten=127.0.0.1:0\ntoken=" + kToken.left(7) + "\"" + kToken.mid(7) + "\n"
                                                    << kOwnerOnly << "token= is not read as it is written";
        // In quotes the two spaces before and the one after belong to the value, so the reader
        // takes it whole and it is refused for the spaces.
        QTest::newRow("a token with spaces at its ends") << QStringList {} << "[remote]\nlisten=127.0.0.1:0\ntoken=\"  " + kToken + " \"\n"
                                                         << kOwnerOnly << "begins or ends with a space";
        QTest::newRow("a listen cut by ';'") << QStringList {} << QByteArray("[remote]\nlisten=127.0.0.1:0;8080\n") << kOwnerOnly
                                             << "line 2: listen= is not read as it is written";
        QTest::newRow("an OSC port cut by ';'") << QStringList {} << QByteArray("[remote]\nosc=127.0.0.1:0;9000\n") << kOwnerOnly
                                                << "osc= is not read as it is written";
        QTest::newRow("a host that is no name") << QStringList {} << QByteArray("[remote]\nlisten=0.0.0.0:0\ntoken=t0ken\nhosts=kinewipe.example,evil/example\n")
                                                << kOwnerOnly << "kinewipe.conf: hosts= in [remote]: 'evil/example' is not a host name or address";
        // The bad sender comes first: a second --osc-allow must not replace the first and hide its
        // mistake.
        QTest::newRow("a sender that is no address, then another --osc-allow")
            << words({"--osc", "0.0.0.0:0", "--osc-allow", "desk.local", "--osc-allow", "10.0.0.31"}) << QByteArray()
            << kOwnerOnly << "--osc-allow: 'desk.local' is not an address";
        // A value from the config file is named by the file and its key, not by an option it never came from.
        QTest::newRow("a bad listen= in the config")
            << QStringList {} << QByteArray("[remote]\nlisten=example.com:80\n") << kOwnerOnly
            << "kinewipe.conf: listen= in [remote]: 'example.com:80' is not an address";
        QTest::newRow("a bad osc= in the config")
            << QStringList {} << QByteArray("[remote]\nosc=127.0.0.1:99999\n") << kOwnerOnly
            << "kinewipe.conf: osc= in [remote]: '127.0.0.1:99999' has no port number";
        QTest::newRow("a bad osc_allow= in the config")
            << QStringList {} << QByteArray("[remote]\nosc=0.0.0.0:0\nosc_allow=nobody\n") << kOwnerOnly
            << "kinewipe.conf: osc_allow= in [remote]: 'nobody' is not an address";
        // The config's listen is a good one, so the program would start if it won; the message has
        // to name the option.
        QTest::newRow("the command line over the config")
            << words({"--remote", "example.com:80"}) << QByteArray("[remote]\nlisten=127.0.0.1:0\n") << kOwnerOnly
            << "--remote: 'example.com:80'";
    }
    void refusedAtStart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, config);
        QFETCH(int, mode);
        QFETCH(QString, says);
        // TAKEN: a port this test holds, for TCP and for UDP alike.
        QTcpServer tcp;
        // Both protocols take the same number, so that one TAKEN serves the web row and the OSC
        // row. The sockets stay open to the end of the function, while the child tries to bind.
        QUdpSocket udp;
        QVERIFY(tcp.listen(QHostAddress::LocalHost, 0));
        QVERIFY(udp.bind(QHostAddress::LocalHost, tcp.serverPort()));
        arguments.replaceInStrings(QStringLiteral("TAKEN"), QString::number(tcp.serverPort()));
        QTemporaryDir home;
        QProcess kinewipe;
        kinewipe.setProcessEnvironment(environment_with_config(home, config, mode));
        kinewipe.start(QStringLiteral(KINEWIPE), words({"--simulate"}) + arguments);
        // It exits at once; a server it announces should have been refused.
        QByteArray err;
        const QDeadlineTimer deadline(20000);
        // The loop leaves early when a server is announced, so a missed refusal fails in moments
        // and not after 20 s. Output is gathered on each turn, and once more below for what came
        // with the exit.
        while (!kinewipe.waitForFinished(20) && !deadline.hasExpired() && !err.contains("web remote on")
               && !err.contains("OSC on udp"))
            err += kinewipe.readAllStandardError();
        err += kinewipe.readAllStandardError();
        QVERIFY2(kinewipe.state() == QProcess::NotRunning, err.constData());
        QCOMPARE(kinewipe.exitCode(), 2);
        // Only the program's own lines count; messages of Qt or its platform plugin on the same
        // stream do not.
        const QStringList lines = QString::fromLocal8Bit(err)
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                      .filter(QStringLiteral("kinewipe:"));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(says), qPrintable(lines.first()));
        // A reader that cuts the token could print only a part of it, so each piece is looked for
        // as well as the whole.
        for (const QByteArray &piece : {kToken, kToken.left(7), kToken.mid(7)})
            QVERIFY2(!lines.first().contains(QLatin1String(piece)), "the token was printed");
    }

    // Values written so that the settings reader reads them as they stand:
    // quoted where they hold ';', ',', quotes or backslashes; '#' as it is.
    void configValuesAsWritten_data()
    {
        QTest::addColumn<QByteArray>("written"); // the token= line's value
        QTest::addColumn<QByteArray>("token");   // what the API takes
        QTest::addColumn<QByteArray>("cut");     // what a reader that took it apart would have taken
        QTest::newRow("';' in quotes") << QByteArray("\"abc;defghijk\"") << QByteArray("abc;defghijk") << QByteArray("abc");
        QTest::newRow("'#' as it is") << QByteArray("abc#defghijk") << QByteArray("abc#defghijk") << QByteArray("abc");
        // The file holds "ab\"c\\d" with its quotes, which stands for ab"c\d; dropping the special
        // characters instead of unescaping them would give abcd.
        QTest::newRow("a quote and a backslash, escaped")
            << QByteArray("\"ab\\\"c\\\\d\"") << QByteArray("ab\"c\\d") << QByteArray("abcd");
        QTest::newRow("spaces around '='") << QByteArray("  abc-defghijk  ") << QByteArray("abc-defghijk") << QByteArray("abc");
    }
    void configValuesAsWritten()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, cut);
        const WithConfig running("[remote]\nlisten=127.0.0.1:0\ntoken=" + written + "\n");
        const quint16 port = running.announced.http_port;
        QVERIFY2(port != 0, running.err.constData());
        QCOMPARE(http(port, "GET", "/api/state", {}, "Authorization: Bearer " + token + "\r\n").status, 200);
        // The second request shows that the token was not shortened on the way in: with
        // "abc;defghijk" set, "abc" has to get 401.
        QCOMPARE(http(port, "GET", "/api/state", {}, "Authorization: Bearer " + cut + "\r\n").status, 401);
    }

    // Beyond loopback the names requests may give are the config's hosts=.
    void hostsFromTheConfig()
    {
        const WithConfig running("[remote]\nlisten=0.0.0.0:0\ntoken=" + kToken + "\nhosts=127.0.0.2, kinewipe.example\n");
        QVERIFY2(running.announced.http_port != 0, running.err.constData());
        const QByteArray port = QByteArray::number(running.announced.http_port);
        const auto status = [&](const QByteArray &host) {
            HttpConnection connection(running.announced.http_port, QHostAddress(QStringLiteral("127.0.0.2")));
            return connection
                .exchange("GET /api/state HTTP/1.1\r\nHost: " + host + ":" + port + "\r\nAuthorization: Bearer " + kToken + "\r\n\r\n")
                .status;
        };
        QCOMPARE(status("127.0.0.2"), 200);
        QCOMPARE(status("kinewipe.example"), 200);
        // Not in hosts=, so the usual loopback address is refused like a stranger's name, with 403
        // and not the 401 of a wrong token.
        QCOMPARE(status("127.0.0.1"), 403);
        QCOMPARE(status("evil.example"), 403);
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
        // A file that holds a token is its owner's alone.
        kinewipe.setProcessEnvironment(environment_with_config(home, fromConfig ? "[remote]\ntoken=" + kToken + "\n" : QByteArray()));
        // The listen is loopback, where a token is optional, so this also shows that one that is
        // given is demanded there too.
        QStringList arguments = words({"--simulate", "--remote", "127.0.0.1:0"});
        if (!fromConfig)
            arguments << QStringLiteral("--remote-token") << QString::fromLatin1(kToken);
        kinewipe.start(QStringLiteral(KINEWIPE), arguments);
        QByteArray err;
        const Announced announced = wait_for_announcements(kinewipe, true, false, err);
        const quint16 port = announced.http_port;
        QVERIFY2(port != 0, err.constData());
        QCOMPARE(announced.http_host, QStringLiteral("127.0.0.1"));
        QCOMPARE(http(port, "GET", "/api/state").status, 401);
        QCOMPARE(http(port, "GET", "/api/state", {}, "Authorization: Bearer " + kToken + "\r\n").status, 200);
        // The program is stopped before the output is searched, so that lines written on the way
        // out are covered, and stdout with them.
        kinewipe.terminate();
        QVERIFY(kinewipe.waitForFinished(10000));
        err += kinewipe.readAllStandardError() + kinewipe.readAllStandardOutput();
        QVERIFY2(!err.contains(kToken), "the token was printed");
    }

    // The web remote's line gives its address as a URL takes it: an IPv6
    // address in brackets.
    void ipv6AnnouncedAsAUrl()
    {
        if (QTcpServer probe; !probe.listen(QHostAddress::LocalHostIPv6, 0))
            QSKIP("this machine has no IPv6 loopback");
        QTemporaryDir home;
        QProcess kinewipe;
        kinewipe.setProcessEnvironment(environment_with_config(home, {}));
        kinewipe.start(QStringLiteral(KINEWIPE), words({"--simulate", "--remote", "[::1]:0"}));
        QByteArray err;
        const Announced announced = wait_for_announcements(kinewipe, true, false, err);
        QCOMPARE(announced.http_host, QStringLiteral("[::1]"));
        QVERIFY(announced.http_port != 0);
    }

    // The program hands its show to the remote: the cues of --show, and GO
    // on the standing-by one.
    void theShowOfTheProgram()
    {
        QTemporaryDir home;
        QProcess kinewipe;
        kinewipe.setProcessEnvironment(environment_with_config(home, {}));
        const QString show = QStringLiteral(KINEWIPE_SOURCE_DIR "/examples/show.json");
        kinewipe.start(QStringLiteral(KINEWIPE), QStringList {QStringLiteral("--simulate"), QStringLiteral("--show"), show,
                                                              QStringLiteral("--remote"), QStringLiteral("127.0.0.1:0")});
        // A failed check returns from the function at once; the guard ends the program on that
        // path too.
        const auto end = qScopeGuard([&] {
            kinewipe.terminate();
            kinewipe.waitForFinished(10000);
        });
        QByteArray err;
        const Announced announced = wait_for_announcements(kinewipe, true, false, err);
        QVERIFY2(announced.http_port != 0, err.constData());
        const HttpAnswer listed = http(announced.http_port, "GET", "/api/show");
        QCOMPARE(listed.status, 200);
        const QJsonObject shown = QJsonDocument::fromJson(listed.body).object();
        QCOMPARE(shown[QLatin1String("file")].toString(), QFileInfo(show).absoluteFilePath());
        // The number of cues in examples/show.json; it changes with that file.
        QCOMPARE(shown[QLatin1String("cues")].toArray().size(), 24);
        // The default of -1 keeps a missing standing_by from passing as cue 0.
        QCOMPARE(shown[QLatin1String("standing_by")].toInt(-1), 0);
        const HttpAnswer go = http(announced.http_port, "POST", "/api/go");
        QCOMPARE(go.status, 202);
        // GO takes cue 0 and moves on, so the answer's standing_by is the second cue. It is an
        // object here and an index in /api/show, hence the comparison by number.
        QCOMPARE(QJsonDocument::fromJson(go.body)[QLatin1String("standing_by")][QLatin1String("number")].toString(),
                 shown[QLatin1String("cues")][1][QLatin1String("number")].toString());
    }

    // The command line's value of each setting wins over the config file's,
    // which serves where the command line is silent; every server listens
    // where its line says.
    void commandLineOverConfig_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("httpHost"); // where the web remote is announced; empty: none
        QTest::addColumn<QString>("oscHost");
        QTest::addColumn<QByteArray>("token");   // what the API takes
        QTest::addColumn<QByteArray>("refused"); // a token it refuses
        const QByteArray config_token = "[remote]\ntoken=config-token-7c\n";
        // If the config won, the host would be [::1]. With no token set, the request goes out
        // without an Authorization header and must pass.
        QTest::newRow("listen") << words({"--remote", "127.0.0.1:0"}) << QByteArray("[remote]\nlisten=[::1]:0\n") << kOwnerOnly
                                << "127.0.0.1" << QString() << QByteArray() << QByteArray();
        QTest::newRow("token") << words({"--remote", "127.0.0.1:0", "--remote-token", kToken.constData()}) << config_token
                               << kOwnerOnly << "127.0.0.1" << QString() << kToken << QByteArray("config-token-7c");
        // The same 0644 is refused when the file's token is needed; here the command line supplies
        // it, so the mode must not matter.
        QTest::newRow("a token where the file's is readable by others")
            << words({"--remote", "127.0.0.1:0", "--remote-token", kToken.constData()}) << config_token << 0644 << "127.0.0.1"
            << QString() << kToken << QByteArray("config-token-7c");
        // The config's value alone would be refused, as it opens OSC to other machines and allows
        // nobody.
        QTest::newRow("OSC") << words({"--osc", "127.0.0.1:0"}) << QByteArray("[remote]\nosc=0.0.0.0:0\n") << kOwnerOnly
                             << QString() << "127.0.0.1" << QByteArray() << QByteArray();
        QTest::newRow("OSC senders") << words({"--osc", "0.0.0.0:0", "--osc-allow", "127.0.0.1"})
                                     << QByteArray("[remote]\nosc_allow=desk.local\n") << kOwnerOnly << QString() << "0.0.0.0"
                                     << QByteArray() << QByteArray();
        // Loopback is second in osc_allow, so the client is heard only if the whole list is taken.
        QTest::newRow("all from the config")
            << QStringList {}
            << QByteArray("[remote]\nlisten=127.0.0.1:0\ntoken=" + kToken + "\nosc=0.0.0.0:0\nosc_allow=10.0.0.31,127.0.0.1\n")
            << kOwnerOnly << "127.0.0.1" << "0.0.0.0" << kToken << QByteArray("config-token-7c");
    }
    void commandLineOverConfig()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, config);
        QFETCH(int, mode);
        QFETCH(QString, httpHost);
        QFETCH(QString, oscHost);
        QFETCH(QByteArray, token);
        QFETCH(QByteArray, refused);
        QTemporaryDir home;
        QProcess kinewipe;
        kinewipe.setProcessEnvironment(environment_with_config(home, config, mode));
        kinewipe.start(QStringLiteral(KINEWIPE), words({"--simulate"}) + arguments);
        QByteArray err;
        const Announced announced = wait_for_announcements(kinewipe, !httpHost.isEmpty(), !oscHost.isEmpty(), err);
        const auto ending = qScopeGuard([&] {
            kinewipe.terminate();
            kinewipe.waitForFinished(10000);
        });
        QCOMPARE(announced.http_host, httpHost);
        QCOMPARE(announced.osc_host, oscHost);
        if (!httpHost.isEmpty()) {
            QVERIFY(announced.http_port != 0);
            const QByteArray bearer = token.isEmpty() ? QByteArray() : "Authorization: Bearer " + token + "\r\n";
            QCOMPARE(http(announced.http_port, "GET", "/api/state", {}, bearer).status, 200);
            if (!refused.isEmpty())
                QCOMPARE(http(announced.http_port, "GET", "/api/state", {}, "Authorization: Bearer " + refused + "\r\n").status, 401);
        }
        if (!oscHost.isEmpty()) { // heard from here, on the port announced
            QVERIFY(announced.osc_port != 0);
            OscClient client;
            // The subscription is answered with the state, so a reply proves that the port is open
            // and the sender allowed.
            client.send(announced.osc_port, QStringLiteral("/kinewipe/subscribe"));
            const QList<OscMessage> states = client.take(1, 3000); // and any change of the start-up since
            QVERIFY(!states.isEmpty());
            QCOMPARE(states.first().path, QStringLiteral("/kinewipe/state"));
        }
        kinewipe.terminate();
        QVERIFY(kinewipe.waitForFinished(10000));
        err += kinewipe.readAllStandardError() + kinewipe.readAllStandardOutput();
        // Both tokens are searched for: the config's must not show up even when the command line
        // overrides it.
        QVERIFY2(!err.contains(kToken) && !err.contains("config-token-7c"), "a token was printed");
    }
};

QTEST_GUILESS_MAIN(TestRemoteApp)
#include "test_remote_app.moc"
