// The panel at work around a run, against the virtual unit on a pty: LINE
// clicks that wait for a silent unit, a run of motion 8 start to end, STOP
// during a run and while idle, standby from a LINE label during a run, and
// the manual from F1 and 説明 (also while a run waits).
//
// Handlers that run nested inside a run are driven by a probe timer: it
// fires only inside a reply wait, so what it sees is the panel mid-run.

#include "serial/command_text.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "tests/support/wait_probe.hpp"
#include "ui/colours.hpp"
#include "ui/form1.hpp"
#include "ui/manual/form2.hpp"
#include "ui/widgets.hpp"

#include <QAbstractSlider>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <array>
#include <memory>
#include <vector>

using namespace test_support;
namespace pk = test_support::packet;

namespace {



// Motion 8 at the scroll bars' initial values: the grid, normal form, speed 1.
Packets motion_8_packets()
{
    return {pk::pattern(28), pk::modifier(0), pk::level(255), pk::transition(1)};
}

QPoint in_window(const QWidget *widget)
{
    return widget->mapTo(widget->window(), QPoint(0, 0));
}

QString colour_name(const QColor &colour)
{
    return colour.name();
}

// What can be seen or set of the panel, one fact a line; the stop flag and
// the keyboard focus are left out.
QStringList describe(const ui::Form1 &form)
{
    QStringList facts;
    const ui::Form1::State state = form.state();
    facts << QStringLiteral("line_a_no %1").arg(state.line_a_no) << QStringLiteral("line_b_no %1").arg(state.line_b_no)
          << QStringLiteral("motion_no %1").arg(state.motion_no)
          << QStringLiteral("standby_next %1").arg(state.standby_next)
          << QStringLiteral("loading %1").arg(state.loading)
          << QStringLiteral("blink_phase %1").arg(state.blink_phase)
          << QStringLiteral("saved %1 x %2").arg(state.saved_width).arg(state.saved_height)
          << QStringLiteral("port %1 state %2 cause %3").arg(state.port).arg(int(state.port_state)).arg(int(state.port_failure.cause))
          << QStringLiteral("Timer1 %1").arg(form.Timer1->isActive() ? u"on" : u"off")
          << QStringLiteral("geometry %1,%2 %3x%4")
                 .arg(form.x())
                 .arg(form.y())
                 .arg(form.width())
                 .arg(form.height());
    for (const QWidget *w : form.findChildren<QWidget *>()) {
        if (w->objectName().isEmpty())
            continue;
        QString fact = QStringLiteral("%1 at %2,%3 %4").arg(w->objectName()).arg(in_window(w).x()).arg(in_window(w).y())
                           .arg(w->isEnabled() ? u"enabled" : u"disabled");
        if (const auto *shape = qobject_cast<const ui::Shape *>(w))
            fact += QStringLiteral(" fill %1").arg(colour_name(shape->fillColour()));
        if (const auto *label = qobject_cast<const QLabel *>(w))
            fact += QStringLiteral(" \"%1\"").arg(label->text());
        facts << fact;
    }
    int shown = 0;
    for (const QWidget *w : QApplication::topLevelWidgets())
        shown += w->isVisible() ? 1 : 0;
    facts << QStringLiteral("%1 windows shown").arg(shown);
    return facts;
}

// The panel as a run leaves it, whether it ended by itself or by STOP. A
// standby nested in the run comes after the run has made standby the next
// step, and its own choice (start) stands.
void verify_after_run(const ui::Form1 &form, bool standby_next = true)
{
    QCOMPARE(colour_name(form.Shape7->fillColour()), colour_name(ui::colour::light_grey));
    QCOMPARE(in_window(form.Shape11).y(), in_window(form.Label1[17]).y() - 3);
    QCOMPARE(form.state().standby_next, standby_next);
    QVERIFY(form.Picture1->isEnabled());
    QVERIFY(form.cmd_start->isEnabled());
    QVERIFY(form.Command1->isEnabled());
    QVERIFY(form.Timer1->isActive());
    // The window's own focus: the manual may be the active window by now.
    QCOMPARE(form.focusWidget(), form.Command1);
}

// What the panel looks like while a run waits.
struct DuringRun {
    bool seen = false;
    QString shape7, shape12;
    const QWidget *focus = nullptr, *cmd_inf_widget = nullptr;
    bool timer = true;
    bool picture1 = true, cmd_start = true, command1 = true;
    bool cmd_inf = false, picture2 = false, line_buttons = false, line_labels = false, command3 = false;
    std::int16_t stop_flag = -1;
    ui::Form1::State state;
};

DuringRun observe(const ui::Form1 &form)
{
    DuringRun d;
    d.seen = true;
    d.shape7 = colour_name(form.Shape7->fillColour());
    d.shape12 = colour_name(form.Shape12->fillColour());
    d.focus = QApplication::focusWidget();
    d.cmd_inf_widget = form.cmd_inf;
    d.timer = form.Timer1->isActive();
    d.picture1 = form.Picture1->isEnabled();
    d.cmd_start = form.cmd_start->isEnabled();
    d.command1 = form.Command1->isEnabled();
    d.cmd_inf = form.cmd_inf->isEnabled();
    d.picture2 = form.Picture2->isEnabled();
    d.line_buttons = true;
    for (const QWidget *b : {form.cmd_lin_A_1, form.cmd_lin_a_2, form.cmd_lin_a_3, form.cmd_lin_b_1, form.cmd_lin_b_2,
                             form.cmd_lin_b_3})
        d.line_buttons = d.line_buttons && b->isEnabled();
    d.line_labels = form.Label1[0]->isEnabled() && form.Label1[17]->isEnabled();
    d.command3 = form.Command3->isEnabled();
    d.stop_flag = serial::stop_flag;
    d.state = form.state();
    return d;
}

void verify_during_run(const DuringRun &d)
{
    QVERIFY2(d.seen, "the probe never ran inside the run");
    // The lit frame and the focus are STOP!'s, the one step there is.
    QCOMPARE(d.shape12, colour_name(ui::colour::yellow));
    QCOMPARE(d.shape7, colour_name(ui::colour::light_grey));
    QCOMPARE(d.focus, d.cmd_inf_widget);
    QVERIFY(!d.timer);
    QVERIFY(!d.picture1);
    QVERIFY(!d.cmd_start);
    QVERIFY(!d.command1);
    QVERIFY(d.cmd_inf);
    QVERIFY(d.picture2);
    QVERIFY(d.line_buttons);
    QVERIFY(d.line_labels);
    QVERIFY(d.command3);
    QCOMPARE(d.stop_flag, std::int16_t(0));
    QCOMPARE(d.state.standby_next, true);
    QVERIFY(d.state.running);
    QVERIFY(!d.state.standby_enabled && !d.state.start_enabled && !d.state.pattern_enabled);
    QVERIFY(!d.state.blinking);
}

} // namespace

Q_DECLARE_METATYPE(Packets)

class TestUiSessionRun : public PanelSuite
{
    Q_OBJECT

    void silenceUnit()
    {
        unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
    }

    // Inside a wait on a silent unit: lets the packets already written reach
    // the unit, then returns them.
    Packets packetsSoFar(int at_least)
    {
        unit().waitForPackets(quint64(at_least), std::chrono::seconds(5));
        return m_unit->settledPackets(30);
    }

private Q_SLOTS:
    void lineClick_data();
    void lineClick();
    void run_data();
    void run();
    void lineClickFlood_data();
    void lineClickFlood();
    void lineLabelDuringRunRunsStandby_data();
    void lineLabelDuringRunRunsStandby();
    void stopWhileIdle();
    void sessionCallLooksLikeAClick_data();
    void sessionCallLooksLikeAClick();
    void f1OpensManual_data();
    void f1OpensManual();
    void manualButton_data();
    void manualButton();
};

void TestUiSessionRun::lineClick_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("stopFlag");
    QTest::addColumn<Packets>("sent");
    QTest::addColumn<bool>("rowA");

    QTest::newRow("LINE B 3, stop flag 0: waits for STOP")
        << QStringLiteral("cmd_lin_b_3") << 0 << Packets {pk::input(1, 1), pk::input(2, 3)} << false;
    QTest::newRow("LINE A 2, stop flag 0: waits for STOP")
        << QStringLiteral("cmd_lin_a_2") << 0 << Packets {pk::input(1, 2), pk::input(2, 2)} << true;
    QTest::newRow("LINE A 3, stop flag 1: at once")
        << QStringLiteral("cmd_lin_a_3") << 1 << Packets {pk::input(1, 3), pk::input(2, 2)} << true;
    QTest::newRow("LINE B 1, stop flag 1: at once")
        << QStringLiteral("cmd_lin_b_1") << 1 << Packets {pk::input(1, 1), pk::input(2, 1)} << false;
    QTest::newRow("LINE B 2 again, stop flag 1: both sent, frame stays")
        << QStringLiteral("cmd_lin_b_2") << 1 << Packets {pk::input(1, 1), pk::input(2, 2)} << false;
}

// With the stop flag 0 a click on a silent unit stays unfinished: the LINE A
// packet is out, the frame has not moved, and only STOP lets it finish.
void TestUiSessionRun::lineClick()
{
    QFETCH(QString, button);
    QFETCH(int, stopFlag);
    QFETCH(Packets, sent);
    QFETCH(bool, rowA);
    loadPanel();
    silenceUnit();
    auto *clicked = m_form->findChild<QPushButton *>(button);
    QVERIFY(clicked);
    ui::Shape *frame = rowA ? m_form->Shape1 : m_form->Shape2;
    ui::Shape *other = rowA ? m_form->Shape2 : m_form->Shape1;
    const QPoint frame_before = in_window(frame);
    const QPoint other_before = in_window(other);

    Packets sent_while_waiting;
    QPoint frame_while_waiting;
    m_probe.arm([&] {
        sent_while_waiting = packetsSoFar(1);
        frame_while_waiting = in_window(frame);
        click(m_form->cmd_inf);
    });
    serial::stop_flag = std::int16_t(stopFlag);
    click(clicked);
    const int probeRuns = m_probe.runs(); // before any event is processed here

    if (stopFlag == 0) {
        QCOMPARE(probeRuns, 1);
        QCOMPARE(readable(sent_while_waiting), readable(sent.mid(0, 1)));
        QCOMPARE(frame_while_waiting, frame_before);
        QCOMPARE(serial::stop_flag, std::int16_t(1));
    } else {
        QCOMPARE(probeRuns, 0); // nothing was awaited
    }
    QCOMPARE(readable(m_unit->settledPackets()), readable(sent));
    QCOMPARE(in_window(frame).x(), in_window(clicked).x() - 3);
    QCOMPARE(in_window(frame).y(), frame_before.y());
    QCOMPARE(in_window(other), other_before);
    QTRY_VERIFY(m_form->Command1->hasFocus());
}

void TestUiSessionRun::run_data()
{
    QTest::addColumn<bool>("silent");
    QTest::newRow("unit answers") << false;
    QTest::newRow("silent unit, STOP") << true;
}

// A run of motion 8 from スタート: the panel locked while it runs, the closing
// steps after it, whether it ended by itself or by a click on STOP.
void TestUiSessionRun::run()
{
    QFETCH(bool, silent);
    loadPanel();
    if (silent)
        silenceUnit();
    DuringRun during;
    Packets sent_before_stop;
    m_probe.arm([&] {
        during = observe(*m_form);
        if (silent) {
            sent_before_stop = packetsSoFar(1);
            click(m_form->cmd_inf);
        }
    });

    click(m_form->cmd_start);
    const int probeRuns = m_probe.runs();

    QCOMPARE(probeRuns, 1);
    verify_during_run(during);
    if (silent)
        QCOMPARE(readable(sent_before_stop), readable(motion_8_packets().mid(0, 1)));
    verify_after_run(*m_form);
    QTRY_VERIFY(m_form->Command1->hasFocus());
    QCOMPARE(serial::stop_flag, std::int16_t(silent ? 1 : 0));
    // STOP skips the waits, not the packets.
    QCOMPARE(readable(m_unit->settledPackets()), readable(motion_8_packets()));
    if (!silent)
        QCOMPARE(unit().state().pattern, 28);
}

void TestUiSessionRun::lineClickFlood_data()
{
    QTest::addColumn<bool>("duringRun");
    QTest::newRow("during a run") << true;
    QTest::newRow("idle, stop flag 0 as a run leaves it") << false;
}

// Quick LINE clicks while a LINE click waits for a silent unit do not nest
// waits of their own (thousands of them overflowed the stack): the latest
// click of each row takes effect once the open wait ends.
void TestUiSessionRun::lineClickFlood()
{
    QFETCH(bool, duringRun);
    constexpr int kClicks = 3000;
    loadPanel();
    silenceUnit();
    const std::array<QPushButton *, 6> buttons {m_form->cmd_lin_a_2, m_form->cmd_lin_b_3, m_form->cmd_lin_a_3,
                                                m_form->cmd_lin_b_1, m_form->cmd_lin_A_1, m_form->cmd_lin_b_2};
    // The last click of each row: click k goes to buttons[k % 6].
    const int last_a = (kClicks - 1) % 6 % 2 == 0 ? (kClicks - 1) % 6 : (kClicks - 2) % 6;
    const int last_b = (kClicks - 1) % 6 % 2 == 1 ? (kClicks - 1) % 6 : (kClicks - 2) % 6;
    const std::array<int, 6> source {2, 3, 3, 1, 1, 2};

    // One timer a click: each fires in whichever event loop runs when it is
    // due, the innermost wait's included, as a window system's clicks do.
    std::vector<std::unique_ptr<QTimer>> clickers;
    const auto click_soon = [&](QWidget *widget) {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        timer->setInterval(0);
        connect(timer.get(), &QTimer::timeout, widget, [widget] { click(widget); });
        timer->start();
        clickers.push_back(std::move(timer));
    };
    int clicks = 0;
    for (QPushButton *button : buttons)
        connect(button, &QPushButton::clicked, this, [&clicks] { ++clicks; });
    int stops = 0;
    connect(m_form->cmd_inf, &QPushButton::clicked, this, [&stops] { ++stops; });
    for (int k = 0; k < kClicks; ++k)
        click_soon(buttons[size_t(k % 6)]);
    click_soon(m_form->cmd_inf);
    serial::stop_flag = 0;
    if (duringRun)
        click(m_form->cmd_start);
    else
        QTRY_COMPARE_WITH_TIMEOUT(stops, 1, 20000);

    QCOMPARE(clicks, kClicks);
    Packets expected;
    if (duringRun)
        expected << pk::pattern(28);
    expected << pk::input(1, 2) << pk::input(2, 2)                               // the first click, once answered
             << pk::input(1, source[size_t(last_a)]) << pk::input(2, 2)          // then LINE A's last
             << pk::input(1, source[size_t(last_a)]) << pk::input(2, source[size_t(last_b)]); // and LINE B's
    if (duringRun)
        expected += motion_8_packets().mid(1);
    QCOMPARE(readable(m_unit->settledPackets()), readable(expected));
    QCOMPARE(m_form->state().line_a_no, std::int16_t(source[size_t(last_a)]));
    QCOMPARE(m_form->state().line_b_no, std::int16_t(source[size_t(last_b)]));
    QCOMPARE(in_window(m_form->Shape1).x(), in_window(buttons[size_t(last_a)]).x() - 3);
    QCOMPARE(in_window(m_form->Shape2).x(), in_window(buttons[size_t(last_b)]).x() - 3);
    if (duringRun)
        verify_after_run(*m_form);
}

void TestUiSessionRun::lineLabelDuringRunRunsStandby_data()
{
    QTest::addColumn<int>("label");
    QTest::newRow("LINE Ａ") << 0;
    QTest::newRow("LINE Ｂ") << 17;
}

// The LINE labels stay usable during a run; their standby sets the stop flag,
// so the waiting run finishes at once and its closing steps follow.
void TestUiSessionRun::lineLabelDuringRunRunsStandby()
{
    QFETCH(int, label);
    loadPanel();
    silenceUnit();
    bool standby_next_after_standby = true;
    m_probe.arm([&] {
        packetsSoFar(1);
        click(m_form->Label1[size_t(label)]);
        standby_next_after_standby = m_form->state().standby_next;
    });

    click(m_form->cmd_start);

    QCOMPARE(m_probe.runs(), 1);
    QCOMPARE(standby_next_after_standby, false);
    // The run's closing packets went out after the standby: the unit is on
    // LINE B, so standby is the next step again.
    verify_after_run(*m_form);
    QCOMPARE(serial::stop_flag, std::int16_t(1));
    const Packets expected = Packets {pk::pattern(28)} + standby_packets(1, 2) + motion_8_packets().mid(1);
    QCOMPARE(readable(m_unit->settledPackets()), readable(expected));
}

void TestUiSessionRun::stopWhileIdle()
{
    loadPanel();
    serial::stop_flag = 0; // as a run that ended by itself leaves it
    const QStringList before = describe(*m_form);

    click(m_form->cmd_inf);

    QCOMPARE(describe(*m_form), before);
    QCOMPARE(serial::stop_flag, std::int16_t(1));
    QVERIFY(m_form->cmd_inf->hasFocus()); // a click on STOP leaves the focus there
    QCOMPARE(readable(m_unit->settledPackets()), QStringList());
}

void TestUiSessionRun::sessionCallLooksLikeAClick_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("スタンバイ") << QStringLiteral("standby");
    QTest::newRow("LINE A 3") << QStringLiteral("line a 3");
    QTest::newRow("LINE B 1") << QStringLiteral("line b 1");
    QTest::newRow("motion 13") << QStringLiteral("motion 13");
    QTest::newRow("rotation shape one step up") << QStringLiteral("scroll");
    QTest::newRow("スタート, a whole run") << QStringLiteral("start");
}

// What a remote does through the session leaves the window as the click
// does: frames, markers, enabled controls, captions, the focus, the packets.
void TestUiSessionRun::sessionCallLooksLikeAClick()
{
    QFETCH(QString, control);
    const auto act = [&](bool by_click) {
        session::Session &s = m_form->session();
        if (control == QLatin1String("standby"))
            by_click ? click(m_form->Command1) : void(s.standby());
        else if (control == QLatin1String("line a 3"))
            by_click ? click(m_form->cmd_lin_a_3) : void(s.chooseLine(session::Row::a, 3));
        else if (control == QLatin1String("line b 1"))
            by_click ? click(m_form->cmd_lin_b_1) : void(s.chooseLine(session::Row::b, 1));
        else if (control == QLatin1String("motion 13"))
            by_click ? click(m_form->Command2[13]) : void(s.chooseMotion(13));
        else if (control == QLatin1String("scroll"))
            by_click ? m_form->HScroll5->triggerAction(QAbstractSlider::SliderSingleStepAdd)
                     : void(s.setScroll(session::Scroll::rotation_shape, 11));
        else if (control == QLatin1String("start"))
            by_click ? click(m_form->cmd_start) : void(s.start());
    };
    // The blinking frames change with the clock, not with the click; each
    // round has a unit of its own on another pty.
    const auto seen = [this] {
        QStringList facts;
        for (const QString &fact : describe(*m_form)) {
            if (fact.startsWith(QLatin1String("blink_phase")) || fact.startsWith(QLatin1String("port ")))
                continue;
            const bool blinks = fact.startsWith(QLatin1String("Shape4 ")) || fact.startsWith(QLatin1String("Shape7 "))
                                || fact.startsWith(QLatin1String("Shape8 "));
            facts << (blinks ? fact.section(QLatin1String(" fill "), 0, 0) : fact);
        }
        const QWidget *focus = m_form->focusWidget();
        facts << QStringLiteral("focus %1").arg(focus ? focus->objectName() : QStringLiteral("none"));
        return facts;
    };

    QStringList after[2];
    QStringList packets[2];
    for (const bool by_click : {true, false}) {
        loadPanel();
        act(by_click);
        QTRY_VERIFY(m_form->focusWidget() == m_form->Command1 || m_form->focusWidget() == m_form->cmd_start);
        after[by_click] = seen();
        packets[by_click] = readable(m_unit->settledPackets());
        m_form->close();
        m_form.reset();
        m_unit.reset();
    }
    QCOMPARE(after[false], after[true]);
    QCOMPARE(packets[false], packets[true]);
}

void TestUiSessionRun::f1OpensManual_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("duringRun");
    QTest::addColumn<bool>("focusLinePanel"); // a click on the LINE panel first
    QTest::addColumn<bool>("opens");
    const Qt::KeyboardModifiers none;
    for (const bool run : {false, true}) {
        // During a run no button can hold the focus: the key goes to the window.
        const char *when = run ? "during a run" : "idle";
        QTest::addRow("F1, %s", when) << int(Qt::Key_F1) << none << run << false << true;
        QTest::addRow("Shift+F1, %s", when) << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ShiftModifier) << run
                                            << false << true;
        QTest::addRow("Ctrl+F1, %s", when) << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ControlModifier) << run
                                           << false << true;
        QTest::addRow("Alt+F1, %s", when) << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::AltModifier) << run
                                          << false << true;
        QTest::addRow("F2, %s", when) << int(Qt::Key_F2) << none << run << false << false;
    }
    QTest::newRow("F1, during a run, LINE panel focused") << int(Qt::Key_F1) << none << true << true << true;
    QTest::newRow("Ctrl+Shift+Alt+F1, idle, LINE panel focused")
        << int(Qt::Key_F1) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)
        << false << true << true;
}

// The window sees every key first and lets it go on: F1 opens the manual and
// still reaches the focused control.
void TestUiSessionRun::f1OpensManual()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, duringRun);
    QFETCH(bool, focusLinePanel);
    QFETCH(bool, opens);
    loadPanel();
    QVERIFY(!ui::form2());

    QWidget *target = nullptr;
    int presses = -1;
    bool opened = false;
    const auto press = [&] {
        if (focusLinePanel)
            click(m_form->Picture2); // it hands the focus on: to STOP! in a run
        target = QApplication::focusWidget() ? QApplication::focusWidget() : m_form.get();
        presses = press_key(target, key, modifiers);
        opened = ui::form2() && ui::form2()->isVisible();
    };
    if (duringRun) {
        silenceUnit();
        m_probe.arm([&] {
            press();
            click(m_form->cmd_inf);
        });
        click(m_form->cmd_start);
        QCOMPARE(m_probe.runs(), 1);
        verify_after_run(*m_form);
    } else {
        press();
    }

    QVERIFY(target);
    if (focusLinePanel)
        QCOMPARE(target, duringRun ? static_cast<QWidget *>(m_form->cmd_inf) : m_form->Command1);
    else if (!duringRun)
        QCOMPARE(target, static_cast<QWidget *>(m_form->Command1));
    QCOMPARE(presses, 1);
    QCOMPARE(opened, opens);
    QCOMPARE(ui::form2() != nullptr, opens);
}

void TestUiSessionRun::manualButton_data()
{
    QTest::addColumn<QString>("when");
    QTest::newRow("after start-up: standby is next") << QStringLiteral("start-up");
    QTest::newRow("after standby: start is next") << QStringLiteral("standby");
    QTest::newRow("during a run: STOP! is next") << QStringLiteral("run");
}

// 説明 hands the focus back to the button of the next step, then shows the
// manual; during a run that button is STOP!.
void TestUiSessionRun::manualButton()
{
    QFETCH(QString, when);
    loadPanel();
    QWidget *focus_after = nullptr;
    bool opened = false;
    const auto press = [&] {
        click(m_form->Command3);
        focus_after = m_form->focusWidget();
        opened = ui::form2() && ui::form2()->isVisible();
    };

    QWidget *expected = m_form->Command1;
    if (when == QLatin1String("standby")) {
        click(m_form->Command1);
        QTRY_VERIFY(m_form->cmd_start->hasFocus());
        expected = m_form->cmd_start;
        m_form->Command1->setFocus(); // somewhere else, so the move shows
    } else if (when == QLatin1String("start-up")) {
        m_form->cmd_inf->setFocus();
    }
    if (when != QLatin1String("run"))
        QTRY_VERIFY(m_form->focusWidget() != expected);

    if (when == QLatin1String("run")) {
        silenceUnit();
        m_probe.arm([&] {
            press();
            click(m_form->cmd_inf);
        });
        click(m_form->cmd_start);
        QCOMPARE(m_probe.runs(), 1);
        // STOP!, the one step there is in a run, has the focus back; the run
        // goes on to its end undisturbed.
        QCOMPARE(focus_after, static_cast<QWidget *>(m_form->cmd_inf));
        verify_after_run(*m_form);
    } else {
        press();
        QCOMPARE(focus_after, expected);
    }
    QVERIFY(opened);
}

QTEST_MAIN(TestUiSessionRun)
#include "test_ui_session_run.moc"
