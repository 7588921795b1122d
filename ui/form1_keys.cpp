// The keys beside F1 and the focus keys (ui/keys.hpp has the map). Each key
// clicks the control it stands for, so it runs the very handler and session
// operation the mouse would, and does nothing where that control is disabled.
// The key is taken before the focused button sees it: the focus stays on the
// button of the next step, where the guidance has put it.

#include "ui/form1.hpp"

#include "ui/accessibility.hpp"
#include "ui/keys.hpp"
#include "ui/panel_menu.hpp"
#include "ui/widgets.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace ui {

namespace {

// Where the keyboard's menu comes up: under the focused control, else at the
// panel's top left corner.
QPoint menu_place(const QWidget &window)
{
    const QWidget *focus = QApplication::focusWidget();
    if (focus && focus->window() == &window)
        return focus->mapToGlobal(QPoint(0, focus->height()));
    return window.mapToGlobal(QPoint(0, 0));
}

} // namespace

// A scroll bar the operator has clicked (or dragged, or scrolled) becomes the
// one the arrow keys move, and shows it.
void Form1::bindKeys()
{
    for (ScrollBar *bar : scrollBarsInReadingOrder())
        connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar] { markArrowTarget(bar); });
}

// Top to bottom, as the panel shows them: System's speed, Random's size and
// speed, Rotation's size and pattern.
std::array<ScrollBar *, 5> Form1::scrollBarsInReadingOrder() const
{
    return {HScroll2, HScroll1, HScroll3, HScroll4, HScroll5};
}

void Form1::markArrowTarget(ScrollBar *bar)
{
    m_arrowTarget = bar;
    for (ScrollBar *each : scrollBarsInReadingOrder()) {
        if (each->isMarked() == (each == bar))
            continue;
        each->setMarked(each == bar);
        accessibility::tell_marked(each, each == bar);
    }
}

// The bar after (`step` 1) or before (-1) the one the arrows move, wrapping
// round; from none, the first or the last.
void Form1::stepArrowTarget(int step)
{
    const std::array bars = scrollBarsInReadingOrder();
    const auto at = std::find(bars.begin(), bars.end(), m_arrowTarget);
    const int count = int(bars.size());
    const int index = at == bars.end() ? (step > 0 ? 0 : count - 1)
                                       : ((int(at - bars.begin()) + step) % count + count) % count;
    markArrowTarget(bars[size_t(index)]);
}

bool Form1::pressKeyStep(const QKeyEvent &event)
{
    const std::optional<KeyStep> step = key_step(event, QApplication::platformName());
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
    case KeyStep::next_scroll_bar:
    case KeyStep::previous_scroll_bar:
        // As a click on a bar: refused while the pattern panel is disabled.
        if (Picture1->isEnabled())
            stepArrowTarget(*step == KeyStep::next_scroll_bar ? 1 : -1);
        break;
    case KeyStep::scroll_down: step_scroll_bar(QAbstractSlider::SliderSingleStepSub); break;
    case KeyStep::scroll_up: step_scroll_bar(QAbstractSlider::SliderSingleStepAdd); break;
    case KeyStep::menu: m_menu->popupFromKeyboard(menu_place(*this)); break;
    case KeyStep::go: Q_EMIT goRequested(); break;
    case KeyStep::rehearsal: toggleRehearsal(); break;
    }
    return true;
}

} // namespace ui
