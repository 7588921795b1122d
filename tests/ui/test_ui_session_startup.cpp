// The panel's start-up and standby over a real pty: the bytes the unit
// receives, what a second standby does to the port, the state the window is
// left in with a unit, without one and without a port, and the window's
// fixed size.

#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/pty_pair.hpp"
#include "tests/support/unit_fixture.hpp"
#include "session/session.hpp"
#include "ui/form1.hpp"
#include "ui/port_notice.hpp"

#include <QDialog>
#include <QFile>

#include <algorithm>
#include "ui/widgets.hpp"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace test_support;
namespace pk = test_support::packet;

namespace {



Packets start_up_packets()
{
    return standby_packets(1, 2) << pk::input(1, 1) << pk::input(2, 2) << pk::input(1, 1) << pk::input(2, 2);
}

// Where a widget's top-left corner lies in the window.
QPoint in_window(const QWidget *widget)
{
    return widget->mapTo(widget->window(), QPoint(0, 0));
}

// The frames and markers sit 3 pixels left of (and for Shape4 above) their control.
void verify_frame_on(const QWidget *frame, const QWidget *button)
{
    QCOMPARE(in_window(frame).x(), in_window(button).x() - 3);
}

void verify_line_marker_beside(const ui::Form1 &form, const QWidget *label)
{
    QCOMPARE(in_window(form.Shape11).y(), in_window(label).y() - 3);
}

// Whether another program could take the device now.
bool device_is_free(const QString &path)
{
    QSerialPort other;
    other.setPortName(path);
    const bool opened = other.open(QIODevice::ReadWrite);
    other.close();
    return opened;
}

} // namespace

Q_DECLARE_METATYPE(Packets)

class TestUiSessionStartup : public PanelSuite
{
    Q_OBJECT

private Q_SLOTS:
    void startUpSendsStandbyThenTheInputsTwice();
    void secondStandby_data();
    void secondStandby();
    void stateAfterStartUp_data();
    void stateAfterStartUp();
    void resizeIsUndone();
    void earlyResizeKeepsDesignedSize_data();
    void earlyResizeKeepsDesignedSize();
};

void TestUiSessionStartup::startUpSendsStandbyThenTheInputsTwice()
{
    m_unit = std::make_unique<UnitOnPty>();
    m_form = load_panel(m_unit->port());
    QCOMPARE(readable(m_unit->settledPackets()), readable(start_up_packets()));

    const sim::UnitState state = m_unit->unit().state();
    QCOMPARE(state.input_a, 1);
    QCOMPARE(state.input_b, 2);
    QCOMPARE(state.level, 255);
    QCOMPARE(state.pattern, 0);
    QCOMPARE(state.centre_x, 0);
    QCOMPARE(state.centre_y, 0);
    QCOMPARE(state.line_setting_a, 0);
    QCOMPARE(state.line_setting_b, 0);
    QVERIFY(state.address_set);
    QCOMPARE(state.interface_clears, 1);
}

void TestUiSessionStartup::secondStandby_data()
{
    QTest::addColumn<int>("label");   // the Label1 element clicked; -1: スタンバイ itself
    QTest::addColumn<int>("lineA");   // the inputs chosen before
    QTest::addColumn<int>("lineB");
    QTest::newRow("スタンバイ, inputs as at start-up") << -1 << 1 << 2;
    QTest::newRow("スタンバイ, LINE A 2 and LINE B 3") << -1 << 2 << 3;
    QTest::newRow("Label1(0) LINE Ａ") << 0 << 2 << 3;
    QTest::newRow("Label1(17) LINE Ｂ") << 17 << 3 << 1;
    QTest::newRow("Label1(1) heading") << 1 << 1 << 3;
    QTest::newRow("Label1(20) scroll-bar end") << 20 << 2 << 2;
}

// A second standby drains and closes the port and opens it afresh: with the
// port's name (a link) pointed at another unit in between, the whole
// sequence goes there, and the first device is free again.
void TestUiSessionStartup::secondStandby()
{
    QFETCH(int, label);
    QFETCH(int, lineA);
    QFETCH(int, lineB);

    m_unit = std::make_unique<UnitOnPty>();
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("xv-d1000"));
    QVERIFY(QFile::link(m_unit->devicePath(), port));
    m_form = load_panel(port);
    QCOMPARE(m_unit->settledPackets().size(), start_up_packets().size());
    QVERIFY(!device_is_free(m_unit->devicePath()));

    // Choose the inputs (the stop flag is 1: nothing is awaited) and leave the
    // panel as a run leaves it: a run of motion 8 that ends by itself.
    const std::array<QPushButton *, 3> row_a {m_form->cmd_lin_A_1, m_form->cmd_lin_a_2, m_form->cmd_lin_a_3};
    const std::array<QPushButton *, 3> row_b {m_form->cmd_lin_b_1, m_form->cmd_lin_b_2, m_form->cmd_lin_b_3};
    click(row_a[size_t(lineA - 1)]);
    click(row_b[size_t(lineB - 1)]);
    m_unit->settledPackets();
    click(m_form->cmd_start);
    QCOMPARE(m_form->Shape11->y(), m_form->Label1[17]->y() - 3);
    QCOMPARE(m_form->state().standby_next, true);
    QCOMPARE(serial::stop_flag, std::int16_t(0));
    QTRY_VERIFY(m_form->Command1->hasFocus());

    const QString first = m_unit->devicePath();
    m_unit->settledPackets(); // the clicks' packets are through
    m_unit->clear();
    UnitOnPty second; // the port's name now stands for this one
    QVERIFY(QFile::remove(port) && QFile::link(second.devicePath(), port));

    click(label < 0 ? static_cast<QWidget *>(m_form->Command1) : m_form->Label1[size_t(label)]);

    QCOMPARE(readable(second.settledPackets()), readable(standby_packets(lineA, lineB)));
    QCOMPARE(readable(m_unit->settledPackets()), QStringList());
    QVERIFY(device_is_free(first));
    QVERIFY(!device_is_free(second.devicePath()));

    QCOMPARE(m_form->state().line_a_no, std::int16_t(lineA));
    QCOMPARE(m_form->state().line_b_no, std::int16_t(lineB));
    QCOMPARE(m_form->state().standby_next, false);
    QCOMPARE(serial::stop_flag, std::int16_t(1));
    verify_line_marker_beside(*m_form, m_form->Label1[0]);
    verify_frame_on(m_form->Shape1, row_a[size_t(lineA - 1)]);
    verify_frame_on(m_form->Shape2, row_b[size_t(lineB - 1)]);
    QVERIFY(m_form->Command1->isEnabled());
    QVERIFY(m_form->cmd_start->isEnabled());
    QTRY_VERIFY(m_form->cmd_start->hasFocus());

    // The port stays open on the new device.
    second.clear();
    click(m_form->cmd_lin_a_3);
    QCOMPARE(readable(second.settledPackets()), readable({pk::input(1, 3), pk::input(2, lineB)}));
    m_form->close();
    m_form.reset(); // closes the second device before its unit goes
}

void TestUiSessionStartup::stateAfterStartUp_data()
{
    QTest::addColumn<QString>("device");
    QTest::newRow("no unit: a pty nobody answers") << QStringLiteral("pty");
    QTest::newRow("port missing") << QStringLiteral("missing");
    QTest::newRow("unit answering") << QStringLiteral("unit");
}

void TestUiSessionStartup::stateAfterStartUp()
{
    QFETCH(QString, device);
    std::unique_ptr<PtyPair> pty;
    QTemporaryDir dir;
    QString port;
    if (device == QLatin1String("pty")) {
        pty = std::make_unique<PtyPair>();
        port = pty->slavePath();
    } else if (device == QLatin1String("missing")) {
        QVERIFY(dir.isValid());
        port = dir.filePath(QStringLiteral("ttyNone"));
    } else {
        m_unit = std::make_unique<UnitOnPty>();
        port = m_unit->port();
    }

    m_form = load_panel(port);

    const ui::Form1::State state = m_form->state();
    QCOMPARE(state.line_a_no, std::int16_t(1));
    QCOMPARE(state.line_b_no, std::int16_t(2));
    QCOMPARE(state.motion_no, std::int16_t(8));
    QCOMPARE(state.standby_next, true);
    QCOMPARE(serial::stop_flag, std::int16_t(1));
    QCOMPARE(state.loading, false);
    QVERIFY(m_form->Timer1->isActive());
    QCOMPARE(m_form->Timer1->interval(), 500);
    verify_frame_on(m_form->Shape1, m_form->cmd_lin_A_1);
    verify_frame_on(m_form->Shape2, m_form->cmd_lin_b_2);
    QCOMPARE(in_window(m_form->Shape4), in_window(m_form->Command2[8]) - QPoint(3, 3));
    verify_line_marker_beside(*m_form, m_form->Label1[0]);
    QVERIFY(m_form->Command1->isEnabled());
    // Nothing can run on a port that did not open.
    QCOMPARE(m_form->cmd_start->isEnabled(), device != QLatin1String("missing"));
    QTRY_VERIFY(m_form->Command1->hasFocus());

    // Centred on its outer size; the frame is not known before the first
    // show, so the window may sit off by up to half of the frame.
    const QRect outer = m_form->frameGeometry();
    const QPoint offset = outer.center() - m_form->screen()->geometry().center();
    const QSize frame = outer.size() - m_form->size();
    QVERIFY2(std::abs(offset.x()) <= frame.width() / 2 + 1 && std::abs(offset.y()) <= frame.height() / 2 + 1,
             qPrintable(QStringLiteral("off centre by %1, %2").arg(offset.x()).arg(offset.y())));

    // No message but the port notice, and that only when the port failed.
    QWidgetList shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.append(w);
    const bool failed = m_form->state().port_state != session::PortState::open;
    QWidgetList expected {m_form.get()};
    if (failed)
        expected.append(m_form->portNotice().window());
    const auto by_address = [](const QWidget *a, const QWidget *b) { return a < b; };
    std::sort(shown.begin(), shown.end(), by_address);
    std::sort(expected.begin(), expected.end(), by_address);
    QCOMPARE(shown, expected);

    // Nothing was awaited: a silent line still got all of start-up.
    if (pty)
        QCOMPARE(readable(split_packets(pty->receiveAll())), readable(start_up_packets()));
}

void TestUiSessionStartup::resizeIsUndone()
{
    m_unit = std::make_unique<UnitOnPty>();
    m_form = load_panel(m_unit->port());
    const QSize designed = ui::Form1::designedSize();
    QCOMPARE(designed, QSize(qRound(8124 / 15.0), qRound(6060 / 15.0)));
    QCOMPARE(m_form->size(), designed);

    QList<QSize> sizes;
    struct Watcher : QObject {
        QList<QSize> *sizes;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Resize)
                sizes->append(static_cast<QResizeEvent *>(event)->size());
            return false;
        }
    } watcher;
    watcher.sizes = &sizes;
    m_form->installEventFilter(&watcher);

    // From the window system, as a drag on the frame arrives: the widget
    // itself would refuse a size beyond its fixed one.
    const QSize stretched = designed + QSize(120, 80);
    m_form->windowHandle()->resize(stretched);
    QTRY_VERIFY(sizes.contains(stretched)); // the size change did arrive
    QTRY_COMPARE(m_form->size(), designed);
    QTest::qWait(50);
    QCOMPARE(m_form->size(), designed);
    m_form->removeEventFilter(&watcher);
}

void TestUiSessionStartup::earlyResizeKeepsDesignedSize_data()
{
    QTest::addColumn<bool>("shownFirst");
    QTest::newRow("size change while shown, before Form_Load") << true;
    QTest::newRow("size change before the first show") << false;
}

// Before Form_Load has stored the size there is none to go back to: the
// window keeps its designed size instead of shrinking to nothing.
void TestUiSessionStartup::earlyResizeKeepsDesignedSize()
{
    QFETCH(bool, shownFirst);
    const QSize designed = ui::Form1::designedSize();
    session::Session session {QString()}; // shown, never started up: no port
    ui::Form1 form(session);
    if (shownFirst) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    form.resize(designed + QSize(60, -90));
    if (!shownFirst) {
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    QTRY_COMPARE(form.size(), designed);
    QCOMPARE(form.state().saved_width, 0);
    QCOMPARE(form.state().saved_height, 0);
}

QTEST_MAIN(TestUiSessionStartup)
#include "test_ui_session_startup.moc"
