// The main window for assistive technology: every control named and
// described in the panel's language (tooltips with the same words), the
// chosen motion and inputs as the checked button of their group, and the
// controls nobody can reach (Command2(0), the dark rims) left out.

#include "ui/form1.hpp"

#include "motion/catalogue.hpp"
#include "ui/accessibility.hpp"
#include "ui/control_texts.hpp"
#include "ui/layout.hpp"
#include "ui/widgets.hpp"

#include <QEvent>
#include <QPushButton>

namespace ui {

void Form1::setUpAccessibility()
{
    setObjectName(QStringLiteral("Form1"));
    accessibility::hide(Command2[0]); // wholly behind the pattern panel
    // The dark rims: one behind the LINE panel, one around the standby/start panel.
    accessibility::hide(findChild<QWidget *>(QStringLiteral("Picture3")));
    accessibility::see_through(findChild<QWidget *>(QStringLiteral("Picture4")));
    for (size_t n = 1; n < Command2.size(); ++n)
        accessibility::make_choice(Command2[n]);
    for (QPushButton *button : {cmd_lin_A_1, cmd_lin_a_2, cmd_lin_a_3, cmd_lin_b_1, cmd_lin_b_2, cmd_lin_b_3})
        accessibility::make_choice(button);

    // The keys of ui/keys.hpp, as assistive technology names them.
    accessibility::set_key(cmd_inf, QStringLiteral("Esc"));
    accessibility::set_key(Command3, QStringLiteral("F1"));
    QPushButton *const line_a[] = {cmd_lin_A_1, cmd_lin_a_2, cmd_lin_a_3};
    QPushButton *const line_b[] = {cmd_lin_b_1, cmd_lin_b_2, cmd_lin_b_3};
    for (int n = 1; n <= 3; ++n) {
        accessibility::set_key(line_a[n - 1], QString::number(n));
        accessibility::set_key(line_b[n - 1], QStringLiteral("Shift+%1").arg(n));
    }

    connect(m_session, &session::Session::motionChosen, this, &Form1::showChosenMotion);
    connect(m_session, &session::Session::inputSent, this, &Form1::showChosenLine);
    const session::State &now = m_session->state();
    showChosenMotion(now.motion_no);
    showChosenLine(session::Row::a, now.line_a_no);
    showChosenLine(session::Row::b, now.line_b_no);
}

void Form1::describeControls()
{
    describe_listed_controls(this, form1_words(), kForm1Context);
    for (int n = 1; n < int(Command2.size()); ++n)
        accessibility::describe(Command2[size_t(n)], motion::motion_name(n), motion_description(n));
    for (Picture *picture : Image2) {
        const int motion = picture->tag().toInt();
        accessibility::describe(picture, motion::motion_name(motion), motion_picture_description(motion));
    }
}

// Another language installed: every caption and every word again. Label3
// shows the scroll value, not its row's caption.
void Form1::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    layout::translate_captions(this);
    HScroll5_Change();
    describeControls();
    showRehearsal(m_session->state().rehearsal);
}

void Form1::showChosenMotion(int n)
{
    for (size_t i = 1; i < Command2.size(); ++i)
        accessibility::set_chosen(Command2[i], int(i) == n);
}

void Form1::showChosenLine(session::Row row, int n)
{
    for (int i = 1; i <= 3; ++i)
        accessibility::set_chosen(lineButton(row, i), i == n);
}

} // namespace ui
