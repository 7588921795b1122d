// The main window's handlers, one for each control event: start-up, the
// standby sequence, the window's fixed size and its closing, the LINE
// buttons, start and STOP, the manual, the motion buttons and pictures, the
// pattern scroll bar's display, the focus handlers and the blink timer. The
// session does the work; the window shows it.
//
// Everything runs on the one user-interface thread. A motion's reply waits
// process window events, so STOP, the LINE panel, the manual and the blink
// timer run nested inside a run; disabling the start and standby buttons and
// the pattern panel is what keeps a second run or a change of parameters out.

#include "ui/form1.hpp"

#include "platform/events.hpp"
#include "platform/screen.hpp"
#include "ui/colours.hpp"
#include "ui/geometry.hpp"
#include "ui/layout.hpp"
#include "ui/manual/form2.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace ui {
namespace {

constexpr int kEventRoundsBeforeStartUp = 100;
constexpr int kMarkerOffsetPixels = 3;
constexpr int kClientWidthTwips = 8124;
constexpr int kClientHeightTwips = 6060;

} // namespace

QSize Form1::designedSize()
{
    return twips_rect(0, 0, kClientWidthTwips, kClientHeightTwips).size();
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
    // A window manager may have framed it by now.
    layout::centre_on_screen(this);

    // The size to keep is the designed client area: measured now, the frame
    // might not be there yet.
    m_saved_width = kClientWidthTwips;
    m_saved_height = kClientHeightTwips;
    m_session->startUp();
}

// The standby sequence: the session reopens the port and sends the inputs and
// the unit's start-up packets; the window follows its signals.
void Form1::Command1_Click()
{
    m_session->standby();
}

// Every caption label runs the standby sequence; the LINE labels stay usable
// during a run, where the standby button is not.
void Form1::Label1_Click(int /*index*/)
{
    m_session->runStandby();
}

// The client area keeps its saved size. A size reported before that size was
// stored (while the window is first shown) goes back to the designed size; a
// minimised window is left alone.
void Form1::Form_Resize()
{
    if (isMinimized())
        return;
    const QSize wanted = m_saved_width > 0 && m_saved_height > 0
                             ? twips_rect(0, 0, m_saved_width, m_saved_height).size()
                             : designedSize();
    if (size() != wanted)
        resize(wanted);
}

// Closing sends nothing to the unit. A wait that is still on the stack (a run,
// or a LINE click on a silent unit) ends, and the program with it once the
// stack has unwound.
void Form1::Form_Unload()
{
    m_session->shutDown();
    close_form2();
    Q_EMIT unloaded();
}

void Form1::cmd_lin_A_1_Click() { chooseInput(session::Row::a, 1); }
void Form1::cmd_lin_a_2_Click() { chooseInput(session::Row::a, 2); }
void Form1::cmd_lin_a_3_Click() { chooseInput(session::Row::a, 3); }
void Form1::cmd_lin_b_1_Click() { chooseInput(session::Row::b, 1); }
void Form1::cmd_lin_b_2_Click() { chooseInput(session::Row::b, 2); }
void Form1::cmd_lin_b_3_Click() { chooseInput(session::Row::b, 3); }

// Both lines are sent; the row's frame moves once the unit has answered.
void Form1::chooseInput(session::Row row, int n)
{
    m_session->chooseLine(row, n);
}

QPushButton *Form1::lineButton(session::Row row, int n) const
{
    const std::array<QPushButton *, 3> buttons = row == session::Row::a
                                                     ? std::array {cmd_lin_A_1, cmd_lin_a_2, cmd_lin_a_3}
                                                     : std::array {cmd_lin_b_1, cmd_lin_b_2, cmd_lin_b_3};
    return buttons[size_t(n - 1)];
}

void Form1::moveLineFrame(session::Row row, int n)
{
    Shape *frame = row == session::Row::a ? Shape1 : Shape2;
    move_twips(frame, twips_left(lineButton(row, n)) - kMarkerOffsetPixels * platform::twips_per_pixel_x(),
               twips_top(frame));
}

// The red marker shows which line is on the output: LINE A after standby,
// LINE B after a run.
void Form1::putLineMarkerBeside(const QWidget *label)
{
    move_twips(Shape11, twips_left(Shape11), twips_top(label) - kMarkerOffsetPixels * platform::twips_per_pixel_x());
}

// Returns once the run is over; the window follows the session meanwhile.
void Form1::cmd_start_Click()
{
    m_session->start();
}

// STOP only raises the flag: every reply wait returns at once from then on,
// and the running motion sends its closing packets without pauses.
void Form1::cmd_inf_Click()
{
    m_session->stop();
}

void Form1::Command3_Click()
{
    focus_next();
    show_form2(this);
}

void Form1::Form_KeyDown(int key_code, Qt::KeyboardModifiers /*shift*/)
{
    if (key_code == Qt::Key_F1)
        show_form2(this);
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
            if (pressKeyStep(*key))
                return true; // the panel's key: the focused button never sees it
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::Command2_Click(int index)
{
    if (index < 0 || index >= int(Command2.size()))
        return;
    m_session->chooseMotion(index);
}

void Form1::Image2_Click(int index)
{
    if (index < 0 || index >= int(Image2.size()))
        return;
    Command2_Click(Image2[size_t(index)]->tag().toInt());
}

void Form1::HScroll5_Change()
{
    Label3->setText(QString::number(HScroll5->value()));
}

// While the thumb is dragged its position is the value the operator sees.
void Form1::HScroll5_Scroll()
{
    Label3->setText(QString::number(HScroll5->sliderPosition()));
}

// A disabled button does not take the focus; the move is then skipped.
void Form1::focus_next()
{
    const session::State &now = m_session->state();
    // During a run the next step is STOP!, which is never disabled.
    QPushButton *next = now.running ? cmd_inf : now.standby_next ? Command1 : cmd_start;
    next->setFocus();
}

void Form1::HScroll1_GotFocus() { focus_next(); }
void Form1::HScroll2_GotFocus() { focus_next(); }
void Form1::HScroll3_GotFocus() { focus_next(); }
void Form1::HScroll4_GotFocus() { focus_next(); }
void Form1::HScroll5_GotFocus() { focus_next(); }
void Form1::Picture1_GotFocus() { focus_next(); }
void Form1::Picture2_GotFocus() { focus_next(); }
void Form1::Picture5_GotFocus() { focus_next(); }

// The marker and the frame of the next step show opposite colours; the frame
// of the other main button is grey.
void Form1::Timer1_Timer()
{
    if (m_blink_phase == 1) {
        m_blink_phase = 0;
        Shape4->setFillColour(colour::yellow);
    } else {
        m_blink_phase = 1;
        Shape4->setFillColour(colour::red);
    }
    const bool standby_next = m_session->state().standby_next;
    const QColor &next_step = m_blink_phase == 0 ? colour::red : colour::yellow;
    if (standby_next)
        Shape8->setFillColour(next_step);
    if (!standby_next)
        Shape7->setFillColour(next_step);
    if (!standby_next)
        Shape8->setFillColour(colour::light_grey);
    else
        Shape7->setFillColour(colour::light_grey);
}

} // namespace ui
