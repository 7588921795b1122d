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

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

namespace ui {
namespace {

constexpr char kStartNeedsPort[] = QT_TRANSLATE_NOOP(
    "ui::Form1", "ポートが開いていないので押せません。お知らせの窓の通りに直して、スタンバイを押して下さい。");

} // namespace

void Form1::setUpAccessibility()
{
    setObjectName(QStringLiteral("Form1"));
    accessibility::hide(Command2[0]); // wholly behind the pattern panel
    // The dark rims: one behind the LINE panel, one around the standby/start panel.
    accessibility::hide(findChild<QWidget *>(QStringLiteral("Picture3")));
    accessibility::see_through(findChild<QWidget *>(QStringLiteral("Picture4")));
    // A motion's picture says what the button below it says: a screen reader
    // meets each motion once, as its button. The pictures keep their tooltips.
    for (Picture *picture : Image2)
        accessibility::hide(picture);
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
    connect(m_session, &session::Session::scrollChanged, this, &Form1::describeScroll);
    connect(m_session, &session::Session::changed, this, &Form1::describeStart);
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
    for (const motion::ScrollParameter &parameter : motion::kScrollParameters)
        describeScroll(parameter.which, session::scroll_value(m_session->state().scroll, parameter.which));
    describeStart();
}

// While the port is not open スタート says why it is disabled and what to do:
// the notice tells what to put right, then standby.
void Form1::describeStart()
{
    const session::State &now = m_session->state();
    const bool port_failed = now.port_state != session::PortState::open && now.port_state != session::PortState::closed;
    QString description = listed_description(form1_words(), "cmd_start", kForm1Context);
    if (port_failed && !now.running && !now.rehearsal)
        description += u' ' + QCoreApplication::translate(kForm1Context, kStartNeedsPort);
    if (description != cmd_start->accessibleDescription())
        accessibility::describe(cmd_start, cmd_start->text(), description);
}

// The bar's name, and its value in the unit's terms in its description and
// tooltip, which follow every change.
void Form1::describeScroll(session::Scroll which, int value)
{
    accessibility::describe(scrollBar(which),
                            QCoreApplication::translate(motion::kCatalogueContext, motion::scroll_parameter(which).name),
                            scroll_description(which, value));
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
