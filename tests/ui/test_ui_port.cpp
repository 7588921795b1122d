// The port inside the program, through the real panel: the context menu and
// its port list, "Other…", the About window, the choice remembered; and the
// notice a person sees when the port cannot be opened or is lost.

#include "tests/reliability/panel_run.hpp"
#include "tests/support/forbidden_device.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"
#include "platform/config.hpp"
#include "ui/fonts.hpp"
#include "ui/form1.hpp"
#include "ui/panel_menu.hpp"
#include "ui/port_notice.hpp"
#include "ui/port_settings.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace test_support;
using reliability::StderrCapture;

namespace {

constexpr int kQuietMs = 100; // long enough for a notice that should not come

// A right click as the operator gives it, through the window.
void right_click(ui::Form1 &form, const QWidget *widget, QPoint at = {})
{
    const QPoint point = at.isNull() ? widget->rect().center() : at;
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, Qt::NoModifier, widget->mapTo(&form, point));
}

QMenu *open_menu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QStringList texts(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return list;
}

// The first action whose text is `start` or goes on from it with a new word:
// "/dev/pts/1" does not start "/dev/pts/10".
QAction *action_starting(const QMenu *menu, const QString &start)
{
    for (QAction *action : menu->actions()) {
        const QString text = action->text();
        if (text.startsWith(start) && (text.size() == start.size() || !text.at(start.size()).isLetterOrNumber()))
            return action;
    }
    return nullptr;
}

QString conf_port()
{
    return QSettings(platform::config_file(), QSettings::IniFormat).value(QStringLiteral("serial/port")).toString();
}

// Windows shown, other than the panel, whose title begins with "Kinewipe".
struct NoticeCounter : QObject {
    const QWidget *panel = nullptr;
    int shown = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show && widget && widget->isWindow() && widget != panel
            && widget->windowTitle().startsWith(QLatin1String("Kinewipe")))
            ++shown;
        return false;
    }
};

QString label_text(const QDialog *notice, const char *name)
{
    const auto *label = notice->findChild<QLabel *>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// The panel as load_panel() gives it. Offscreen, a window shown after a popup
// has closed is not activated by itself: ask for it.
std::unique_ptr<ui::Form1> load_active_panel(const QString &port)
{
    ui::install_font_substitutes();
    std::unique_ptr<ui::Form1> form = std::make_unique<Panel>(port);
    form->Form_Load();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the panel did not become active");
    return form;
}

} // namespace

class TestUiPort : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void menuWhereNoClickIsBound_data();
    void menuWhereNoClickIsBound();
    void choosingAPortRunsStandbyOnIt();
    void otherPort();
    void about();
    void notice_data();
    void notice();
    void noticeDuringARunBlocksNothing();

private:
    QTemporaryDir m_config;
    std::unique_ptr<UnitOnPty> m_unit;
    std::unique_ptr<ui::Form1> m_form;
};

void TestUiPort::initTestCase()
{
    QVERIFY(m_config.isValid());
    // Never the user's own settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    QVERIFY(platform::config_file().startsWith(m_config.path()));
}

void TestUiPort::init()
{
    QFile::remove(platform::config_file());
    m_unit = std::make_unique<UnitOnPty>();
    m_form = load_active_panel(m_unit->port());
    QVERIFY(m_form->isActiveWindow());
}

void TestUiPort::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        QTest::keyClick(popup, Qt::Key_Escape);
    m_form.reset();
    m_unit.reset();
}

void TestUiPort::menuWhereNoClickIsBound_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("opens");
    QTest::newRow("the title logo") << QStringLiteral("Image3") << true;
    QTest::newRow("the pattern panel's ground") << QStringLiteral("Picture1") << true;
    QTest::newRow("the credit line") << QStringLiteral("Label2") << true;
    QTest::newRow("スタート") << QStringLiteral("cmd_start") << false;
    QTest::newRow("a LINE button") << QStringLiteral("cmd_lin_b_3") << false;
    QTest::newRow("LINE Ａ, which runs standby") << QStringLiteral("Label1(0)") << false;
    QTest::newRow("a motion picture") << QStringLiteral("Image2(4)") << false;
}

void TestUiPort::menuWhereNoClickIsBound()
{
    QFETCH(QString, control);
    QFETCH(bool, opens);
    QWidget *widget = m_form->findChild<QWidget *>(control);
    QVERIFY2(widget, qPrintable(control));
    // Picture1's own ground: its bottom-right corner, clear of every control.
    const QPoint at = control == QLatin1String("Picture1") ? QPoint(widget->width() - 6, widget->height() - 6) : QPoint();
    if (opens)
        QVERIFY(!m_form->childAt(widget->mapTo(m_form.get(), at.isNull() ? widget->rect().center() : at))
                     ->inherits("QAbstractButton"));
    QList<QRect> before;
    for (const QWidget *child : m_form->findChildren<QWidget *>())
        before << child->geometry();

    right_click(*m_form, widget, at);
    if (opens) {
        QTRY_VERIFY(open_menu());
        const QStringList items = texts(open_menu());
        QVERIFY2(items.contains(QStringLiteral("Other…")), qPrintable(items.join(QLatin1Char('|'))));
        QCOMPARE(items.mid(items.size() - 3),
                 (QStringList {QStringLiteral("---"), QStringLiteral("Cue list…"), QStringLiteral("About Kinewipe…")}));
    } else {
        QTest::qWait(kQuietMs);
        QVERIFY(!open_menu());
    }
    // The layout stays as it was.
    QList<QRect> after;
    for (const QWidget *child : m_form->findChildren<QWidget *>())
        if (child->window() == m_form.get())
            after << child->geometry();
    QCOMPARE(after, before.mid(0, after.size()));
}

// The ports as the system lists them, each with its description, the port
// in use ticked; the choice runs the standby sequence on the new unit and is
// remembered.
void TestUiPort::choosingAPortRunsStandbyOnIt()
{
    UnitOnPty other;
    // The unit's device also under a link of its own, as /dev/serial/by-id lists one.
    const QString by_id = m_config.filePath(QStringLiteral("usb-Test_Adapter-if00"));
    QVERIFY(QFile::link(m_unit->devicePath(), by_id));
    m_form->panelMenu().setPortSource([&] {
        return std::vector<platform::KnownPort> {
            {other.devicePath(), other.devicePath(), QStringLiteral("Test adapter")},
            {m_unit->devicePath(), m_unit->devicePath(), QString()},
            {by_id, m_unit->devicePath(), QString()},
        };
    });
    right_click(*m_form, m_form->findChild<QWidget *>(QStringLiteral("Image3")));
    QTRY_VERIFY(open_menu());
    QMenu *menu = open_menu();
    const QStringList items = texts(menu);
    QVERIFY2(items.indexOf(other.devicePath() + QStringLiteral("  —  Test adapter")) == 1 // after the heading
                 && items.indexOf(m_unit->devicePath()) == 2,
             qPrintable(items.join(QLatin1Char('|'))));
    QVERIFY(action_starting(menu, m_unit->devicePath())->isChecked());
    QVERIFY(!action_starting(menu, other.devicePath())->isChecked());
    // One device, one tick, whichever of its names comes first.
    QVERIFY(!action_starting(menu, by_id)->isChecked());

    m_unit->settledPackets(); // the start-up's
    m_unit->clear();
    other.clear();
    action_starting(menu, other.devicePath())->trigger();
    QCOMPARE(m_form->state().port, other.devicePath());
    QCOMPARE(m_form->state().port_state, session::PortState::open);
    QCOMPARE(readable(other.settledPackets()), readable(standby_packets(1, 2)));
    QCOMPARE(m_unit->settledPackets().size(), 0);
    QCOMPARE(conf_port(), other.devicePath());
    QTRY_VERIFY(m_form->cmd_start->hasFocus());

    QFile::remove(by_id);
    // Next time the new port is the ticked one.
    menu->close();
    right_click(*m_form, m_form->findChild<QWidget *>(QStringLiteral("Image3")));
    QTRY_VERIFY(open_menu());
    QVERIFY(action_starting(open_menu(), other.devicePath())->isChecked());
    QVERIFY(!action_starting(open_menu(), m_unit->devicePath())->isChecked());
}

void TestUiPort::otherPort()
{
    UnitOnPty other;
    right_click(*m_form, m_form->findChild<QWidget *>(QStringLiteral("Image3")));
    QTRY_VERIFY(open_menu());
    action_starting(open_menu(), QStringLiteral("Other…"))->trigger();
    QInputDialog *dialog = m_form->panelMenu().otherPortDialog();
    QVERIFY(dialog && dialog->isVisible());
    QVERIFY(!QApplication::activeModalWidget()); // the panel stays usable
    QCOMPARE(dialog->textValue(), m_unit->devicePath());
    dialog->setTextValue(QStringLiteral("  ") + other.devicePath() + QStringLiteral(" "));
    other.clear();
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(m_form->state().port, other.devicePath());
    QCOMPARE(readable(other.settledPackets()), readable(standby_packets(1, 2)));
    QCOMPARE(conf_port(), other.devicePath());

    // A port the system does not list is still shown, ticked, so that the menu says which is in use.
    right_click(*m_form, m_form->findChild<QWidget *>(QStringLiteral("Image3")));
    QTRY_VERIFY(open_menu());
    QAction *in_use = action_starting(open_menu(), other.devicePath());
    QVERIFY2(in_use && in_use->isChecked(), qPrintable(texts(open_menu()).join(QLatin1Char('|'))));
    open_menu()->close();

    // Nothing typed: nothing chosen, nothing remembered, no standby.
    m_form->panelMenu().askForOtherPort();
    dialog = m_form->panelMenu().otherPortDialog();
    QVERIFY(dialog && dialog->isVisible());
    dialog->setTextValue(QStringLiteral("   "));
    other.clear();
    QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(m_form->state().port, other.devicePath());
    QCOMPARE(conf_port(), other.devicePath());
    QCOMPARE(other.settledPackets().size(), 0);
}

void TestUiPort::about()
{
    right_click(*m_form, m_form->findChild<QWidget *>(QStringLiteral("Image3")));
    QTRY_VERIFY(open_menu());
    action_starting(open_menu(), QStringLiteral("About Kinewipe"))->trigger();
    QDialog *box = m_form->panelMenu().aboutBox();
    QVERIFY(box && box->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    const QString text = label_text(box, "about_text");
    QVERIFY2(text.contains(QLatin1String("Kinewipe 1.3")) && text.contains(QLatin1String("GPL-3.0-or-later")),
             qPrintable(text));
    auto *about_qt = box->findChild<QPushButton *>(QStringLiteral("about_qt"));
    QVERIFY(about_qt && about_qt->isEnabled());
    // Qt's box waits in a loop of its own: not while a run is on the stack.
    m_unit->unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
    bool enabled_during_run = true;
    QTimer::singleShot(100, m_form.get(), [&] {
        enabled_during_run = about_qt->isEnabled();
        m_form->cmd_inf->click();
    });
    click(m_form->cmd_start);
    QVERIFY(!enabled_during_run);
    QVERIFY(about_qt->isEnabled());
    box->close();
}

void TestUiPort::notice_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("no such device");
    QTest::newRow("forbidden") << QStringLiteral("forbidden") << QStringLiteral("Permission denied");
    QTest::newRow("busy") << QStringLiteral("busy") << QStringLiteral("busy");
    QTest::newRow("pulled") << QStringLiteral("pulled") << QStringLiteral("connection was lost");
}

// One notice for each new failure, naming the device, the reason and the
// remedy, beside the stderr line; none for a standby that meets the same
// failure again; and none that takes the keyboard from the panel.
void TestUiPort::notice()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const QString link = m_config.filePath(QStringLiteral("xv-d1000"));
    if (fault == QLatin1String("pulled")) {
        m_form.reset();
        m_unit = std::make_unique<UnitOnPty>(sim::Timing::Instant, link);
        m_form = load_active_panel(m_unit->port());
        QCOMPARE(m_form->state().port_state, session::PortState::open);
    }
    QVERIFY(m_form->Command1->hasFocus());
    NoticeCounter counter;
    counter.panel = m_form.get();
    qApp->installEventFilter(&counter);

    QString device = m_unit->devicePath();
    QProcess holder;
    {
        StderrCapture err;
        if (fault == QLatin1String("missing")) {
            device = m_config.filePath(QStringLiteral("ttyUSB-nothing"));
            m_form->session().choosePort(device); // and standby on it
        } else if (fault == QLatin1String("forbidden")) {
            // Closed while still allowed: the serial port's lock file is
            // this user's to remove.
            m_form->session().shutDown();
            ForbiddenDevice forbidden(device);
            QVERIFY(forbidden.ok());
            click(m_form->Command1);
        } else if (fault == QLatin1String("busy")) {
            m_form->session().shutDown(); // let the holder have it
            holder.start(QStringLiteral(HOLD_PORT), {device});
            QVERIFY(holder.waitForReadyRead(10000));
            QCOMPARE(holder.readLine().trimmed(), QByteArray("held"));
            click(m_form->Command1);
        } else {
            device = link;
            m_unit->unit().hangUp();
            QTRY_COMPARE(m_form->state().port_state, session::PortState::lost);
        }
        QTRY_COMPARE(counter.shown, 1);
        QCOMPARE(err.lines(device).size(), 1); // the stderr line stays
    }

    QDialog *notice = m_form->portNotice().window();
    QVERIFY(notice && notice->isVisible());
    QVERIFY(notice->windowTitle().startsWith(QLatin1String("Kinewipe")));
    QVERIFY(!notice->isModal());
    QCOMPARE(label_text(notice, "device"), device);
    QVERIFY2(label_text(notice, "reason").contains(reason), qPrintable(label_text(notice, "reason")));
    const QString remedy = label_text(notice, "remedy");
    QVERIFY(!remedy.isEmpty());
    QVERIFY2(!remedy.contains(QLatin1String("-aG root")), qPrintable(remedy));
    QCOMPARE(label_text(notice, "details"), ui::PortNotice::lineFor(m_form->state()));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(QApplication::activeWindow(), m_form.get()); // the keyboard stays with the panel

    // The button offers the port choice.
    auto *choose = notice->findChild<QPushButton *>(QStringLiteral("choose_port"));
    QVERIFY(choose);
    QTest::mouseClick(choose, Qt::LeftButton);
    QTRY_VERIFY(open_menu());
    QVERIFY(action_starting(open_menu(), QStringLiteral("Other…")));
    QVERIFY(!action_starting(open_menu(), QStringLiteral("About")));
    open_menu()->close();

    // Closed by the operator; a standby that meets the failure again says
    // nothing new. A pulled adapter's next standby finds it missing: a new
    // failure, told once, and then no more.
    notice->close();
    {
        std::optional<ForbiddenDevice> forbidden;
        if (fault == QLatin1String("forbidden"))
            forbidden.emplace(device);
        click(m_form->Command1);
        const int after_first = counter.shown;
        QCOMPARE(after_first, fault == QLatin1String("pulled") ? 2 : 1);
        click(m_form->Command1);
        QTest::qWait(kQuietMs);
        QCOMPARE(counter.shown, after_first);
    }
    qApp->removeEventFilter(&counter);
    holder.closeWriteChannel();
    holder.waitForFinished();

    // Once the port opens again, the notice goes, and a later failure is new.
    if (fault == QLatin1String("pulled"))
        QVERIFY(m_unit->unit().reconnect());
    if (fault == QLatin1String("missing"))
        m_form->session().choosePort(m_unit->devicePath());
    else
        click(m_form->Command1);
    QTRY_COMPARE(m_form->state().port_state, session::PortState::open);
    QTRY_VERIFY(!m_form->portNotice().window());
}

// A run that loses its unit: the notice comes while the run waits, the panel
// is not held (STOP! is clicked and ends the run) and nothing modal appears.
void TestUiPort::noticeDuringARunBlocksNothing()
{
    const QString link = m_config.filePath(QStringLiteral("xv-d1000-run"));
    m_form.reset();
    m_unit = std::make_unique<UnitOnPty>(sim::Timing::Wire, link);
    m_form = load_active_panel(m_unit->port());
    click(m_form->Command2[10]); // a rotation: long enough to pull the adapter mid-run
    StopWatchdog watchdog(std::chrono::seconds(10));
    watchdog.arm();
    bool notice_while_running = false;
    bool modal = true;
    QTimer::singleShot(100, m_form.get(), [&] { m_unit->unit().hangUp(); });
    int shown = 0;
    QString remedy_while_running;
    connect(&m_form->portNotice(), &ui::PortNotice::shown, m_form.get(), [&] {
        ++shown;
        notice_while_running = m_form->state().running;
        remedy_while_running = label_text(m_form->portNotice().window(), "remedy");
        modal = QApplication::activeModalWidget() != nullptr;
        QTimer::singleShot(0, m_form.get(), [&] { click(m_form->cmd_inf); });
    });
    click(m_form->cmd_start); // returns when the run is over
    watchdog.disarm();
    QVERIFY2(!watchdog.fired(), "the run did not end on STOP!");
    QVERIFY(notice_while_running);
    QVERIFY(!modal);
    QVERIFY(!m_form->state().running);
    QVERIFY(m_form->portNotice().window()->isVisible());
    // Told once; its words follow the run's end: STOP! while the run waits, not after.
    QCOMPARE(shown, 1);
    QCOMPARE(label_text(m_form->portNotice().window(), "details"), ui::PortNotice::lineFor(m_form->state()));
    QVERIFY2(remedy_while_running.contains(QStringLiteral("STOP!")), qPrintable(remedy_while_running));
    const QString remedy_after = label_text(m_form->portNotice().window(), "remedy");
    QVERIFY2(!remedy_after.contains(QStringLiteral("STOP!")) && remedy_after.contains(QStringLiteral("スタンバイ")),
             qPrintable(remedy_after));
}

QTEST_MAIN(TestUiPort)
#include "test_ui_port.moc"
