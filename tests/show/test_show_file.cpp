// The show file: every bad file is refused with one message that names the
// line and column (and the cue and field), a good one reads back as written
// with the fields this program does not know, and a save killed at any step
// leaves the previous file whole.
#include "show/json_places.hpp"
#include "show/show_file.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A show of two cues, each line of it known, for the bad variants below.
const QByteArray kGoodShow = R"({
  "format": "kinewipe-show",
  "version": 1,
  "cues": [
    {"number": "1", "name": "Open", "line_a": 1, "line_b": 2, "motion": 10,
     "scroll": {"rotation_shape": 10, "rotation_size": 20}, "prewait_s": 0, "continue": "none", "notes": ""},
    {"number": "2", "name": "Hearts", "line_a": 2, "line_b": 3, "motion": 2,
     "scroll": {"random_size": 40, "random_hold": 3}, "prewait_s": 1.5, "continue": "auto_follow"}
  ]
}
)";

// The line and column where `marker` begins in `text` (it must be there once).
QString place_of(const QByteArray &text, const QByteArray &marker)
{
    // "^" is for errors that have no value to point at, such as a missing top-level field; those
    // are reported at the start of the text.
    if (marker == "^")
        return QStringLiteral("1:1");
    const qsizetype at = text.indexOf(marker);
    // A marker found twice would make the wanted place ambiguous. The text returned here matches
    // no error, so the row fails and shows why. This is why many markers below carry some of the
    // text that follows the value.
    if (at < 0 || text.indexOf(marker, at + 1) >= 0)
        return QStringLiteral("marker %1 not found once").arg(QString::fromUtf8(marker));
    // On the first line lastIndexOf gives -1, and the + 1 turns that into offset 0.
    const qsizetype line_start = text.lastIndexOf('\n', at) + 1;
    const int line = int(text.first(at).count('\n')) + 1;
    // The column counts decoded characters, not bytes, and starts at 1. For "inewipe" in "kinewipe
    // show" the offset is 1 and the line starts at 0, which gives 1:2.
    const int column = int(QString::fromUtf8(text.sliced(line_start, at - line_start)).size()) + 1;
    return QStringLiteral("%1:%2").arg(line).arg(column);
}

// Changes the first occurrence and leaves the rest; `text` is taken by value, so kGoodShow itself
// stays as it is.
QByteArray replaced(QByteArray text, const QByteArray &from, const QByteArray &to)
{
    // A row whose `from` is not in the show would test the unbroken text, so the whole program
    // stops here instead of letting that pass as a result.
    if (!text.contains(from))
        qFatal("fixture: %s is not in the show", from.constData());
    return text.replace(text.indexOf(from), from.size(), to);
}

QByteArray read_all(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool write_all(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // The file is flushed and closed when `f` goes out of scope, so a caller, or a child forked
    // later, finds the bytes on disk.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

// The class holds no state. The tests that touch the disk each make their own temporary folder, so
// they can run alone or in any order.
class TestShowFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void goodShowReads()
    {
        const show::ReadResult read = show::read_show(kGoodShow);
        // This check must come before the show is used: on failure it leaves the test with the
        // reader's message, and the lines below dereference read.show.
        QVERIFY2(read.show, qPrintable(read.error));
        QCOMPARE(read.show->cues.size(), 2);
        const show::Cue &second = read.show->cues[1];
        QCOMPARE(second.number, QStringLiteral("2"));
        QCOMPARE(second.line_b, 3);
        QCOMPARE(second.motion, 2);
        QCOMPARE(second.scroll.random_size, 40);
        QCOMPARE(second.scroll.random_hold, 3);
        QCOMPARE(second.scroll.rotation_shape, motion::ScrollValues {}.rotation_shape); // left out: the default
        QCOMPARE(second.prewait_s, 1.5);
        QCOMPARE(second.continue_mode, show::ContinueMode::auto_follow);
    }

    // Each row breaks one thing; the message names the place of the broken
    // value (the marker) and says what is wrong.
    void badShowIsRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("marker"); // where the error must point
        QTest::addColumn<QByteArray>("words");  // what the message must say

        // Builds a row from kGoodShow with one replacement. The marker is looked up later in the
        // changed text, so it has to occur once there, not in the original.
        const auto row = [](const char *name, const QByteArray &from, const QByteArray &to, const QByteArray &marker,
                            const QByteArray &words) {
            QTest::newRow(name) << replaced(kGoodShow, from, to) << marker << words;
        };
        QTest::newRow("not JSON") << QByteArray("kinewipe show\n") << QByteArray("inewipe") << QByteArray("not JSON");
        QTest::newRow("empty") << QByteArray("  \n") << QByteArray("^") << QByteArray("empty");
        // Keeps the opening quote and "Hea", so the text ends inside a string. The empty marker
        // tells the test to expect the place at the end of the text.
        QTest::newRow("cut short") << kGoodShow.first(kGoodShow.indexOf("\"Hearts\"") + 4) << QByteArray()
                                   << QByteArray("cut short");
        QTest::newRow("a list, not an object") << QByteArray("[1, 2]\n") << QByteArray("[1") << QByteArray("one JSON object");
        // The bytes ahead of \xff are valid UTF-8, so the column can still be counted: the wanted
        // place is 5:32, just after "Op.
        QTest::newRow("not UTF-8") << replaced(kGoodShow, "Open", "Op\xff\xfe") << QByteArray("\xff") << QByteArray("not UTF-8");
        row("no format", "\"format\": \"kinewipe-show\",", "", "^", "no \"format\"");
        row("another format", "\"kinewipe-show\"", "\"qlab-workspace\"", "\"qlab-workspace\"", "not a Kinewipe show");
        row("no version", "\"version\": 1,", "", "^", "no \"version\"");
        // "2," alone occurs more than once, so the marker runs on into the next line. The place is
        // still that of its first character, the 2 at 3:14.
        row("a newer version", "\"version\": 1", "\"version\": 2", "2,\n  \"cues\"", "newer than this Kinewipe reads (1)");
        row("version as text", "\"version\": 1", "\"version\": \"1\"", "\"1\",\n  \"cues\"", "not a version number");
        row("no cues", "\"cues\": [", "\"cuez\": [", "^", "\"cues\" must be a list");
        row("a cue that is a number", "{\"number\": \"1\"", "7, {\"number\": \"1\"", "7,", "1st cue must be an object");
        // Without a number the message can name the cue by position alone, and a missing field
        // points at the opening brace of its cue.
        row("number missing", "{\"number\": \"2\", ", "{", "{\"name\": \"Hearts\"", "2nd cue, \"number\": missing");
        row("number not text", "\"number\": \"2\"", "\"number\": 2", "2, \"name\": \"Hearts\"", "must be text");
        row("number with a slash", "\"number\": \"2\"", "\"number\": \"2/3\"", "\"2/3\"", "only letters, digits");
        // The extra "x" field makes the marker unique, since "1" by itself now stands in both
        // cues. The error belongs to the second use of the number, not the first.
        row("duplicate number", "\"number\": \"2\"", "\"number\": \"1\", \"x\": 0", "\"1\", \"x\"",
            "cue \"1\" (the 2nd), \"number\": \"1\" is already the number of the 1st cue");
        row("input 4", "\"line_a\": 2", "\"line_a\": 4", "4, \"line_b\": 3", "cue \"2\" (the 2nd), \"line_a\": 4 is no input (1 to 3)");
        row("input 0", "\"line_b\": 3", "\"line_b\": 0", "0, \"motion\": 2", "\"line_b\": 0 is no input");
        row("input 1.5", "\"line_b\": 3", "\"line_b\": 1.5", "1.5, \"motion\"", "\"line_b\": 1.5 must be a whole number");
        row("LINE A missing", "\"line_a\": 2, ", "", "{\"number\": \"2\"", "\"line_a\": missing");
        row("motion 23", "\"motion\": 2,", "\"motion\": 23,", "23,", "cue \"2\" (the 2nd), \"motion\": 23 is no motion (1 to 22)");
        // With a repeated key the last value counts, and the place has to come from that same
        // occurrence. Pointing at the first would show the operator a valid 2 under a message
        // about 23.
        row("motion given twice", "\"motion\": 2,", "\"motion\": 2, \"motion\": 23,", "23,", "\"motion\": 23 is no motion");
        row("motion 0", "\"motion\": 10", "\"motion\": 0", "0,\n", "\"motion\": 0 is no motion");
        row("motion as text", "\"motion\": 2,", "\"motion\": \"2\",", "\"2\",\n     \"scroll\"", "must be a whole number");
        // This row and the next take the values just outside 5 to 100, so a bound that is off by
        // one at either end shows up.
        row("random size 101", "\"random_size\": 40", "\"random_size\": 101", "101", "\"scroll\", \"random_size\": 101 is out of range (5 to 100)");
        row("random size 4", "\"random_size\": 40", "\"random_size\": 4", "4, \"random_hold\"", "out of range (5 to 100)");
        row("hold 7", "\"random_hold\": 3", "\"random_hold\": 7", "7}", "\"random_hold\": 7 is out of range (1 to 6)");
        row("shape 21", "\"rotation_shape\": 10", "\"rotation_shape\": 21", "21", "\"rotation_shape\": 21 is out of range (1 to 20)");
        row("rotation size 200", "\"rotation_size\": 20", "\"rotation_size\": 200", "200", "\"rotation_size\": 200 is out of range (5 to 100)");
        // The good show sets no system_duration, so this row adds one. The replacement hits the
        // first cue because its scroll object begins with rotation_shape.
        row("speed 9", "\"scroll\": {\"rotation_shape\"", "\"scroll\": {\"system_duration\": 9, \"rotation_shape\"", "9,",
            "cue \"1\" (the 1st), \"scroll\", \"system_duration\": 9 is out of range (1 to 8)");
        row("scroll not an object", "\"scroll\": {\"random_size\": 40, \"random_hold\": 3}", "\"scroll\": 40", "40,",
            "\"scroll\": must be an object");
        row("pre-wait below 0", "\"prewait_s\": 1.5", "\"prewait_s\": -1", "-1", "\"prewait_s\": -1 s is out of range");
        row("pre-wait as text", "\"prewait_s\": 1.5", "\"prewait_s\": \"1.5\"", "\"1.5\"", "must be a number of seconds");
        row("continue unknown", "\"continue\": \"auto_follow\"", "\"continue\": \"sometimes\"", "\"sometimes\"",
            "\"continue\": \"sometimes\" is none of");
        row("name not text", "\"name\": \"Hearts\"", "\"name\": 5", "5, \"line_a\"", "\"name\": 5 must be text");
        row("notes not text", "\"notes\": \"\"", "\"notes\": []", "[]", "\"notes\": [] must be text");
    }
    void badShowIsRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, marker);
        QFETCH(QByteArray, words);
        const show::ReadResult read = show::read_show(text);
        QVERIFY2(!read.show, "a bad show was read");
        QVERIFY2(read.error.contains(QString::fromUtf8(words)), qPrintable(read.error));
        QVERIFY2(!read.error.contains(u'\n'), qPrintable(read.error)); // one message
        if (marker.isEmpty()) {
            // Cut short: it points at the end of what is there.
            const show::TextPlace end = show::text_place(text, text.size());
            // The offset one past the last byte is a valid place here: it is where the missing
            // text would have gone on.
            QVERIFY2(read.error.startsWith(QStringLiteral("%1:%2: ").arg(end.line).arg(end.column)), qPrintable(read.error));
        } else {
            // The ": " closes the column number; without it a wanted 5:3 would also accept an
            // error at 5:32.
            QVERIFY2(read.error.startsWith(place_of(text, marker) + QStringLiteral(": ")),
                     qPrintable(QStringLiteral("%1 (wanted at %2)").arg(read.error, place_of(text, marker))));
        }
    }

    void fileErrorNamesTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("show.json"));
        QVERIFY(write_all(path, replaced(kGoodShow, "\"motion\": 2,", "\"motion\": 23,")));
        const show::ReadResult read = show::read_show_file(path);
        QVERIFY(!read.show);
        // For a file the message is path:line:column, the same place as for bare text with the
        // path in front. The file that does not exist, below, is checked for its path and a colon.
        QVERIFY2(read.error.startsWith(path + QStringLiteral(":") + place_of(read_all(path), "23,")), qPrintable(read.error));
        QVERIFY(show::read_show_file(dir.filePath(QStringLiteral("none.json"))).error.startsWith(dir.filePath(QStringLiteral("none.json")) + u':'));
        QVERIFY(show::read_show_file(dir.path()).error.contains(QStringLiteral("folder")));
    }

    // What this program does not know comes back on save, in the top level,
    // in a cue and in its scroll values; what it knows reads back the same.
    void unknownFieldsSurviveASave()
    {
        // The innermost replacement adds to the top level, the next to the second cue and the
        // outermost to that cue's scroll values. The values differ in kind (object with a list,
        // text, fraction, true), so a save that keeps simple text alone would fail.
        const QByteArray text = replaced(
            replaced(replaced(kGoodShow, "\"version\": 1,", "\"version\": 1, \"venue\": {\"hall\": \"B\", \"seats\": [1, 2]},"),
                     "\"name\": \"Hearts\"", "\"name\": \"Hearts\", \"colour\": \"red\", \"light_cue\": 14.5"),
            "\"random_hold\": 3", "\"random_hold\": 3, \"jitter\": true");
        const show::ReadResult first = show::read_show(text);
        QVERIFY2(first.show, qPrintable(first.error));
        const QByteArray saved = show::show_json(*first.show);
        const show::ReadResult again = show::read_show(saved);
        QVERIFY2(again.show, qPrintable(again.error + QString::fromUtf8(saved)));
        QVERIFY(*again.show == *first.show);
        QCOMPARE(again.show->unknown.value(QStringLiteral("venue")).toObject().value(QStringLiteral("hall")).toString(),
                 QStringLiteral("B"));
        QCOMPARE(again.show->cues[1].unknown.value(QStringLiteral("light_cue")).toDouble(), 14.5);
        QCOMPARE(again.show->cues[1].unknown_scroll.value(QStringLiteral("jitter")).toBool(), true);
        // Written as it is read: known fields first, in their order.
        QVERIFY(saved.indexOf("\"format\"") < saved.indexOf("\"version\""));
        QVERIFY(saved.indexOf("\"number\": \"2\"") < saved.indexOf("\"name\": \"Hearts\""));
    }

    void saveKeepsTheOldShowAsBackup()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("show.json"));
        QVERIFY(write_all(path, "old"));
        // An empty string means the save succeeded; otherwise it holds the error.
        QCOMPARE(show::save_show_file(path, "new"), QString());
        QCOMPARE(read_all(path), QByteArray("new"));
        QCOMPARE(read_all(show::backup_path(path)), QByteArray("old"));
        // The second save moves the backup on by one: it now holds "new", and "old" is gone.
        QCOMPARE(show::save_show_file(path, "newer"), QString());
        QCOMPARE(read_all(show::backup_path(path)), QByteArray("new"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2); // nothing left behind
    }

    // A save killed after each of its steps: the file holds the old show or
    // the new one, whole, and never anything else.
    void saveKilledAtEveryStep_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("newInPlace");
        // The flag says which show the file must hold after the kill. It turns true at the rename,
        // the step that puts the new show in place.
        QTest::newRow("after writing") << int(show::SaveStep::written) << false;
        QTest::newRow("after syncing") << int(show::SaveStep::synced) << false;
        QTest::newRow("after the backup") << int(show::SaveStep::backed_up) << false;
        QTest::newRow("after the rename") << int(show::SaveStep::renamed) << true;
    }
    void saveKilledAtEveryStep()
    {
        QFETCH(int, step);
        QFETCH(bool, newInPlace);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("show.json"));
        const QByteArray old_show = kGoodShow;
        const QByteArray new_show = replaced(kGoodShow, "Hearts", "Spades");
        QVERIFY(write_all(path, old_show));
        // The save runs in a child because SIGKILL cannot be caught: no destructor or clean-up
        // code runs, and what is on disk is what the step left there.
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            show::save_show_file(path, new_show, [step](show::SaveStep s) {
                if (int(s) == step)
                    ::raise(SIGKILL);
            });
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // Also proves that the step was reached. If the save did not report it, the child would
        // get to _exit(0) and this check would fail.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        QCOMPARE(read_all(path), newInPlace ? new_show : old_show);
        QVERIFY(show::read_show_file(path).show);
        // Compares the enum by value, so SaveStep must list its steps in the order the save takes
        // them.
        if (step >= int(show::SaveStep::backed_up))
            QCOMPARE(read_all(show::backup_path(path)), old_show);
    }

    // A disk that takes no more (here: a file size limit in a child): the
    // save says so and leaves the old show and no half file.
    void saveOnAFullDiskChangesNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("show.json"));
        QVERIFY(write_all(path, kGoodShow));
        int pipe_ends[2];
        QVERIFY(::pipe(pipe_ends) == 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            // The limit is 64 bytes for a file this child writes. With SIGXFSZ ignored, going over
            // it makes the write fail with an error instead of ending the process.
            const rlimit limit {64, 64};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            // The 4096 leading spaces take the text far past the limit. The message can still
            // reach the parent, because the file size limit does not apply to a pipe.
            const QByteArray error = show::save_show_file(path, QByteArray(4096, ' ') + kGoodShow).toUtf8();
            (void)!::write(pipe_ends[1], error.constData(), size_t(error.size()));
            ::_exit(error.isEmpty() ? 1 : 0);
        }
        ::close(pipe_ends[1]);
        // Zero-filled and read one byte short of its size, so the buffer stays a terminated string
        // for the checks below.
        char buffer[512] = {};
        // The parent has closed its own write end first. Otherwise this read would wait forever if
        // the child died without writing.
        const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer - 1);
        ::close(pipe_ends[0]);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, buffer);
        QVERIFY2(n > 0 && QByteArray(buffer).contains("the file is as it was"), buffer);
        QCOMPARE(read_all(path), kGoodShow);
        // The list must be show.json alone: a failed save leaves neither a temporary file nor a
        // backup.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("show.json")});
    }

    void saveFollowsALinkAndKeepsPermissions()
    {
        QTemporaryDir dir;
        const QString real = dir.filePath(QStringLiteral("real.json"));
        const QString link = dir.filePath(QStringLiteral("link.json"));
        QVERIFY(write_all(real, "old"));
        // Owner-only rights differ from what a new file usually gets, so a save that makes a new
        // file without copying them is noticed.
        QVERIFY(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::link(real, link));
        QCOMPARE(show::save_show_file(link, "new"), QString());
        // Renaming onto the link's own path would replace the link with a plain file and leave
        // real.json old.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(read_all(real), QByteArray("new"));
        // QFile also reports the rights of the current user in separate bits; the mask drops
        // those, so that owner, group and others are compared.
        const QFile::Permissions everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                            | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                                            | QFile::ExeOther;
        QCOMPARE(QFile::permissions(real) & everyone, QFile::ReadOwner | QFile::WriteOwner);
    }
};

// Needs no window system: the tests here use files and text, not widgets.
QTEST_GUILESS_MAIN(TestShowFile)
#include "test_show_file.moc"
