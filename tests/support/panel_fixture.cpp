/*
 * Loads the whole panel for a test, drives it with synthetic clicks and keys, and takes it down
 * again. loadPanel puts a fresh unit behind a new form, while init and cleanup run around each
 * test to reset the stop flag, the watchdog and the language.
 */
#include "tests/support/panel_fixture.hpp"

#include "serial/command_text.hpp"
#include "ui/fonts.hpp"
#include "ui/manual/form2.hpp"
#include "ui/translations/language.hpp"

#include <QKeyEvent>
#include <QTest>

namespace test_support {
namespace {

// Counts the presses of one key that reach a widget itself.
class KeyCounter : public QObject
{
public:
    KeyCounter(QWidget *widget, int key) : m_key(key) { widget->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++presses;
        // False passes the event on, so counting does not change what the key does.
        return false;
    }

private:
    int m_key;
};

} // namespace

std::unique_ptr<ui::Form1> load_panel(const QString &port, const QString &rehearsal_port)
{
    ui::install_font_substitutes();
    std::unique_ptr<ui::Form1> form = std::make_unique<Panel>(port, rehearsal_port);
    form->Form_Load();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the panel did not become active");
    return form;
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

int press_key(QWidget *widget, int key, Qt::KeyboardModifiers modifiers)
{
    // The filter sits on the widget, so a press taken earlier, as by a shortcut, is not counted.
    KeyCounter counter(widget, key);
    QTest::keyClick(widget, Qt::Key(key), modifiers);
    return counter.presses;
}

void PanelSuite::loadPanel()
{
    // The old form has to go first, because the next assignment destroys the unit it talks to.
    closePanel();
    m_unit = std::make_unique<UnitOnPty>();
    m_form = load_panel(m_unit->port());
    QVERIFY(m_form->isActiveWindow());
    // The start-up traffic is waited out before the clear, so that it is not mixed with what the
    // test causes.
    m_unit->settledPackets();
    m_unit->clear();
}

void PanelSuite::init()
{
    serial::stop_flag = 0;
    m_watchdog.arm();
}

void PanelSuite::cleanup()
{
    m_watchdog.disarm();
    m_probe.reset();
    ui::close_form2();
    closePanel();
    m_unit.reset();
    QVERIFY(ui::use_language(ui::Language::ja));
}

// The port closes with the panel, before its unit goes.
void PanelSuite::closePanel()
{
    if (m_form)
        m_form->close();
    m_form.reset();
}

} // namespace test_support
