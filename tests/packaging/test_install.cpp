// The installed tree: every file a desktop and a package need in its place,
// the desktop entry and the metainfo valid and pointing at what is there,
// the manual pages clean, the installed program running from its prefix.

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Installs the build into a temporary prefix once, then judges that copy alone, so a file the
// install rules forget cannot be made up for by the build tree. The tests read files under the
// prefix directly and start child processes, the outside validators as well as the installed
// programs, through one helper that gathers exit code and output. The install has to come first,
// in initTestCase(); after it the tests only read the shared tree and do not depend on one
// another. Names and versions found in the desktop entry, metainfo and manual pages are checked
// against the installed files and the build's version text.
constexpr int kToolTimeoutMs = 60000;
const QString kAppId = QStringLiteral("io.github.kinewipe.kinewipe");

// An exit_code of -1 means there is no ordinary exit status: the program did not start, ran out of
// time or crashed. Comparing with 0 therefore covers these cases too.
struct Run {
    int exit_code = -1;
    QString out;
    QString err;
};

// Runs a program to its end and keeps its two output streams apart, so a caller can insist on a
// silent stderr. An empty `env` means the test's own environment, not a bare one.
Run run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {})
{
    QProcess process;
    QProcessEnvironment environment = env.isEmpty() ? QProcessEnvironment::systemEnvironment() : env;
    // CMake puts DESTDIR in front of the install prefix; left set by a packaging build, it would
    // send the files outside the temporary directory that the tests look in.
    environment.remove(QStringLiteral("DESTDIR"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    if (!process.waitForStarted() || !process.waitForFinished(kToolTimeoutMs)) {
        // The error text is taken before kill(), which would replace the reason with that of the
        // killed process. The wait after it reaps the child before the QProcess is destroyed.
        result.err = QStringLiteral("%1 did not run: %2").arg(program, process.errorString());
        process.kill();
        process.waitForFinished();
        return result;
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    result.exit_code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Empty when the program is not on the PATH; callers check this first, so a missing validator
// fails the test instead of skipping it.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// An unreadable file gives the same empty string as an empty one.
QString read_text(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The first value of a key in the main group of a desktop entry.
QString desktop_value(const QString &entry, const QString &group, const QString &key)
{
    // Tracks the group that the current line belongs to. For "[Desktop Entry]" the bracket closes
    // at index 14, so mid(1, 13) gives "Desktop Entry". Matching the key together with its '='
    // keeps "Name" from picking up a translated "Name[ja]=" line.
    QString current;
    for (const QString &line : entry.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            current = line.mid(1, line.indexOf(QLatin1Char(']')) - 1);
        else if (current == group && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return {};
}

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void holds_data();
    void holds();
    void desktopEntry();
    void metainfo();
    void manualPages_data();
    void manualPages();
    void installedProgramRuns();

private:
    // Shared by all the tests and removed with its contents when the test object is destroyed.
    QTemporaryDir m_prefix;
    QString path(const QString &relative) const { return m_prefix.filePath(relative); }
};

void TestInstall::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    // The macros must expand to string literals for QStringLiteral. --prefix overrides the prefix
    // chosen when the build was configured.
    const Run install = run(QStringLiteral(CMAKE_COMMAND_PATH),
                            {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"),
                             m_prefix.path()});
    QVERIFY2(install.exit_code == 0, qPrintable(install.err + install.out));
}

void TestInstall::holds_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("executable");

    QTest::newRow("kinewipe") << QStringLiteral("bin/kinewipe") << true;
    QTest::newRow("kinewipe-unit") << QStringLiteral("bin/kinewipe-unit") << true;
    QTest::newRow("desktop entry") << QStringLiteral("share/applications/%1.desktop").arg(kAppId) << false;
    QTest::newRow("metainfo") << QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId) << false;
    QTest::newRow("scalable icon") << QStringLiteral("share/icons/hicolor/scalable/apps/kinewipe.svg") << false;
    QTest::newRow("32 px icon") << QStringLiteral("share/icons/hicolor/32x32/apps/kinewipe.png") << false;
    QTest::newRow("kinewipe(1)") << QStringLiteral("share/man/man1/kinewipe.1") << false;
    QTest::newRow("kinewipe-unit(1)") << QStringLiteral("share/man/man1/kinewipe-unit.1") << false;
    QTest::newRow("licence") << QStringLiteral("share/doc/kinewipe/LICENSE") << false;
}

void TestInstall::holds()
{
    QFETCH(QString, file);
    QFETCH(bool, executable);
    const QFileInfo info(path(file));
    QVERIFY2(info.isFile() && info.size() > 0, qPrintable(file));
    // Compared both ways: a program without its execute bit fails, and so does an icon or a manual
    // page that has one.
    QCOMPARE(info.isExecutable(), executable);
    // An image that cannot be decoded has size 0x0, so this also catches a damaged file.
    if (file.endsWith(QLatin1String(".png")))
        QCOMPARE(QImage(info.filePath()).size(), QSize(32, 32));
    if (file.endsWith(QLatin1String("LICENSE")))
        QVERIFY(read_text(info.filePath()).contains(QLatin1String("GNU GENERAL PUBLIC LICENSE\n                       Version 3")));
}

// Valid, and every name in it resolves inside the installed tree.
void TestInstall::desktopEntry()
{
    const QString file = path(QStringLiteral("share/applications/%1.desktop").arg(kAppId));
    const QString validator = tool("desktop-file-validate");
    QVERIFY2(!validator.isEmpty(), "desktop-file-validate is missing (tools/install-deps installs it)");
    const Run check = run(validator, {file});
    // Silence is required as well as success, since the validator can print warnings or hints and
    // still exit with 0.
    QVERIFY2(check.exit_code == 0 && check.out.isEmpty() && check.err.isEmpty(), qPrintable(check.out + check.err));

    const QString entry = read_text(file);
    const QString main = QStringLiteral("Desktop Entry");
    QVERIFY(!desktop_value(entry, main, QStringLiteral("Keywords")).isEmpty());
    const QString icon = desktop_value(entry, main, QStringLiteral("Icon"));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("share/icons/hicolor/scalable/apps/%1.svg").arg(icon))));

    // The entry and each of its actions start an installed program.
    QStringList execs {desktop_value(entry, main, QStringLiteral("Exec"))};
    // The list ends in a semicolon by custom: "simulate;" must give one action, not a second,
    // empty one.
    const QStringList actions =
        desktop_value(entry, main, QStringLiteral("Actions")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVERIFY(actions.contains(QLatin1String("simulate")));
    for (const QString &action : actions)
        execs << desktop_value(entry, QStringLiteral("Desktop Action %1").arg(action), QStringLiteral("Exec"));
    QVERIFY(execs.contains(QLatin1String("kinewipe --simulate")));
    for (const QString &exec : execs) {
        // Only the first word names the program: "kinewipe --simulate" is looked up as
        // bin/kinewipe.
        const QString program = exec.section(QLatin1Char(' '), 0, 0);
        QVERIFY2(QFileInfo(path(QStringLiteral("bin/") + program)).isExecutable(), qPrintable(exec));
    }
}

// Valid for AppStream, launching the installed entry, released as the
// version the program reports.
void TestInstall::metainfo()
{
    const QString file = path(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kAppId));
    const QString validator = tool("appstreamcli");
    QVERIFY2(!validator.isEmpty(), "appstreamcli is missing (tools/install-deps installs appstream)");
    // --no-net keeps the verdict from depending on whether the machine can reach the URLs in the
    // file.
    const Run check = run(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"), file});
    QVERIFY2(check.exit_code == 0, qPrintable(check.out + check.err));

    QFile xml_file(file);
    QVERIFY(xml_file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&xml_file);
    QString id, launchable, license;
    QStringList releases, binaries;
    // Elements are matched by name at any depth. readElementText() moves the reader to the
    // element's end tag, so the next readNext() carries on behind it. A repeated id, launchable or
    // licence overwrites the earlier one, while releases and binaries collect in document order.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("release"))
            releases << xml.attributes().value(QLatin1String("version")).toString();
        else if (name == QLatin1String("id"))
            id = xml.readElementText();
        else if (name == QLatin1String("launchable"))
            launchable = xml.readElementText();
        else if (name == QLatin1String("project_license"))
            license = xml.readElementText();
        else if (name == QLatin1String("binary"))
            binaries << xml.readElementText();
    }
    // Malformed XML also ends the loop, so without this check a file broken halfway could pass on
    // what was read before the error.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(id, kAppId);
    QCOMPARE(license, QStringLiteral("GPL-3.0-or-later"));
    QVERIFY(QFileInfo::exists(path(QStringLiteral("share/applications/") + launchable)));
    QVERIFY(!releases.isEmpty());
    // The first release in the document has to be the current one, so a new version needs its
    // entry on top.
    QCOMPARE(releases.first(), QStringLiteral(PROJECT_VERSION_TEXT));
    // The lists are compared whole: an extra binary or another order fails too.
    QCOMPARE(binaries, (QStringList {QStringLiteral("kinewipe"), QStringLiteral("kinewipe-unit")}));
    for (const QString &binary : binaries)
        QVERIFY(QFileInfo(path(QStringLiteral("bin/") + binary)).isExecutable());
}

void TestInstall::manualPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("kinewipe") << QStringLiteral("kinewipe");
    QTest::newRow("kinewipe-unit") << QStringLiteral("kinewipe-unit");
}

// Pure ASCII (Japanese as \[uXXXX], so no reader needs preconv), no troff
// warnings, this version in the header, and every option of the program
// documented.
void TestInstall::manualPages()
{
    QFETCH(QString, page);
    const QString file = path(QStringLiteral("share/man/man1/%1.1").arg(page));
    QFile source(file);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray bytes = source.readAll();
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison without
    // the cast.
    for (const char c : bytes)
        QVERIFY2(static_cast<unsigned char>(c) < 0x80, "a byte beyond ASCII in the manual page");
    const QString text = QString::fromLatin1(bytes);
    // The quotes are part of the match, so a page for 1.2.1 does not pass as 1.2.
    QVERIFY2(text.contains(QStringLiteral("\"Kinewipe %1\"").arg(QStringLiteral(PROJECT_VERSION_TEXT))),
             "the manual page's header names another version");

    const QString groff = tool("groff");
    QVERIFY2(!groff.isEmpty(), "groff is missing (tools/install-deps installs groff-base)");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // -ww turns on all warnings, which go to stderr and need not change the exit code, hence the
    // check on both. The options after -P reach the terminal driver and turn off colour and
    // overstriking, so that words such as SYNOPSIS come out as plain, searchable text.
    const Run render = run(groff, {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-Tutf8"), QStringLiteral("-P-cbou"), file}, env);
    QVERIFY2(render.exit_code == 0 && render.err.isEmpty(), qPrintable(render.err));
    QVERIFY(render.out.contains(QLatin1String("SYNOPSIS")));

    // Each long option that --help lists has its own entry in the page
    // (troff writes each '-' as "\-").
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    // With no display and no platform plugin chosen, --help has to answer without opening a window
    // system connection.
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        headless.remove(QString::fromLatin1(name));
    const Run help = run(path(QStringLiteral("bin/") + page), {QStringLiteral("--help")}, headless);
    QCOMPARE(help.exit_code, 0);
    // Takes the long name from an indented option line, with or without a short form: "  -h,
    // --help  ..." gives "--help". The match stops at the first character that is not a small
    // letter or a hyphen.
    static const QRegularExpression long_option(QStringLiteral("^\\s+(?:-\\w, )?(--[a-z-]+)"),
                                                 QRegularExpression::MultilineOption);
    QStringList missing;
    for (auto it = long_option.globalMatch(help.out); it.hasNext();) {
        const QString option = it.next().captured(1);
        if (option == QLatin1String("--help-all"))
            continue; // Qt's own
        // The order matters: the hyphens first get their troff backslash, then the result is
        // escaped for the pattern. "--help" becomes "\-\-help" and then "\\\-\\\-help", which
        // matches the page's literal backslashes.
        const QString escaped = QRegularExpression::escape(QString(option).replace(QLatin1Char('-'), QLatin1String("\\-")));
        // Accepts a .TP followed by .B, .BI or .BR, then an optional short form, as in .BR \-h ",
        // " \-\-help. The lookahead rejects a longer name: \-\-help\-all does not count as an
        // entry for --help, because a backslash follows.
        const QRegularExpression entry(QStringLiteral(R"(\.TP\n\.B[IR]? (?:\\-\w ", " )?%1(?![\w\\]))").arg(escaped));
        if (!entry.match(text).hasMatch())
            missing << option;
    }
    // Missing options are gathered first, so one failure names them all.
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));

    // What a port may be, in both: the network ports' forms and the port
    // remembered from the menu.
    if (page == QLatin1String("kinewipe")) {
        // Both texts are wrapped to a width; collapsing the white space lets "remembered port"
        // match even when a line break falls between the words.
        const QString rendered = render.out.simplified();
        const QString said = help.out.simplified();
        for (const char *word : {"tcp://HOST:PORT", "rfc2217://HOST:PORT", "remembered port"}) {
            QVERIFY2(rendered.contains(QLatin1String(word)), word);
            QVERIFY2(said.contains(QLatin1String(word)), word);
        }
    }
}

// The installed program, not the build tree's, answers from its prefix.
void TestInstall::installedProgramRuns()
{
    QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        headless.remove(QString::fromLatin1(name));
    const Run version = run(path(QStringLiteral("bin/kinewipe")), {QStringLiteral("--version")}, headless);
    QCOMPARE(version.exit_code, 0);
    // The whole of stdout is compared, so any extra line printed there fails.
    QCOMPARE(version.out, QStringLiteral("kinewipe %1\n").arg(QStringLiteral(PROJECT_VERSION_TEXT)));
}

// A core application is enough here: the programs under test are separate processes, and QImage
// can load a file without a GUI application.
QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
