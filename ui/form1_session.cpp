// The main window at work: start-up, the standby sequence, the window's fixed
// size and its closing, the LINE buttons, start and STOP, and the manual.
//
// Everything runs on the one user-interface thread. A motion's reply waits
// process window events, so STOP, the LINE panel, the manual and the blink
// timer run nested inside a run; disabling the start and standby buttons and
// the pattern panel is what keeps a second run or a change of parameters out.

#include "ui/form1.hpp"

#include "motion/dispatcher.hpp"
#include "platform/events.hpp"
#include "platform/screen.hpp"
#include "serial/command_text.hpp"
#include "serial/link.hpp"
#include "ui/colours.hpp"
#include "ui/geometry.hpp"
#include "ui/layout.hpp"
#include "ui/manual/form2.hpp"
#include "ui/widgets.hpp"
#include "unit/catalogue.hpp"
#include "unit/operations.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

namespace ui {
namespace {

constexpr int kEventRoundsBeforeStartUp = 100;
constexpr int kMarkerOffsetPixels = 3;

} // namespace

QSize Form1::designed_size()
{
    return twips_rect(0, 0, 8124, 6060).size();
}

// Qt raises no run-time errors here; the steps that can fail (no screen to
// centre on, a focus move to a disabled button) are each skipped on their own.
void Form1::Form_Load()
{
    layout::centre_on_screen(this);
    show();
    // Paint the window before the serial work begins.
    for (int i = 0; i < kEventRoundsBeforeStartUp; ++i)
        platform::process_pending_events();
    // A window manager tells the frame's size only once the window is shown.
    layout::centre_on_screen(this);

    line_a_no = 1;
    line_b_no = 2;
    loading_flag = 1;
    Command2_Click(8);
    saved_width = platform::pixels_to_twips_x(frameGeometry().width());
    saved_height = platform::pixels_to_twips_y(frameGeometry().height());
    Command1_Click();
    cmd_lin_A_1_Click();
    cmd_lin_b_2_Click();
    standby_next = 1;
    Command1->setFocus();
    Timer1->start();
    loading_flag = 0;
}

// The standby sequence: reopen the port, send the inputs and the unit's
// start-up packets without waiting for any reply, and make start the next step.
void Form1::Command1_Click()
{
    Command1->setEnabled(false);
    cmd_start->setEnabled(false);
    serial::drain_input();
    serial::close_port();
    standby_next = 0;
    serial::stop_flag = 1; // from here on no reply wait blocks
    serial::open_port();   // a port that cannot be opened loses the commands, nothing more

    // Switches, not a table of member-function pointers: g++ 12's bounds
    // sanitizer miscompiles indexing such a table (a false report, then a crash).
    switch (line_a_no) {
    case 1: cmd_lin_A_1_Click(); break;
    case 2: cmd_lin_a_2_Click(); break;
    case 3: cmd_lin_a_3_Click(); break;
    default: break;
    }
    switch (line_b_no) {
    case 1: cmd_lin_b_1_Click(); break;
    case 2: cmd_lin_b_2_Click(); break;
    case 3: cmd_lin_b_3_Click(); break;
    default: break;
    }
    put_line_marker_beside(Label1[0]);

    for (const auto text : unit::catalogue::standby_start_up)
        serial::send_hex(text);
    serial::drain_input();
    unit::select_pattern(0);
    unit::set_level(255);
    serial::read_reply(unit::catalogue::reply_bytes);
    unit::select_pattern(15);
    unit::set_modifier(0);
    unit::set_position(0, 0);
    serial::read_reply(unit::catalogue::reply_bytes);
    unit::select_pattern(0);
    serial::read_reply(unit::catalogue::reply_bytes);
    unit::set_mode_a(0);
    unit::set_mode_b(0);
    unit::send_code_40();

    cmd_start->setEnabled(true);
    Command1->setEnabled(true);
    if (loading_flag == 0)
        cmd_start->setFocus();
}

void Form1::Label1_Click(int /*index*/)
{
    Command1_Click();
}

// The window keeps the size it had when first shown. A size reported before
// that size was stored (while the window is first shown) goes back to the
// designed size; a minimised window is left alone.
void Form1::Form_Resize()
{
    if (isMinimized())
        return;
    QSize wanted = designed_size();
    if (saved_width > 0 && saved_height > 0) {
        const QSize frame = frameGeometry().size() - size();
        wanted = QSize(platform::twips_to_pixels_x(saved_width), platform::twips_to_pixels_y(saved_height)) - frame;
    }
    if (size() != wanted)
        resize(wanted);
}

// Closing sends nothing to the unit. A wait that is still on the stack (a run,
// or a LINE click on a silent unit) ends, and the program with it once the
// stack has unwound.
void Form1::Form_Unload()
{
    serial::close_port();
    serial::stop_flag = 1;
    close_form2();
    Q_EMIT unloaded();
}

void Form1::cmd_lin_A_1_Click() { choose_input(InputRow::a, 1); }
void Form1::cmd_lin_a_2_Click() { choose_input(InputRow::a, 2); }
void Form1::cmd_lin_a_3_Click() { choose_input(InputRow::a, 3); }
void Form1::cmd_lin_b_1_Click() { choose_input(InputRow::b, 1); }
void Form1::cmd_lin_b_2_Click() { choose_input(InputRow::b, 2); }
void Form1::cmd_lin_b_3_Click() { choose_input(InputRow::b, 3); }

// Records the choice, sends both lines (LINE A first, whichever row was
// clicked), then moves the row's frame to the button. With the stop flag 0 the
// two reply waits block until the unit answers, so the frame moves only then.
void Form1::choose_input(InputRow row, std::int16_t n)
{
    (row == InputRow::a ? line_a_no : line_b_no) = n;
    unit::set_line_a(line_a_no);
    unit::set_line_b(line_b_no);
    Shape *frame = row == InputRow::a ? Shape1 : Shape2;
    move_twips(frame, twips_left(line_button(row, n)) - kMarkerOffsetPixels * platform::twips_per_pixel_x(),
               twips_top(frame));
    if (loading_flag == 0)
        focus_next();
}

QPushButton *Form1::line_button(InputRow row, int n) const
{
    const std::array<QPushButton *, 3> buttons = row == InputRow::a
                                                     ? std::array {cmd_lin_A_1, cmd_lin_a_2, cmd_lin_a_3}
                                                     : std::array {cmd_lin_b_1, cmd_lin_b_2, cmd_lin_b_3};
    return buttons[size_t(n - 1)];
}

// The red marker shows which line is on the output: LINE A after standby,
// LINE B after a run.
void Form1::put_line_marker_beside(const QWidget *label)
{
    move_twips(Shape11, twips_left(Shape11), twips_top(label) - kMarkerOffsetPixels * platform::twips_per_pixel_x());
}

motion::ScrollValues Form1::scroll_values() const
{
    motion::ScrollValues values;
    values.random_size = std::int16_t(HScroll1->value());
    values.system_duration = std::int16_t(HScroll2->value());
    values.random_hold = std::int16_t(HScroll3->value());
    values.rotation_size = std::int16_t(HScroll4->value());
    values.rotation_shape = std::int16_t(HScroll5->value());
    return values;
}

void Form1::cmd_start_Click()
{
    Shape7->setFillColour(colour::yellow);
    Timer1->stop(); // the frames keep the colours they have now
    cmd_start->setEnabled(false);
    Picture1->setEnabled(false);
    Command1->setEnabled(false);
    standby_next = 1;
    serial::stop_flag = 0;
    serial::drain_input();

    motion::wipe_motion(motion_no, scroll_values());

    serial::wait_drain(); // let the unit settle; the window does not respond meanwhile
    Shape7->setFillColour(colour::light_grey);
    put_line_marker_beside(Label1[17]);
    // The unit is on LINE B whatever happened meanwhile: a standby started from
    // a LINE label inside the run was followed by the run's closing packets.
    standby_next = 1;
    Command1->setEnabled(true);
    Timer1->start();
    Command1->setFocus();
    cmd_start->setEnabled(true);
    Picture1->setEnabled(true);
}

// STOP only raises the flag: every reply wait returns at once from then on,
// and the running motion sends its closing packets without pauses.
void Form1::cmd_inf_Click()
{
    serial::stop_flag = 1;
}

void Form1::Command3_Click()
{
    focus_next();
    show_form2();
}

void Form1::Form_KeyDown(int key_code, Qt::KeyboardModifiers /*shift*/)
{
    if (key_code == Qt::Key_F1)
        show_form2();
}

void Form1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form1::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

// Key preview: the window sees every key pressed while it is active before
// the focused control does, and lets it go on to that control.
bool Form1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        // A key travels up from the focused control; take it once, on its first stop.
        const bool first_stop = focus ? widget == focus : widget == this;
        if (widget && widget->window() == this && first_stop) {
            const auto *key = static_cast<QKeyEvent *>(event);
            Form_KeyDown(key->key(), key->modifiers());
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
