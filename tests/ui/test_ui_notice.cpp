// The port notice through the real panel: announced to a screen reader as an
// alert as it comes up (it takes no focus that would tell it), standing
// beside the panel within the screen's available area (narrower where only
// that lets it), all Japanese in the Japanese panel, and its udev rule naming
// the real device behind a link, by its USB ids where udev knows them.
// Offscreen and under a window manager.

#include "platform/serial_ports.hpp"
#include "tests/support/accessible_events.hpp"
#include "tests/support/forbidden_device.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/script_check.hpp"
#include "tests/support/stderr_capture.hpp"
#include "ui/form1.hpp"
#include "ui/port_notice.hpp"
#include "ui/translations/language.hpp"

#include <QAbstractButton>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

using namespace test_support;

Q_DECLARE_METATYPE(ui::Language)

namespace {

QString rect_text(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Everything the notice says: its title and every label and button.
QString said_by(const QDialog *notice)
{
    QStringList texts {notice->windowTitle()};
    for (const QLabel *label : notice->findChildren<QLabel *>())
        texts << label->text();
    for (const QAbstractButton *button : notice->findChildren<QAbstractButton *>())
        texts << button->text();
    return texts.join(u'\n');
}

// The English words left in a Japanese notice, outside what it quotes to be
// typed (`...`) and the paths and names that stay as they are.
QStringList english_in(QString text)
{
    static const QSet<QString> kept {QStringLiteral("Kinewipe"), QStringLiteral("kinewipe"), QStringLiteral("STOP"),
                                     QStringLiteral("udev"), QStringLiteral("root"), QStringLiteral("list"),
                                     QStringLiteral("ports"), QStringLiteral("port"),
                                     QStringLiteral("dialout")}; // a group's name
    text.remove(QRegularExpression(QStringLiteral("`[^`]*`|/\\S*|--[a-z-]+|\\(&[A-Z]\\)|&")));
    return latin_words(text, kept);
}

} // namespace

class TestUiNotice : public PanelSuite
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QDialog *notice() const { return m_form ? m_form->portNotice().window() : nullptr; }

private Q_SLOTS:
    void announcedAsAnAlert();
    void besideThePanelOnTheScreen();
    void japaneseToItsLastWord_data();
    void japaneseToItsLastWord();
    void udevRuleNamesTheDeviceBehindALink();
    void udevRuleByTheAdaptersIds();
};

void TestUiNotice::announcedAsAnAlert()
{
    QVERIFY(ui::use_language(ui::Language::en));
    AccessibleEvents events;
    m_form = load_panel(m_dir.filePath(QStringLiteral("ttyUSB9")));
    QTRY_VERIFY(notice() && notice()->isVisible());
    QVERIFY(events.saw(QAccessible::Alert, notice()));
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(notice());
    QCOMPARE(read->role(), QAccessible::AlertMessage);
    QCOMPARE(read->text(QAccessible::Name), notice()->windowTitle());
    const QString description = read->text(QAccessible::Description);
    QVERIFY2(description.contains(QStringLiteral("no such device")) && description.contains(QStringLiteral("Standby")),
             qPrintable(description));
    // Its own controls are there for the screen reader too.
    QVERIFY(read->childCount() > 0);
}

// Within the screen's available area, and clear of the panel where the screen
// leaves room beside it (openbox's 1280 by 800 does, offscreen's 800 by 600
// does not).
void TestUiNotice::besideThePanelOnTheScreen()
{
    m_form = load_panel(m_dir.filePath(QStringLiteral("ttyUSB9")));
    QTRY_VERIFY(notice() && notice()->isVisible());
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        QTRY_VERIFY(notice()->frameGeometry().size() != notice()->size()); // framed by the window manager
    QTest::qWait(300); // a window manager's late answer
    const QRect area = m_form->screen()->availableGeometry();
    const QRect outer = notice()->frameGeometry();
    const QString where = rect_text(outer) + QStringLiteral(" beside ") + rect_text(m_form->frameGeometry())
                          + QStringLiteral(" on ") + rect_text(area);
    QVERIFY2(area.contains(outer), qPrintable(where));
    if (area.width() >= 1280)
        QVERIFY2(!outer.intersects(m_form->frameGeometry()), qPrintable(where));
    // Its words all there: wrapped, not cut.
    QVERIFY(notice()->height() >= notice()->minimumSizeHint().height());
}

void TestUiNotice::japaneseToItsLastWord_data()
{
    QTest::addColumn<bool>("denied");
    QTest::newRow("no such device") << false;
    QTest::newRow("permission denied") << true;
}

void TestUiNotice::japaneseToItsLastWord()
{
    QFETCH(bool, denied);
    QVERIFY(ui::use_language(ui::Language::ja));
    PtyPair pty;
    std::optional<ForbiddenDevice> forbidden;
    if (denied) {
        forbidden.emplace(pty.slavePath());
        QVERIFY(forbidden->ok());
    }
    StderrCapture err;
    m_form = load_panel(denied ? pty.slavePath() : m_dir.filePath(QStringLiteral("ttyUSB9")));
    QTRY_VERIFY(notice() && notice()->isVisible());
    const QString said = said_by(notice());
    QVERIFY2(has_japanese(said), qPrintable(said));
    QVERIFY2(english_in(said).isEmpty(), qPrintable(english_in(said).join(u' ') + u'\n' + said));
    // The line on standard error, the notice's 詳細, is the panel's language too.
    const QStringList lines = err.lines(QStringLiteral("kinewipe:"));
    QVERIFY(!lines.isEmpty());
    QVERIFY2(english_in(lines.first()).isEmpty(), qPrintable(lines.first()));
    m_form->close();
}

// A link (as /dev/serial/by-id/ names are) to a device only root may open:
// the rule names the device itself, which is what udev matches.
void TestUiNotice::udevRuleNamesTheDeviceBehindALink()
{
    QVERIFY(ui::use_language(ui::Language::en));
    PtyPair pty;
    // Where anyone may follow the link, as in /dev/serial/by-id/.
    QVERIFY(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QString link = m_dir.filePath(QStringLiteral("u3"));
    QVERIFY(QFile::link(pty.slavePath(), link));
    const QString device_name = QFileInfo(pty.slavePath()).fileName();
    QCOMPARE(platform::device_group(link).kernel_name, device_name);

    ForbiddenDevice forbidden(pty.slavePath());
    QVERIFY(forbidden.ok());
    if (!forbidden.rootsGroup())
        QSKIP("the device is not root's group's here: the remedy is a group to join, with no udev rule");
    StderrCapture err;
    m_form = load_panel(link);
    QTRY_VERIFY(notice() && notice()->isVisible());
    const QString remedy = notice()->findChild<QLabel *>(QStringLiteral("remedy"))->text();
    QVERIFY2(remedy.contains(QStringLiteral("KERNEL==\"%1\"").arg(device_name)), qPrintable(remedy));
    QVERIFY2(!remedy.contains(QStringLiteral("\"u3\"")), qPrintable(remedy));
    m_form->close();
}

// Where udev knows the adapter's USB ids, the rule matches them, not a name
// that another socket would change.
void TestUiNotice::udevRuleByTheAdaptersIds()
{
    QVERIFY(ui::use_language(ui::Language::en));
    session::State state;
    state.port = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0");
    state.port_state = session::PortState::denied;
    state.port_failure = {.cause = platform::PortCause::permission_denied, .device = state.port,
                          .group = QStringLiteral("root"), .roots_group = true, .usb_ids = QStringLiteral("0403:6001"),
                          .kernel_name = QStringLiteral("ttyUSB0")};
    const QString remedy = ui::PortNotice::textFor(state).remedy;
    QVERIFY2(remedy.contains(QStringLiteral("ATTRS{idVendor}==\"0403\", ATTRS{idProduct}==\"6001\"")), qPrintable(remedy));
    QVERIFY(!remedy.contains(QStringLiteral("KERNEL")));
    QVERIFY(!remedy.contains(QStringLiteral("by-id")));
}

QTEST_MAIN(TestUiNotice)
#include "test_ui_notice.moc"
