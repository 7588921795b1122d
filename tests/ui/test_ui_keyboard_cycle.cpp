// The operator's whole cycle from the keyboard alone against the same cycle
// with the mouse, through the real panel on the virtual unit: standby, the
// inputs, a motion, every scroll bar, start, a run ended by STOP, the menu
// (its port, which runs standby) and the manual. The unit must receive the
// same bytes both ways, and the panel end in the same state.
//
// Under a window manager (tests/support/with_window_manager) the keys are
// real X key presses (XTEST, through xdotool), so that the digit row is
// known by its position as on the operator's keyboard; offscreen they go to
// the control with the focus.

#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/keys.hpp"
#include "ui/manual/form2.hpp"
#include "ui/manual/manual_text.hpp"
#include "ui/panel_menu.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace test_support;

namespace {

constexpr int kMotion = 12; // a Rotation motion: what it sends follows its two scroll bars

bool real_keyboard()
{
    return QApplication::platformName() == QLatin1String("xcb");
}

// One key as the operator presses it. `x_keys` names it for xdotool
// ("shift+3"); `key` and `modifiers` as Qt names it.
void press(const char *x_keys, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (real_keyboard()) {
        static const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (xdotool.isEmpty())
            qFatal("xdotool is missing (tools/install-deps installs it)");
        QProcess::execute(xdotool, {QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QString::fromLatin1(x_keys)});
        // The key comes back through the X server: let it arrive.
        QTest::qWait(60);
        return;
    }
    QWidget *target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QTest::keyClick(target, key, modifiers);
}

// A left click on the arrow at one end of a scroll bar: one small step.
void click_arrow(QScrollBar *bar, bool towards_high)
{
    const QPoint at(towards_high ? bar->width() - 3 : 3, bar->height() / 2);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
}

QString settled(const ui::Form1 &form)
{
    const ui::Form1::State s = form.state();
    return QStringLiteral("LINE %1/%2 motion %3 scroll %4 %5 %6 %7 %8 next %9 running %10")
        .arg(s.line_a_no).arg(s.line_b_no).arg(s.motion_no)
        .arg(s.scroll.system_duration).arg(s.scroll.random_size).arg(s.scroll.random_hold)
        .arg(s.scroll.rotation_size).arg(s.scroll.rotation_shape)
        .arg(s.standby_next ? QStringLiteral("standby") : QStringLiteral("start"))
        .arg(s.running);
}

} // namespace

class TestUiKeyboardCycle : public PanelSuite
{
    Q_OBJECT

    void load()
    {
        loadPanel();
        // The port in use is the only one the menu lists: the same first entry either way.
        m_form->panelMenu().setPortSource([] { return std::vector<platform::KnownPort> {}; });
        QTRY_VERIFY(m_form->Command1->hasFocus());
    }

    // A run on a unit that falls silent after its first packets, ended by
    // `stop` once the run waits.
    void runStoppedBy(const std::function<void()> &start, const std::function<void()> &stop)
    {
        m_unit->unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
        bool stopped = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            if (stopped || !m_form->state().running)
                return;
            stopped = true;
            QTest::qWait(100); // the run is in its wait now
            stop();
        });
        poll.start(10);
        start();
        QTRY_VERIFY_WITH_TIMEOUT(stopped && !m_form->state().running, 15000);
        QVERIFY(!m_watchdog.fired());
        m_unit->unit().clearFault();
    }

    // Everything the cycle sent, once the line is quiet.
    Packets sent()
    {
        return m_unit->settledPackets();
    }

private Q_SLOTS:
    void keysSendWhatTheMouseSends();
};

void TestUiKeyboardCycle::keysSendWhatTheMouseSends()
{
    // With the mouse.
    load();
    click(m_form->Command1);
    click(m_form->cmd_lin_a_2);
    click(m_form->cmd_lin_b_3);
    click(m_form->Command2[kMotion]);
    click_arrow(m_form->HScroll2, true);
    click_arrow(m_form->HScroll1, true);
    click_arrow(m_form->HScroll3, true);
    click_arrow(m_form->HScroll4, false);
    click_arrow(m_form->HScroll5, true);
    click(m_form->cmd_start); // returns once the run is over
    click(m_form->Command1);
    runStoppedBy([this] { click(m_form->cmd_start); }, [this] { click(m_form->cmd_inf); });
    // The menu from a right click on the panel's ground, its port chosen.
    QTest::mouseClick(m_form->windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(3, 200));
    QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *port = nullptr;
    for (QAction *action : menu->actions())
        if (action->isCheckable() && action->isChecked())
            port = action;
    QVERIFY(port);
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(port).center());
    QTRY_VERIFY(!QApplication::activePopupWidget());
    // The manual: opened, a section chosen, closed.
    click(m_form->Command3);
    QTRY_VERIFY(ui::form2() && ui::form2()->isVisible());
    click(ui::form2()->Command1(1));
    ui::form2()->close();
    const Packets by_mouse = sent();
    const QString mouse_end = settled(*m_form);

    // From the keyboard alone.
    load();
    press("Return", Qt::Key_Return); // the focus is on スタンバイ
    QTRY_VERIFY(m_form->cmd_start->hasFocus());
    press("2", Qt::Key_2);
    press("shift+3", Qt::Key_3, Qt::ShiftModifier);
    QTRY_COMPARE(m_form->state().line_b_no, std::int16_t(3));
    while (m_form->state().motion_no != kMotion) {
        const int before = m_form->state().motion_no;
        press("Next", Qt::Key_PageDown);
        QTRY_VERIFY(m_form->state().motion_no != before);
    }
    // Each scroll bar in turn, shown by its frame, one step each.
    const struct {
        ui::ScrollBar *bar;
        bool towards_high;
    } steps[] = {{m_form->HScroll2, true}, {m_form->HScroll1, true}, {m_form->HScroll3, true},
                 {m_form->HScroll4, false}, {m_form->HScroll5, true}};
    for (const auto &step : steps) {
        press("F6", Qt::Key_F6);
        QTRY_COMPARE(m_form->arrowTarget(), step.bar);
        QVERIFY(step.bar->isMarked());
        const int before = step.bar->value();
        if (step.towards_high)
            press("Right", Qt::Key_Right);
        else
            press("Left", Qt::Key_Left);
        QTRY_COMPARE(step.bar->value(), before + (step.towards_high ? 1 : -1) * step.bar->singleStep());
        QVERIFY(m_form->cmd_start->hasFocus()); // the keyboard stays on the next step
    }
    press("Return", Qt::Key_Return); // スタート, to the run's end
    QTRY_VERIFY(!m_form->state().running && m_form->Command1->hasFocus());
    press("Return", Qt::Key_Return); // スタンバイ
    QTRY_VERIFY(m_form->cmd_start->hasFocus());
    runStoppedBy([] { press("Return", Qt::Key_Return); },
                 [this] {
                     QVERIFY(m_form->cmd_inf->hasFocus());
                     press("Escape", Qt::Key_Escape);
                 });
    QTRY_VERIFY(m_form->Command1->hasFocus());
    press("shift+F10", Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu->activeAction() && menu->activeAction()->isChecked()); // the port in use comes first
    press("Return", Qt::Key_Return);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTRY_VERIFY(m_form->isActiveWindow());
    press("F1", Qt::Key_F1);
    QTRY_VERIFY(ui::form2() && ui::form2()->isActiveWindow());
    QPointer<ui::Form2> manual = ui::form2();
    press("Tab", Qt::Key_Tab);
    press("Tab", Qt::Key_Tab);
    QTRY_VERIFY(manual->Command1(1)->hasFocus());
    press("space", Qt::Key_Space);
    QTRY_COMPARE(manual->Label1()->text(), ui::manual_title(1));
    press("Escape", Qt::Key_Escape);
    QTRY_VERIFY(!manual || !manual->isVisible());
    const Packets by_keys = sent();

    QVERIFY(by_mouse.size() > 60); // standby, two inputs, a whole run, a stopped run, standby twice
    QCOMPARE(readable(by_keys), readable(by_mouse));
    QCOMPARE(settled(*m_form), mouse_end);
}

QTEST_MAIN(TestUiKeyboardCycle)
#include "test_ui_keyboard_cycle.moc"
