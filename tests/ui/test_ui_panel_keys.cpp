// The panel's keys through the real panel, against the virtual unit on a pty:
// Esc during a run ends it as a click on STOP! does, the digit keys choose
// the inputs as the LINE buttons do, Page Down / Page Up choose motions as
// their buttons do, and the arrows step the scroll bar clicked last. No key
// moves the focus off the button of the next step.

#include "serial/command_text.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/unit_fixture.hpp"
#include "tests/support/wait_probe.hpp"
#include "ui/form1.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace test_support;

namespace {

QPoint in_window(const QWidget *widget)
{
    return widget->mapTo(widget->window(), QPoint(0, 0));
}

// Where the key goes: the control with the focus, or the window when none has it.
QWidget *key_target(ui::Form1 &form)
{
    QWidget *focus = QApplication::focusWidget();
    return focus && focus->window() == &form ? focus : &form;
}

// What a selection shows: the frames and marker, the chosen numbers.
struct Selection {
    QPoint line_a_frame, line_b_frame, pattern_marker;
    int line_a = 0, line_b = 0, motion = 0;
    bool operator==(const Selection &) const = default;
};

Selection selection(const ui::Form1 &form)
{
    const ui::Form1::State state = form.state();
    return {in_window(form.Shape1), in_window(form.Shape2), in_window(form.Shape4), state.line_a_no, state.line_b_no,
            state.motion_no};
}

QString describe(const Selection &s)
{
    return QStringLiteral("A %1 at %2,%3; B %4 at %5,%6; motion %7 marker at %8,%9")
        .arg(s.line_a).arg(s.line_a_frame.x()).arg(s.line_a_frame.y())
        .arg(s.line_b).arg(s.line_b_frame.x()).arg(s.line_b_frame.y())
        .arg(s.motion).arg(s.pattern_marker.x()).arg(s.pattern_marker.y());
}

} // namespace

class TestUiPanelKeys : public PanelSuite
{
    Q_OBJECT

    // The panel loaded, the focus on スタンバイ.
    void load()
    {
        loadPanel();
        QTRY_VERIFY(m_form->Command1->hasFocus());
    }

    void silenceUnit()
    {
        unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
    }

    // A key as the operator presses it on the panel; returns how many presses
    // reached the control that had the focus.
    int press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        return press_key(key_target(*m_form), key, modifiers);
    }

    // Runs `motion` on a silent unit and ends the stuck run with `stop`
    // inside the first wait; returns everything the unit received.
    Packets stuckRun(int motion, const std::function<void()> &stop)
    {
        load();
        m_form->Command2_Click(motion);
        silenceUnit();
        m_probe.arm([&] {
            unit().waitForPackets(1, std::chrono::seconds(5));
            stop();
        });
        test_support::click(m_form->cmd_start);
        if (m_probe.runs() != 1)
            qWarning("the run never waited");
        return m_unit->settledPackets();
    }

private Q_SLOTS:
    void escapeEndsAStuckRunAsStopDoes_data();
    void escapeEndsAStuckRunAsStopDoes();
    void lineKeysSendWhatTheButtonsSend_data();
    void lineKeysSendWhatTheButtonsSend();
    void lineKeyDuringARun();
    void motionKeysChooseAsTheButtonsDo_data();
    void motionKeysChooseAsTheButtonsDo();
    void motionKeysAreRefusedDuringARun();
    void arrowsStepTheClickedScrollBar();
};

void TestUiPanelKeys::escapeEndsAStuckRunAsStopDoes_data()
{
    QTest::addColumn<int>("motion");
    QTest::newRow("System 8") << 8;
    QTest::newRow("Rotation 12") << 12;
    QTest::newRow("Special 17") << 17;
    QTest::newRow("P in P 22") << 22;
}

void TestUiPanelKeys::escapeEndsAStuckRunAsStopDoes()
{
    QFETCH(int, motion);

    const Packets by_click = stuckRun(motion, [this] { test_support::click(m_form->cmd_inf); });
    QCOMPARE(serial::stop_flag, std::int16_t(1));

    QWidget *focus_before = nullptr;
    int reached = -1;
    const Packets by_key = stuckRun(motion, [&] {
        focus_before = QApplication::focusWidget();
        reached = press(Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), focus_before);
    });

    QCOMPARE(reached, 0);
    QVERIFY(by_key.size() > 1); // the closing packets went out after the first one
    QCOMPARE(readable(by_key), readable(by_click));
    QCOMPARE(serial::stop_flag, std::int16_t(1));
    QTRY_VERIFY(m_form->Command1->hasFocus());
}

void TestUiPanelKeys::lineKeysSendWhatTheButtonsSend_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("button");

    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    QTest::newRow("1") << int(Qt::Key_1) << none << QStringLiteral("cmd_lin_A_1");
    QTest::newRow("2") << int(Qt::Key_2) << none << QStringLiteral("cmd_lin_a_2");
    QTest::newRow("3") << int(Qt::Key_3) << none << QStringLiteral("cmd_lin_a_3");
    QTest::newRow("Shift+1") << int(Qt::Key_1) << shift << QStringLiteral("cmd_lin_b_1");
    QTest::newRow("Shift+1 as !") << int(Qt::Key_Exclam) << shift << QStringLiteral("cmd_lin_b_1");
    QTest::newRow("Shift+2 as @") << int(Qt::Key_At) << shift << QStringLiteral("cmd_lin_b_2");
    QTest::newRow("Shift+3") << int(Qt::Key_3) << shift << QStringLiteral("cmd_lin_b_3");
}

// The same panel, the same unit: first the click, then, on a fresh panel, the key.
void TestUiPanelKeys::lineKeysSendWhatTheButtonsSend()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, button);

    load();
    const Selection before = selection(*m_form);
    test_support::click(m_form->findChild<QPushButton *>(button));
    const Packets by_click = m_unit->settledPackets();
    const Selection after_click = selection(*m_form);
    QTRY_VERIFY(m_form->Command1->hasFocus());

    load();
    QCOMPARE(describe(selection(*m_form)), describe(before));
    QCOMPARE(press(key, modifiers), 0);
    const Packets by_key = m_unit->settledPackets();

    QCOMPARE(by_key.size(), 2); // both lines, as on every click
    QCOMPARE(readable(by_key), readable(by_click));
    QCOMPARE(describe(selection(*m_form)), describe(after_click));
    QVERIFY(m_form->Command1->hasFocus());
}

// The LINE buttons stay usable during a run, and so do their keys.
void TestUiPanelKeys::lineKeyDuringARun()
{
    load();
    silenceUnit();
    Packets during;
    m_probe.arm([&] {
        unit().waitForPackets(1, std::chrono::seconds(5));
        m_unit->clear();
        // The key's own reply wait blocks on the silent unit until STOP.
        QTimer::singleShot(100, m_form.get(), [this] { test_support::click(m_form->cmd_inf); });
        press(Qt::Key_3);
        during = m_unit->settledPackets();
    });
    test_support::click(m_form->cmd_start);
    QCOMPARE(m_probe.runs(), 1);
    QCOMPARE(readable(during), readable(Packets {packet::input(1, 3), packet::input(2, 2)}));
    QCOMPARE(m_form->state().line_a_no, std::int16_t(3));
}

void TestUiPanelKeys::motionKeysChooseAsTheButtonsDo_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("motion");

    QTest::newRow("Page Down: 8 to 9") << int(Qt::Key_PageDown) << 1 << 9;
    QTest::newRow("Page Down 11 times: to Rotation 10") << int(Qt::Key_PageDown) << 11 << 10;
    QTest::newRow("Page Up five times: to Special 15") << int(Qt::Key_PageUp) << 5 << 15;
    QTest::newRow("Page Up: 8 back to the last, Special 19") << int(Qt::Key_PageUp) << 1 << 19;
}

// A chosen motion sends nothing; the run it starts sends what the run after a
// click on that motion's button sends.
void TestUiPanelKeys::motionKeysChooseAsTheButtonsDo()
{
    QFETCH(int, key);
    QFETCH(int, presses);
    QFETCH(int, motion);

    load();
    test_support::click(m_form->Command2[size_t(motion)]);
    const Selection after_click = selection(*m_form);
    QCOMPARE(readable(m_unit->settledPackets()), QStringList());
    test_support::click(m_form->cmd_start);
    const Packets run_after_click = m_unit->settledPackets();

    load();
    for (int i = 0; i < presses; ++i)
        QCOMPARE(press(key), 0);
    QCOMPARE(describe(selection(*m_form)), describe(after_click));
    QCOMPARE(readable(m_unit->settledPackets()), QStringList());
    QVERIFY(m_form->Command1->hasFocus());
    test_support::click(m_form->cmd_start);
    QVERIFY(!run_after_click.isEmpty());
    QCOMPARE(readable(m_unit->settledPackets()), readable(run_after_click));
}

// As the motion buttons, the keys do nothing while the pattern panel is locked.
void TestUiPanelKeys::motionKeysAreRefusedDuringARun()
{
    load();
    silenceUnit();
    int motion_in_run = -1;
    m_probe.arm([&] {
        press(Qt::Key_PageDown);
        press(Qt::Key_PageUp);
        press(Qt::Key_PageUp);
        motion_in_run = m_form->state().motion_no;
        test_support::click(m_form->cmd_inf);
    });
    test_support::click(m_form->cmd_start);
    QCOMPARE(m_probe.runs(), 1);
    QCOMPARE(motion_in_run, 8);
    QCOMPARE(m_form->state().motion_no, std::int16_t(8));
}

// The arrows move nothing until a scroll bar is clicked, then that bar by its
// small step, as a click on its arrow does; never the focus.
void TestUiPanelKeys::arrowsStepTheClickedScrollBar()
{
    load();
    const auto values = [this] {
        const motion::ScrollValues v = m_form->state().scroll;
        return QList<int> {v.random_size, v.system_duration, v.random_hold, v.rotation_size, v.rotation_shape};
    };
    const QList<int> initial = values();
    QCOMPARE(initial, (QList<int> {20, 1, 2, 20, 10}));

    for (const int key : {Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_Down})
        QCOMPARE(press(key), 0);
    QCOMPARE(values(), initial);
    QVERIFY(m_form->Command1->hasFocus());

    // The right arrow button of HScroll5: a click steps it to 11.
    ui::ScrollBar *bar = m_form->HScroll5;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 3, bar->height() / 2));
    QCOMPARE(bar->value(), 11);
    QTRY_VERIFY(m_form->Command1->hasFocus());

    QCOMPARE(press(Qt::Key_Right), 0);
    QCOMPARE(press(Qt::Key_Up), 0);
    QCOMPARE(m_form->state().scroll.rotation_shape, std::int16_t(13));
    QCOMPARE(m_form->Label3->text(), QStringLiteral("13"));
    QCOMPARE(press(Qt::Key_Left), 0);
    QCOMPARE(m_form->state().scroll.rotation_shape, std::int16_t(12));
    QVERIFY(m_form->Command1->hasFocus());

    // Another bar clicked takes the arrows over, with its own step (10).
    ui::ScrollBar *size = m_form->HScroll1;
    QTest::mouseClick(size, Qt::LeftButton, Qt::NoModifier, QPoint(size->width() - 3, size->height() / 2));
    QCOMPARE(m_form->state().scroll.random_size, std::int16_t(30));
    QCOMPARE(press(Qt::Key_Right), 0);
    QCOMPARE(m_form->state().scroll.random_size, std::int16_t(40));
    QCOMPARE(m_form->state().scroll.rotation_shape, std::int16_t(12));
    for (int i = 0; i < 12; ++i)
        press(Qt::Key_Right);
    QCOMPARE(m_form->state().scroll.random_size, std::int16_t(100)); // the range holds
    QVERIFY(m_form->Command1->hasFocus());

    // Locked with the pattern panel during a run.
    silenceUnit();
    int in_run = -1;
    m_probe.arm([&] {
        press(Qt::Key_Left);
        in_run = m_form->state().scroll.random_size;
        test_support::click(m_form->cmd_inf);
    });
    test_support::click(m_form->cmd_start);
    QCOMPARE(m_probe.runs(), 1);
    QCOMPARE(in_run, 100);
    QCOMPARE(m_form->state().scroll.random_size, std::int16_t(100));
}

QTEST_MAIN(TestUiPanelKeys)
#include "test_ui_panel_keys.moc"
