// The keys beside F1 and the focus keys (ui/keys.hpp has the map). Each key
// clicks the control it stands for, so it runs the very handler and session
// operation the mouse would, and does nothing where that control is disabled.
// The key is taken before the focused button sees it: the focus stays on the
// button of the next step, where the guidance has put it.

#include "ui/form1.hpp"

#include "ui/keys.hpp"
#include "ui/widgets.hpp"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace ui {

// A scroll bar the operator has clicked (or dragged, or scrolled) becomes the
// one the arrow keys move.
void Form1::bindKeys()
{
    for (ScrollBar *bar : {HScroll1, HScroll2, HScroll3, HScroll4, HScroll5}) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar] { m_arrowTarget = bar; });
    }
}

bool Form1::pressKeyStep(const QKeyEvent &event)
{
    const std::optional<KeyStep> step = key_step(event, QGuiApplication::platformName());
    if (!step)
        return false;
    const auto step_scroll_bar = [this](QAbstractSlider::SliderAction action) {
        // As a click on the bar's arrow: refused while the pattern panel is disabled.
        if (m_arrowTarget && m_arrowTarget->isEnabled())
            m_arrowTarget->triggerAction(action);
    };
    switch (*step) {
    case KeyStep::stop: cmd_inf->click(); break;
    case KeyStep::line_a_1: cmd_lin_A_1->click(); break;
    case KeyStep::line_a_2: cmd_lin_a_2->click(); break;
    case KeyStep::line_a_3: cmd_lin_a_3->click(); break;
    case KeyStep::line_b_1: cmd_lin_b_1->click(); break;
    case KeyStep::line_b_2: cmd_lin_b_2->click(); break;
    case KeyStep::line_b_3: cmd_lin_b_3->click(); break;
    case KeyStep::next_motion: Command2[size_t(neighbour_motion(state().motion_no, 1))]->click(); break;
    case KeyStep::previous_motion: Command2[size_t(neighbour_motion(state().motion_no, -1))]->click(); break;
    case KeyStep::scroll_down: step_scroll_bar(QAbstractSlider::SliderSingleStepSub); break;
    case KeyStep::scroll_up: step_scroll_bar(QAbstractSlider::SliderSingleStepAdd); break;
    case KeyStep::go: Q_EMIT goRequested(); break;
    case KeyStep::rehearsal: toggleRehearsal(); break;
    }
    return true;
}

} // namespace ui
