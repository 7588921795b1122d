// kinewipe --headless --show FILE --go-all run as a user runs it, against
// the virtual unit on a pty: one line a cue and exit 0 when every cue ran;
// a bad show file refused before anything reaches the unit; a port that
// cannot be opened, and a unit that does not answer, end it with 1 and say
// why.
#include "show/show_file.hpp"
#include "tests/show/show_fixture.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/unit_fixture.hpp"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;
using test_show::make_cue;

namespace {

constexpr int kBoundMs = 60000;

struct Run {
    int exit_code = -1;
    QString out, err;
};

} // namespace

class TestShowProgram : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString writeShow(const QList<show::Cue> &cues)
    {
        const QString path = m_dir.filePath(QStringLiteral("show.json"));
        if (!show::save_show_file(path, show::show_json({cues, {}})).isEmpty())
            qFatal("cannot write the show");
        return path;
    }

    Run run(const QStringList &arguments)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // --headless needs none
        env.remove(QStringLiteral("DISPLAY"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KINEWIPE_BINARY), arguments);
        if (!process.waitForFinished(kBoundMs))
            process.kill();
        process.waitForFinished();
        QString err = QString::fromLocal8Bit(process.readAllStandardError());
        err.remove(QRegularExpression(QStringLiteral("QStandardPaths: [^\n]*\n")));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromLocal8Bit(process.readAllStandardOutput()), err};
    }

private Q_SLOTS:
    void everyCueRuns()
    {
        UnitOnPty unit(sim::Timing::Unit);
        const QString path = writeShow({make_cue("1", 8, 1, 2), make_cue("1.5", 22, 2, 3, {}, show::ContinueMode::auto_follow),
                                        make_cue("2a", 15, 2, 1)});
        const Run r = run({QStringLiteral("--headless"), QStringLiteral("--port"), unit.port(), QStringLiteral("--show"), path,
                           QStringLiteral("--go-all")});
        QVERIFY2(r.exit_code == 0, qPrintable(r.err));
        const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        const QStringList numbers {QStringLiteral("1"), QStringLiteral("1.5"), QStringLiteral("2a")};
        for (int i = 0; i < 3; ++i) {
            const QRegularExpression line(QStringLiteral("^cue %1: expected (\\d+\\.\\d{3}) s, measured (\\d+\\.\\d{3}) s$")
                                              .arg(QRegularExpression::escape(numbers[i])));
            const QRegularExpressionMatch m = line.match(lines[i]);
            QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
            QVERIFY(m.captured(1).toDouble() > 1.0);
            QVERIFY(std::abs(m.captured(2).toDouble() - m.captured(1).toDouble()) < 0.2);
        }
        // The last cue's motion reached the unit: its end-of-wipe closing.
        const QList<QByteArray> packets = unit.settledPackets();
        QVERIFY(packets.size() > 3 * 21);
        QCOMPARE(spaced_hex(packets.last()), spaced_hex(packet::pattern(0)));
    }

    // The error in the program's language: Japanese unless --lang en.
    void badShowReachesNothing_data()
    {
        QTest::addColumn<QStringList>("language");
        QTest::addColumn<QString>("said");
        QTest::newRow("Japanese") << QStringList {} << QStringLiteral("キュー \"1\"（1 番目）、\"line_a\": 4 という入力はありません（1〜3）");
        QTest::newRow("English") << QStringList {QStringLiteral("--lang"), QStringLiteral("en")}
                                 << QStringLiteral("cue \"1\" (the 1st), \"line_a\": 4 is no input (1 to 3)");
    }
    void badShowReachesNothing()
    {
        QFETCH(QStringList, language);
        QFETCH(QString, said);
        UnitOnPty unit(sim::Timing::Instant);
        const QString path = m_dir.filePath(QStringLiteral("bad.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\"format\": \"kinewipe-show\", \"version\": 1, \"cues\": [{\"number\": \"1\", \"line_a\": 4}]}\n");
        file.close();
        const Run r = run(QStringList {QStringLiteral("--headless"), QStringLiteral("--port"), unit.port(), QStringLiteral("--show"),
                                       path, QStringLiteral("--go-all")}
                          + language);
        QCOMPARE(r.exit_code, 2);
        QCOMPARE(r.out, QString());
        QCOMPARE(r.err, QStringLiteral("kinewipe: %1:1:78: %2\n").arg(path, said));
        QCOMPARE(unit.settledPackets().size(), 0);
    }

    void portThatCannotOpen()
    {
        const QString path = writeShow({make_cue("1", 8, 1, 2)});
        const Run r = run({QStringLiteral("--headless"), QStringLiteral("--lang"), QStringLiteral("en"), QStringLiteral("--port"),
                           m_dir.filePath(QStringLiteral("no-such-tty")), QStringLiteral("--show"), path, QStringLiteral("--go-all")});
        QCOMPARE(r.exit_code, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.contains(QStringLiteral("kinewipe: cue 1 cannot run: cannot open")), qPrintable(r.err));
    }

    // The line is there, the unit behind it says nothing: the run is stopped
    // once it is far past its time, and the exit code says it failed.
    void silentUnit()
    {
        PtyPair line;
        const QString path = writeShow({make_cue("1", 22, 1, 2)});
        const Run r = run({QStringLiteral("--headless"), QStringLiteral("--port"), line.slavePath(), QStringLiteral("--show"), path,
                           QStringLiteral("--go-all")});
        QCOMPARE(r.exit_code, 1);
        QVERIFY2(r.err.contains(QStringLiteral("kinewipe: cue 1: the unit does not answer; STOP!")), qPrintable(r.err));
        QVERIFY2(r.out.startsWith(QStringLiteral("cue 1: expected")), qPrintable(r.out)); // it ran, cut short
    }
};

QTEST_GUILESS_MAIN(TestShowProgram)
#include "test_show_program.moc"
