/*
 * Drives the panel through a motion run with no operator present and judges what the run leaves
 * behind. run_motion clicks start, and while that click is still being handled its timers watch
 * the unit's packet count and click STOP once the line has stayed quiet too long. panel_state
 * gathers the visible controls and the form's own state, so that two runs can be compared with ==
 * and printed by describe, while end_of_run_mismatch holds a single run against fixed
 * expectations. The CPU figures divide process time by wall time, which tells a sleeping wait from
 * a spinning one.
 */
#include "tests/reliability/panel_run.hpp"

#include "serial/command_text.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/stop_watchdog.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <tuple>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

namespace reliability {

double cpu_seconds()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Whole seconds and microseconds become one number: 2 s and 500000 µs give 2.5.
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double idle_cpu_share(int ms)
{
    QEventLoop loop;
    QTimer end;
    end.setSingleShot(true);
    QObject::connect(&end, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer wall;
    const double cpu0 = cpu_seconds();
    wall.start();
    end.start(ms);
    loop.exec();
    // Divides by the time measured, not by `ms`, because the timer may fire late: 0.01 s of CPU
    // over 0.5 s gives 0.02. Several busy threads can push the share above 1.
    return (cpu_seconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
}

PanelState panel_state(const ui::Form1 &form)
{
    PanelState s;
    s.start_frame = form.Shape7->fillColour();
    s.line_marker = form.Shape11->geometry();
    s.line_a_frame = form.Shape1->geometry();
    s.line_b_frame = form.Shape2->geometry();
    s.standby_enabled = form.Command1->isEnabled();
    s.start_enabled = form.cmd_start->isEnabled();
    s.pattern_panel_enabled = form.Picture1->isEnabled();
    s.blinking = form.Timer1->isActive();
    // Null when no widget of the application has the focus; "(none)" then stands in for the name,
    // so two such states still compare equal.
    const QWidget *focus = QApplication::focusWidget();
    s.focus = focus ? focus->objectName() : QStringLiteral("(none)");
    s.state = form.state();
    return s;
}

// A faulty run may leave the port lost, and so the output unknown and start
// disabled, where a normal one leaves it open, the unit on LINE B and start
// enabled: start is compared as following the port. The blink phase goes
// with the clock.
bool PanelState::operator==(const PanelState &o) const
{
    const auto run_facts = [](const ui::Form1::State &t) {
        // True for an open port with start enabled and for a lost port with start disabled, so
        // those two runs match. This only compares two states; end_of_run_mismatch checks the rule
        // itself.
        const bool start_follows_port = t.start_enabled == (t.port_state == session::PortState::open);
        return std::tuple(t.line_a_no, t.line_b_no, t.motion_no, t.standby_next, t.running, t.standby_enabled,
                          start_follows_port, t.pattern_enabled, t.scroll.random_size, t.scroll.system_duration,
                          t.scroll.random_hold, t.scroll.rotation_size, t.scroll.rotation_shape, t.loading, t.blinking,
                          t.saved_width, t.saved_height);
    };
    // The same relation for the cmd_start button as the panel shows it, beside the flag in the
    // form's state that run_facts covers.
    const auto follows_port = [](const PanelState &s) {
        return s.start_enabled == (s.state.port_state == session::PortState::open);
    };
    return start_frame == o.start_frame && line_marker == o.line_marker && line_a_frame == o.line_a_frame
           && line_b_frame == o.line_b_frame && standby_enabled == o.standby_enabled && follows_port(*this) == follows_port(o)
           && pattern_panel_enabled == o.pattern_panel_enabled && blinking == o.blinking && focus == o.focus
           && run_facts(state) == run_facts(o.state);
}

QString describe(const PanelState &s)
{
    const auto rect = [](const QRect &r) { return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    const ui::Form1::State &t = s.state;
    // Each single arg() fills the lowest-numbered placeholder left, so the calls must keep the
    // order of the numbers. The output is printed here although operator== ignores it.
    return QStringLiteral("Shape7 %1, Shape11 %2, Shape1 %3, Shape2 %4, Command1 %5, cmd_start %6, Picture1 %7, "
                          "Timer1 %8, focus %9, standby_next %10, LINE %11/%12, motion %13, running %14, "
                          "enabled %15/%16/%17, output %18, blinking %19, scroll %20 %21 %22 %23 %24")
        .arg(s.start_frame.name(), rect(s.line_marker), rect(s.line_a_frame), rect(s.line_b_frame))
        .arg(s.standby_enabled)
        .arg(s.start_enabled)
        .arg(s.pattern_panel_enabled)
        .arg(s.blinking)
        .arg(s.focus)
        .arg(t.standby_next)
        .arg(t.line_a_no)
        .arg(t.line_b_no)
        .arg(t.motion_no)
        .arg(t.running)
        .arg(t.standby_enabled)
        .arg(t.start_enabled)
        .arg(t.pattern_enabled)
        .arg(int(t.output))
        .arg(t.blinking)
        .arg(t.scroll.random_size)
        .arg(t.scroll.system_duration)
        .arg(t.scroll.random_hold)
        .arg(t.scroll.rotation_size)
        .arg(t.scroll.rotation_shape);
}

QString end_of_run_mismatch(const ui::Form1 &form)
{
    QStringList wrong;
    if (form.Shape7->fillColour() != QColor(192, 192, 192))
        wrong << QStringLiteral("Shape7 is %1, not grey").arg(form.Shape7->fillColour().name());
    // Beside "LINE Ｂ": 3 pixels above the label's top.
    if (form.Shape11->y() != form.Label1[17]->y() - 3)
        wrong << QStringLiteral("Shape11 at y %1, LINE B label at %2").arg(form.Shape11->y()).arg(form.Label1[17]->y());
    if (form.Shape12->fillColour() != QColor(192, 192, 192))
        wrong << QStringLiteral("Shape12 (behind STOP!) is %1, not grey").arg(form.Shape12->fillColour().name());
    if (!form.Command1->isEnabled() || !form.Picture1->isEnabled())
        wrong << QStringLiteral("a control is still disabled");
    // Start only where a run can go: on a port that is open.
    const bool port_open = form.state().port_state == session::PortState::open;
    // Catches both directions: start disabled on an open port, and start enabled on one that is
    // not open.
    if (form.cmd_start->isEnabled() != port_open)
        wrong << (port_open ? QStringLiteral("start is disabled on an open port")
                            : QStringLiteral("start is enabled on a port that is not open"));
    if (!form.Timer1->isActive())
        wrong << QStringLiteral("Timer1 does not run");
    if (QApplication::focusWidget() != form.Command1)
        wrong << QStringLiteral("the focus is not on Command1");
    if (!form.state().standby_next)
        wrong << QStringLiteral("start, not standby, is the next step");
    // Every finding is gathered before returning; with none, the join gives the empty string that
    // means all is well.
    return wrong.join(QStringLiteral("; "));
}

RunReport run_motion(ui::Form1 &form, const sim::VirtualUnit *unit, const RunOptions &options)
{
    RunReport report;
    QTimer poll;
    QTimer cpu_window;
    // Ends a run that nothing else ends, and fails the test, naming the packet it was stuck on.
    test_support::StopWatchdog watchdog(std::chrono::milliseconds(options.watchdog_ms), [unit] {
        if (!unit)
            return QStringLiteral("nothing answers");
        const auto sent = test_support::split_packets(unit->received());
        return sent.isEmpty() ? QStringLiteral("nothing sent yet")
                              : QStringLiteral("after packet %1, %2").arg(sent.size()).arg(test_support::spaced_hex(sent.last()));
    });
    cpu_window.setSingleShot(true);

    // With no unit the count stays 0 and the line always counts as idle, so the quiet time runs
    // from the start and STOP follows after stuck_ms.
    const auto packet_count = [unit] { return unit ? unit->packetCount() : 0; };
    // Nothing on its way in or out, and no answer still to come.
    const auto line_idle = [unit] { return !unit || unit->waitForQuiet(std::chrono::milliseconds(0), std::chrono::milliseconds(0)); };
    quint64 last_packets = packet_count();
    QElapsedTimer since_traffic;
    QElapsedTimer wall;
    double cpu0 = 0;

    const auto press_stop = [&] {
        // Polling ends before the click, so no later tick can press a second time. The packet
        // count is also taken first, which keeps anything sent because of STOP out of it.
        poll.stop();
        report.pressed_stop = true;
        report.packets_at_stop = packet_count();
        test_support::click(options.stop_with ? options.stop_with : form.cmd_inf);
    };
    QObject::connect(&poll, &QTimer::timeout, &form, [&] {
        ++report.ticks;
        const quint64 packets = packet_count();
        if (options.fault_from > 0 && packets >= options.fault_from) {
            // The increment sits in the condition so that ticks are counted even without a
            // callback; only the tick that makes it 1 calls at_fault.
            if (++report.ticks_in_fault == 1 && options.at_fault)
                options.at_fault();
        }
        // Either a new packet or a line still busy restarts the quiet time, so a slow answer is
        // not taken for a stuck run.
        if (packets != last_packets || !line_idle()) {
            last_packets = packets;
            since_traffic.restart();
        }
        // Tested before the quiet time, so a stop asked for by fault ticks wins over the CPU
        // measurement when both are due.
        if (options.stop_after_fault_ticks > 0 && report.ticks_in_fault >= options.stop_after_fault_ticks) {
            press_stop();
        } else if (since_traffic.elapsed() >= options.stuck_ms) {
            if (options.measure_cpu_ms > 0) {
                // Nothing of ours wakes the process now: only a spin would use the CPU.
                poll.stop();
                cpu0 = cpu_seconds();
                wall.start();
                cpu_window.start(options.measure_cpu_ms);
            } else {
                press_stop();
            }
        }
    });
    QObject::connect(&cpu_window, &QTimer::timeout, &form, [&] {
        // The share is taken before STOP is pressed, so the work of stopping does not count. It
        // stays -1 if the run ends before this window does.
        report.stuck_cpu_share = (cpu_seconds() - cpu0) / (double(wall.nsecsElapsed()) / 1e9);
        press_stop();
    });

    // The quiet clock and the poll must be running before the click, which returns only when the
    // run is over; the ticks arrive while it is being handled.
    since_traffic.start();
    poll.start(10);
    watchdog.arm();
    test_support::click(form.cmd_start);
    // A run that ended by itself leaves the poll or the CPU window active; stopping both keeps
    // them from pressing STOP afterwards.
    poll.stop();
    cpu_window.stop();
    report.watchdog_fired = !watchdog.disarm();
    return report;
}

QList<QByteArray> packets_in(const QByteArray &bytes)
{
    QList<QByteArray> packets;
    QByteArray packet;
    for (const char byte : bytes) {
        packet += byte;
        // The terminator stays with its packet: 81 01 FF 90 gives 81 01 FF and, from the check
        // after the loop, the unfinished 90. Empty input gives an empty list.
        if (byte == '\xff') {
            packets << packet;
            packet.clear();
        }
    }
    if (!packet.isEmpty())
        packets << packet;
    return packets;
}

} // namespace reliability
