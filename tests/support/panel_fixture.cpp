#include "tests/support/panel_fixture.hpp"

#include "ui/fonts.hpp"

#include <QTest>

namespace test_support {

std::unique_ptr<ui::Form1> load_panel()
{
    ui::install_font_substitutes();
    auto form = std::make_unique<ui::Form1>();
    form->Form_Load();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the panel did not become active");
    return form;
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

} // namespace test_support
