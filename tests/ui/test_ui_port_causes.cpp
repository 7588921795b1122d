// Every reason a port fails, through the real panel, in both of its
// languages: the notice's title and remedy say that reason in the panel's
// language (the Japanese notice is Japanese to its remedy), a network port
// is never told to have an adapter plugged back in, the line on standard
// error says it too, and the API tells the cause as a code, with the output
// unknown once an open port is lost.
#include "remote/controls.hpp"
#include "tests/reliability/panel_run.hpp"
#include "tests/support/forbidden_device.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/scripted_server.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/fonts.hpp"
#include "ui/port_notice.hpp"
#include "ui/translations/language.hpp"

#include <QDialog>
#include <QJsonObject>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace test_support;
using reliability::StderrCapture;
using Script = ScriptedServer::Script;

namespace {

// A label the notice does not have reads as empty text, so a missing "remedy" shows up as a failed
// contains() in notice(), not as a null pointer.
QString label_text(const QDialog *notice, const char *name)
{
    const auto *label = notice->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// One character is enough. The ranges are hiragana with katakana and the common kanji; the
// brackets 「」 lie outside them, so quotation marks alone do not make a text Japanese.
bool has_japanese(const QString &text)
{
    static const QRegularExpression kana_or_kanji(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    return text.contains(kana_or_kanji);
}

// English left in a Japanese text: two English words in a row, outside the
// commands, paths and addresses it quotes.
bool has_english_words(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("`[^`]*`|\\S+://\\S+|/\\S+|RFC 2217|STOP!|Telnet|udev|root|tcp://")));
    // "serial port" is caught; one Latin word among Japanese ones is not, nor is a word of a
    // single letter.
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}[ ,]+[A-Za-z]{2,}")));
}

// Port 0 lets the system pick a free one. The probe stops listening on return, so a connection to
// that number is refused; 0 comes back if listening failed.
quint16 free_port()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// Hangs up the terminal from this side. O_NOCTTY keeps it from becoming the test's controlling
// terminal, and O_NONBLOCK keeps the open from waiting for a carrier. False means that either the
// open or the hang-up was refused; the descriptor is closed in both cases.
bool hang_up_tty(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const bool done = fd >= 0 && ::ioctl(fd, TIOCVHANGUP) == 0;
    if (fd >= 0)
        ::close(fd);
    return done;
}

} // namespace

// Lets a Language be a column of the data table, which stores its values as QVariant. It has to
// stand outside any namespace and before the class that uses it.
Q_DECLARE_METATYPE(ui::Language)

class TestUiPortCauses : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The far ends a row may need. They are members, not locals of notice(), so that they outlive
    // the panel that has them open; a row fills in just what its cause calls for and the rest stay
    // empty.
    std::unique_ptr<UnitOnPty> m_unit;
    std::unique_ptr<ScriptedServer> m_server;
    std::unique_ptr<PtyPair> m_pty;
    std::optional<ForbiddenDevice> m_forbidden;
    // Another process that has the port open, for the "busy" rows.
    QProcess m_holder;
    std::unique_ptr<ui::Form1> m_form;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ui::install_font_substitutes();
    }

    // Runs after each row, also one that failed or was skipped halfway, so notice() can return
    // anywhere. The panel goes first: with it still alive, taking down its far end would be one
    // more lost port to report.
    void cleanup()
    {
        m_form.reset();
        m_forbidden.reset();
        if (m_holder.state() != QProcess::NotRunning) {
            // The end of its input is what tells the holder to finish. It must be gone before the
            // next "busy" row, since a QProcess that is still running cannot be started again.
            m_holder.closeWriteChannel();
            m_holder.waitForFinished(5000);
        }
        m_server.reset();
        m_pty.reset();
        m_unit.reset();
    }

    void notice_data()
    {
        QTest::addColumn<QString>("cause");    // the code the API gives
        QTest::addColumn<ui::Language>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("remedy");   // a part of the remedy
        // Each call adds two rows, such as "busy, English" and "busy, Japanese". The values go in
        // the order of the columns above; title is compared whole, remedy only as a part.
        const auto row = [](const char *cause, const char *title_en, const char *remedy_en, const char *title_ja,
                            const char *remedy_ja) {
            QTest::addRow("%s, English", cause) << QString::fromLatin1(cause) << ui::Language::en
                                                << QString::fromUtf8(title_en) << QString::fromUtf8(remedy_en);
            QTest::addRow("%s, Japanese", cause) << QString::fromLatin1(cause) << ui::Language::ja
                                                 << QString::fromUtf8(title_ja) << QString::fromUtf8(remedy_ja);
        };
        const char *open_en = "Kinewipe: cannot open the serial port";
        const char *open_ja = "Kinewipe: シリアルポートを開けません";
        const char *connect_en = "Kinewipe: cannot connect to the serial server";
        const char *connect_ja = "Kinewipe: シリアルサーバーに接続できません";
        // Shared by the four causes where the path is no serial port for the unit: another press
        // of Standby would meet the same thing, so the remedy is to choose again.
        const char *choose_en = "Choose the serial port the unit is on.";
        const char *choose_ja = "ユニットのつながっているシリアルポートを選んで下さい。";
        row("no_such_device", open_en, "Plug in the adapter and press Standby", open_ja, "アダプターをつないで「スタンバイ」を押す");
        row("not_a_terminal", open_en, choose_en, open_ja, choose_ja);
        row("folder", open_en, choose_en, open_ja, choose_ja);
        row("regular_file", open_en, choose_en, open_ja, choose_ja);
        row("own_terminal", open_en, choose_en, open_ja, choose_ja);
        row("busy", open_en, "Close that program, then press Standby.", open_ja,
            "そのプログラムを終了してから「スタンバイ」を押して下さい。");
        row("permission_denied", open_en, "log in again", open_ja, "ログインし直して下さい");
        row("host_not_found", connect_en, "Check the address and press Standby", connect_ja, "アドレスを確かめて「スタンバイ」");
        row("connection_refused", connect_en, "Start the serial server or check the port number", connect_ja,
            "シリアルサーバーを起動するか、ポート番号を確かめて");
        // The same words as for IPv4; the row is there for the address in brackets and the other
        // loopback.
        row("connection_refused_ipv6", connect_en, "Start the serial server or check the port number", connect_ja,
            "シリアルサーバーを起動するか、ポート番号を確かめて");
        row("timed_out", connect_en, "Check that the server is on", connect_ja, "サーバーの電源が入っていて");
        row("unplugged", "Kinewipe: the serial port was lost", "Plug the adapter back in and press Standby",
            "Kinewipe: シリアルポートとの接続が切れました", "アダプターをつなぎ直して「スタンバイ」を押す");
        row("closed_by_far_end", "Kinewipe: the serial port was lost", "Press Standby to connect again",
            "Kinewipe: シリアルポートとの接続が切れました", "「スタンバイ」を押してつなぎ直す");
        row("closed_by_far_end_network", "Kinewipe: the connection to the serial server was lost",
            "Press Standby to connect again", "Kinewipe: シリアルサーバーとの接続が切れました", "「スタンバイ」を押してつなぎ直す");
        row("protocol_failure", "Kinewipe: the connection to the serial server was lost", "use tcp:// for a raw one",
            "Kinewipe: シリアルサーバーとの接続が切れました", "生のストリームなら tcp:// を使って");
    }

    void notice()
    {
        QFETCH(QString, cause);
        QFETCH(ui::Language, language);
        QFETCH(QString, title);
        QFETCH(QString, remedy);
        // Before the panel is built, since the notice and the line on standard error are both
        // checked in this language.
        QVERIFY(ui::use_language(language));

        // The port, and what makes it fail once the panel has started on it.
        QString port;
        // Stays empty for a cause that needs no push: there load_panel() meets the failure by
        // itself.
        std::function<void()> fail_after_start;
        // Set where a port that had opened is then taken away; it turns on the check that the
        // output is unknown.
        bool lost = false;
        if (cause == QLatin1String("no_such_device")) {
            port = m_dir.filePath(QStringLiteral("ttyUSB-nothing"));
        } else if (cause == QLatin1String("not_a_terminal")) {
            // A character device that opens well enough but is no terminal.
            port = QStringLiteral("/dev/null");
        } else if (cause == QLatin1String("folder")) {
            port = m_dir.path();
        } else if (cause == QLatin1String("regular_file")) {
            port = m_dir.filePath(QStringLiteral("a-file"));
            QFile file(port);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (cause == QLatin1String("own_terminal")) {
            // Stands for the controlling terminal of whichever process opens it.
            port = QStringLiteral("/dev/tty");
        } else if (cause == QLatin1String("busy")) {
            m_pty = std::make_unique<PtyPair>();
            port = m_pty->slavePath();
            m_holder.start(QStringLiteral(HOLD_PORT), {port});
            QVERIFY(m_holder.waitForReadyRead(10000));
            // Wait for the holder's word: a panel started earlier could get to the port first and
            // open it.
            QCOMPARE(m_holder.readLine().trimmed(), QByteArray("held"));
        } else if (cause == QLatin1String("permission_denied")) {
            m_pty = std::make_unique<PtyPair>();
            port = m_pty->slavePath();
            // Has to last until the panel has tried the port, hence a member; it is lifted once
            // the notice is up.
            m_forbidden.emplace(port);
            QVERIFY(m_forbidden->ok());
        } else if (cause == QLatin1String("host_not_found")) {
            // The .invalid domain is reserved never to resolve.
            port = QStringLiteral("tcp://no-such-host.invalid:4001");
        } else if (cause == QLatin1String("connection_refused")) {
            port = QStringLiteral("tcp://127.0.0.1:%1").arg(free_port());
        } else if (cause == QLatin1String("connection_refused_ipv6")) {
            // As free_port() does, but listening also tells whether the machine has an IPv6
            // loopback. The probe closes at the end of this branch, before the panel starts, so
            // the port refuses.
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHostIPv6, 0))
                QSKIP("no IPv6 loopback here");
            port = QStringLiteral("rfc2217://[::1]:%1").arg(probe.serverPort());
        } else if (cause == QLatin1String("timed_out")) {
            // This server does listen, so the connection is not refused; the panel has to give up
            // waiting, within the ten seconds allowed for the notice below.
            m_server = std::make_unique<ScriptedServer>(Script {.complete = false});
            QVERIFY(m_server->listen());
            port = m_server->url();
        } else if (cause == QLatin1String("unplugged")) {
            m_unit = std::make_unique<UnitOnPty>(sim::Timing::Instant, m_dir.filePath(QStringLiteral("xv-d1000")));
            port = m_unit->port();
            fail_after_start = [this] { m_unit->unit().hangUp(); };
            lost = true;
        } else if (cause == QLatin1String("closed_by_far_end")) {
            m_pty = std::make_unique<PtyPair>();
            port = m_pty->slavePath();
            // A trial before the panel has the port open: without the privilege the row is skipped
            // here. The hang-up that counts comes after the start.
            if (!hang_up_tty(port))
                QSKIP("hanging up a tty needs CAP_SYS_ADMIN");
            fail_after_start = [port] { hang_up_tty(port); };
            lost = true;
        } else if (cause == QLatin1String("closed_by_far_end_network")) {
            m_server = std::make_unique<ScriptedServer>(Script {});
            QVERIFY(m_server->listen());
            port = m_server->url();
            fail_after_start = [this] {
                // Drop only once the panel has sent something, so that an open connection is lost
                // and not one still being made. A failed QVERIFY leaves just this lambda, but the
                // row still counts as failed.
                QVERIFY(m_server->waitForReceived(10));
                m_server->drop();
            };
            lost = true;
        } else if (cause == QLatin1String("protocol_failure")) {
            m_server = std::make_unique<ScriptedServer>(Script {.flood = true});
            QVERIFY(m_server->listen());
            port = m_server->url();
        }
        QString code = cause;
        // The suffix only tells apart rows that share a code: "connection_refused_ipv6" must come
        // from the API as "connection_refused".
        code.remove(QRegularExpression(QStringLiteral("_(ipv6|network)$")));

        // Started before the panel, because many causes already fail, and write their line, while
        // it loads.
        StderrCapture err;
        m_form = load_panel(port);
        if (fail_after_start)
            fail_after_start();
        // There is no window until the notice is made, so the pointer is tested before its
        // visibility.
        QTRY_VERIFY_WITH_TIMEOUT(m_form->portNotice().window() && m_form->portNotice().window()->isVisible(), 10000);
        m_forbidden.reset(); // the rest of the test may open what it needs

        // One copy of the state, so that the API, the standard error line and the notice's details
        // are all held against the same failure.
        const session::State state = m_form->state();
        const QJsonObject api = remote::state_json(state);
        QCOMPARE(api.value(QStringLiteral("port_cause")).toString(), code);
        if (lost)
            QCOMPARE(api.value(QStringLiteral("output")).toString(), QStringLiteral("unknown"));

        const QDialog *notice = m_form->portNotice().window();
        QCOMPARE(notice->windowTitle(), title);
        QCOMPARE(label_text(notice, "device"), port);
        // Without the device and the details: those have checks of their own, and the device is a
        // path or address in either language.
        const QString said = label_text(notice, "reason") + label_text(notice, "remedy") + label_text(notice, "heading");
        QVERIFY2(label_text(notice, "remedy").contains(remedy), qPrintable(label_text(notice, "remedy")));
        if (language == ui::Language::ja) {
            // The Japanese text may keep single Latin words and quoted commands; the English one
            // may hold no kana or kanji at all.
            QVERIFY2(!has_english_words(said), qPrintable(said));
        } else {
            QVERIFY2(!has_japanese(said), qPrintable(said));
        }
        // A network port has no adapter to plug in.
        if (port.contains(QLatin1String("://")))
            QVERIFY2(!said.contains(QLatin1String("adapter")) && !said.contains(QStringLiteral("アダプター")), qPrintable(said));

        // One line on standard error, in the same language, naming the device.
        const QStringList lines = err.lines(QStringLiteral("kinewipe: "));
        // Exactly one: a failure told twice during the start would fail here.
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(state.port_failure.device), qPrintable(lines.first()));
        // Checked both ways: Japanese must be there in one language and absent in the other.
        QCOMPARE(has_japanese(lines.first()), language == ui::Language::ja);
        QCOMPARE(label_text(notice, "details"), ui::PortNotice::lineFor(state));
    }
};

QTEST_MAIN(TestUiPortCauses)
#include "test_ui_port_causes.moc"
