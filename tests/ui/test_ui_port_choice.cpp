// Which ports the panel takes and keeps: a name must have a port's form
// before "Other…" takes it; a port is remembered only once it has opened;
// with the built-in virtual unit (--simulate) the unit stays in the menu
// whatever was chosen since, its picture can be shown again, and nothing
// chosen goes into the user's settings.

#include "platform/config.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/panel_menu.hpp"
#include "ui/port_settings.hpp"
#include "ui/translations/language.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace test_support;

namespace {

QStringList entries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

QAction *entry(const QMenu *menu, const QString &starts_with)
{
    for (QAction *action : menu->actions())
        if (action->text().startsWith(starts_with))
            return action;
    return nullptr;
}

} // namespace

class TestUiPortChoice : public PanelSuite
{
    Q_OBJECT

    QTemporaryDir m_config;

    QMenu *popUp()
    {
        m_form->panelMenu().popup(m_form->mapToGlobal(QPoint(3, 200)));
        return m_form->panelMenu().menu();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path())); // never the user's own
    }
    void init()
    {
        PanelSuite::init();
        QFile::remove(platform::config_file());
        QVERIFY(ui::use_language(ui::Language::ja));
    }

    void portNameForm_data();
    void portNameForm();
    void otherTakesOnlyAPortsName();
    void rememberedOnceItHasOpened();
    void builtInUnitStaysAndNothingIsRemembered();
};

void TestUiPortChoice::portNameForm_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a device") << "/dev/ttyUSB0" << true;
    QTest::newRow("a by-id name") << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0" << true;
    QTest::newRow("COM1") << "COM1" << true;
    QTest::newRow("com12") << "com12" << true;
    QTest::newRow("raw TCP") << "tcp://10.0.0.20:4001" << true;
    QTest::newRow("RFC 2217") << "rfc2217://xv.example:2217" << true;
    QTest::newRow("words") << "foo bar" << false;
    QTest::newRow("a relative name") << "ttyUSB0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("a tab in a path") << "/dev/tty\tUSB0" << false;
    QTest::newRow("a path with a space") << "/dev/tty USB0" << false;
    QTest::newRow("COM0") << "COM0" << false;
    QTest::newRow("no port number") << "tcp://10.0.0.20" << false;
    QTest::newRow("a port out of range") << "tcp://10.0.0.20:70000" << false;
    QTest::newRow("another scheme") << "http://10.0.0.20:80" << false;
    QTest::newRow("a path after the address") << "tcp://10.0.0.20:4001/x" << false;
    QTest::newRow("a user in the address") << "rfc2217://me@xv.example:2217" << false;
}

void TestUiPortChoice::portNameForm()
{
    QFETCH(QString, name);
    QFETCH(bool, taken);
    QCOMPARE(ui::port_name_problem(name).isEmpty(), taken);
}

// "foo bar" is no port: the dialog says why and will not take it; nothing
// is remembered, the port in use stays.
void TestUiPortChoice::otherTakesOnlyAPortsName()
{
    loadPanel();
    const QString in_use = m_form->state().port;
    m_form->panelMenu().askForOtherPort();
    QInputDialog *other = m_form->panelMenu().otherPortDialog();
    QVERIFY(other);
    QPushButton *ok = other->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    QVERIFY(ok->isEnabled()); // the port in use, offered as it stands
    other->setTextValue(QStringLiteral("foo bar"));
    QVERIFY(!ok->isEnabled());
    QVERIFY2(other->labelText().contains(ui::port_name_problem(QStringLiteral("foo bar"))), qPrintable(other->labelText()));
    QTest::keyClick(other->findChild<QLineEdit *>(), Qt::Key_Return);
    m_form->panelMenu().choose(QStringLiteral("foo bar")); // nor by any other way in
    QCOMPARE(m_form->state().port, in_use);
    QCOMPARE(ui::remembered_port(), QString());
    QVERIFY(!QFile::exists(platform::config_file()));

    other->setTextValue(QStringLiteral("/dev/ttyUSB0"));
    QVERIFY(ok->isEnabled());
    QVERIFY(!other->labelText().contains(u'\n'));
    other->close();
}

// A port that never opened is not tried again at the next start; one that
// opens, even later by a standby, is.
void TestUiPortChoice::rememberedOnceItHasOpened()
{
    loadPanel();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString later = dir.filePath(QStringLiteral("xv"));
    m_form->panelMenu().choose(later);
    QCOMPARE(m_form->state().port, later);
    QCOMPARE(m_form->state().port_state, session::PortState::missing);
    QCOMPARE(ui::remembered_port(), QString());

    // Plugged in now; the operator presses スタンバイ.
    UnitOnPty plugged(sim::Timing::Instant, later);
    click(m_form->Command1);
    QCOMPARE(m_form->state().port_state, session::PortState::open);
    QCOMPARE(ui::remembered_port(), later);

    // Chosen and opened at once.
    PtyPair pty;
    m_form->panelMenu().choose(pty.slavePath());
    QCOMPARE(m_form->state().port_state, session::PortState::open);
    QCOMPARE(ui::remembered_port(), pty.slavePath());
    m_form->close(); // the port goes before its pty
}

void TestUiPortChoice::builtInUnitStaysAndNothingIsRemembered()
{
    loadPanel();
    const QString built_in = m_unit->devicePath();
    int pictures = 0;
    m_form->panelMenu().setBuiltInUnit({built_in, [&pictures] { ++pictures; }});

    PtyPair pty;
    m_form->panelMenu().choose(pty.slavePath());
    QCOMPARE(m_form->state().port, pty.slavePath());
    QCOMPARE(m_form->state().port_state, session::PortState::open);
    QVERIFY(!QFile::exists(platform::config_file()));

    // The way back: the built-in unit first among the ports, not ticked now.
    QMenu *menu = popUp();
    QAction *unit_entry = entry(menu, ui::PanelMenu::tr("Built-in virtual unit  —  %1").arg(built_in));
    QVERIFY2(unit_entry, qPrintable(entries(menu).join(u'|')));
    QVERIFY(!unit_entry->isChecked());
    QAction *picture = entry(menu, ui::PanelMenu::tr("The virtual unit's picture"));
    QVERIFY2(picture, qPrintable(entries(menu).join(u'|')));
    picture->trigger();
    QCOMPARE(pictures, 1);
    menu->close();
    unit_entry->trigger();
    QCOMPARE(m_form->state().port, built_in);
    QCOMPARE(m_form->state().port_state, session::PortState::open);
    QVERIFY(!QFile::exists(platform::config_file()));
    unit_entry = entry(popUp(), ui::PanelMenu::tr("Built-in virtual unit  —  %1").arg(built_in));
    QVERIFY(unit_entry && unit_entry->isChecked());
    m_form->panelMenu().menu()->close();
}

QTEST_MAIN(TestUiPortChoice)
#include "test_ui_port_choice.moc"
