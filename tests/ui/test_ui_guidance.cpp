// Where the panel points the operator, through the real panel: on a port
// that did not open nothing can be started (スタート disabled, its frame
// never lit, standby the next step, the API refusing as the button does);
// a port lost while idle takes start away; during a run STOP! holds the
// focus and the lit frame, and Enter, Space or Esc on it end the run as a
// click does.

#include "remote/controls.hpp"
#include "remote/http_remote.hpp"
#include "serial/command_text.hpp"
#include "tests/remote/remote_client.hpp"
#include "tests/remote/served_session.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/colours.hpp"
#include "ui/form1.hpp"
#include "ui/manual/form2.hpp"
#include "ui/port_notice.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace test_support;
namespace pk = test_support::packet;

namespace {

// The colours each frame showed after each blink tick, over `ticks` ticks.
struct Blinks {
    QSet<QString> start_frame, standby_frame;
};

Blinks watch_blinks(ui::Form1 &form, int ticks)
{
    Blinks seen;
    int left = ticks;
    // Connected after the window's own handler: it sees each tick's colours.
    const QMetaObject::Connection tick = QObject::connect(form.Timer1, &QTimer::timeout, &form, [&] {
        seen.start_frame.insert(form.Shape7->fillColour().name());
        seen.standby_frame.insert(form.Shape8->fillColour().name());
        --left;
    });
    if (!QTest::qWaitFor([&] { return left <= 0; }, ticks * 500 + 3000))
        qWarning("the blink timer did not tick %d times", ticks);
    QObject::disconnect(tick);
    return seen;
}

const QString kGrey = ui::colour::light_grey.name();

} // namespace

class TestUiGuidance : public PanelSuite
{
    Q_OBJECT

private Q_SLOTS:
    void missingPortLeavesStartDisabledAndUnlit();
    void portLostWhileIdleTakesStartAway();
    void stopHoldsTheFocusDuringARun_data();
    void stopHoldsTheFocusDuringARun();
};

void TestUiGuidance::missingPortLeavesStartDisabledAndUnlit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("ttyUSB9"));
    m_form = load_panel(missing);
    test_remote::ServedSession server(m_form->session());
    QVERIFY2(server.problem().isEmpty(), qPrintable(server.problem()));

    // Standby again (the button, as the operator presses it): the same.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(!m_form->cmd_start->isEnabled());
        QVERIFY(m_form->Command1->isEnabled());
        QVERIFY(m_form->state().standby_next);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->Command1));
        // The notice that says why stays up beside the panel.
        QVERIFY(m_form->portNotice().window() && m_form->portNotice().window()->isVisible());

        // Over a few ticks the start frame never lights; standby's blinks.
        const Blinks seen = watch_blinks(*m_form, 3);
        QCOMPARE(seen.start_frame, QSet<QString> {kGrey});
        QCOMPARE(seen.standby_frame,
                 (QSet<QString> {ui::colour::yellow.name(), ui::colour::red.name()}));

        // Neither a click, nor Enter on it, nor the API starts anything.
        click(m_form->cmd_start);
        QTest::keyClick(m_form->cmd_start, Qt::Key_Return);
        const test_remote::HttpAnswer answer = test_remote::http(server.port(), "POST", "/api/start");
        QCOMPARE(answer.status, 409);
        QVERIFY2(answer.body.contains(missing.toUtf8()), answer.body.constData());
        QTest::qWait(50); // a start queued by mistake would run now
        QVERIFY(!m_form->state().running);
        QCOMPARE(serial::stop_flag, std::int16_t(1));
        click(m_form->Command1);
    }

    // The unit is there now: standby opens it and start is the next step.
    m_unit = std::make_unique<UnitOnPty>(sim::Timing::Instant, missing);
    click(m_form->Command1);
    QCOMPARE(m_form->state().port_state, session::PortState::open);
    QVERIFY(m_form->cmd_start->isEnabled());
    QVERIFY(!m_form->state().standby_next);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->cmd_start));
    QVERIFY(watch_blinks(*m_form, 2).start_frame.contains(ui::colour::yellow.name()));
    QCOMPARE(test_remote::http(server.port(), "POST", "/api/start").status, 202);
    QTRY_VERIFY(!m_form->state().running && m_form->state().standby_next);
    QVERIFY(m_unit->settledPackets().contains(pk::transition(1))); // motion 8 ran
}

void TestUiGuidance::portLostWhileIdleTakesStartAway()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    m_unit = std::make_unique<UnitOnPty>(sim::Timing::Instant, dir.filePath(QStringLiteral("xv")));
    m_form = load_panel(m_unit->port());
    click(m_form->Command1);
    QVERIFY(m_form->cmd_start->isEnabled());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->cmd_start));

    m_unit->unit().hangUp(); // as when the adapter is pulled
    QTRY_COMPARE(m_form->state().port_state, session::PortState::lost);
    QVERIFY(!m_form->cmd_start->isEnabled());
    QVERIFY(m_form->state().standby_next);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(m_form->Command1));
    QCOMPARE(watch_blinks(*m_form, 2).start_frame, QSet<QString> {kGrey});

    QVERIFY2(m_unit->unit().reconnect(), qPrintable(m_unit->unit().errorString()));
    click(m_form->Command1);
    QCOMPARE(m_form->state().port_state, session::PortState::open);
    QVERIFY(m_form->cmd_start->isEnabled());
}

void TestUiGuidance::stopHoldsTheFocusDuringARun_data()
{
    QTest::addColumn<int>("key"); // 0: a click on STOP!
    QTest::newRow("click") << 0;
    QTest::newRow("Enter on the focus") << int(Qt::Key_Return);
    QTest::newRow("Space on the focus") << int(Qt::Key_Space);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

// Motion 8 on a unit that falls silent: its run waits until STOP.
void TestUiGuidance::stopHoldsTheFocusDuringARun()
{
    QFETCH(int, key);
    loadPanel();
    unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});

    QWidget *focus_at_first = nullptr, *focus_after_clicks = nullptr;
    QString stop_frame, start_frame, standby_frame;
    m_probe.arm([&] {
        focus_at_first = QApplication::focusWidget();
        stop_frame = m_form->Shape12->fillColour().name();
        start_frame = m_form->Shape7->fillColour().name();
        standby_frame = m_form->Shape8->fillColour().name();
        // Clicks elsewhere hand the focus back to STOP!, not to a disabled button.
        click(m_form->Picture2);
        click(m_form->Command3);
        focus_after_clicks = m_form->focusWidget();
        ui::close_form2();
        if (key == 0)
            click(m_form->cmd_inf);
        else
            QTest::keyClick(m_form->focusWidget(), Qt::Key(key));
    });
    click(m_form->cmd_start);
    QCOMPARE(m_probe.runs(), 1);
    QVERIFY(!m_watchdog.fired());

    QCOMPARE(focus_at_first, static_cast<QWidget *>(m_form->cmd_inf));
    QCOMPARE(focus_after_clicks, static_cast<QWidget *>(m_form->cmd_inf));
    QCOMPARE(stop_frame, ui::colour::yellow.name());
    QCOMPARE(start_frame, kGrey);
    QCOMPARE(standby_frame, kGrey);
    // Ended as STOP ends it: every packet out, none waited for.
    QCOMPARE(readable(m_unit->settledPackets()),
             readable({pk::pattern(28), pk::modifier(0), pk::level(255), pk::transition(1)}));
    // After the run: standby is next, STOP!'s frame is grey again.
    QTRY_COMPARE(m_form->focusWidget(), static_cast<QWidget *>(m_form->Command1));
    QCOMPARE(m_form->Shape12->fillColour().name(), kGrey);
}

QTEST_MAIN(TestUiGuidance)
#include "test_ui_guidance.moc"
