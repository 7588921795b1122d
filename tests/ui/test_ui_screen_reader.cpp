// The panel as a screen reader meets it, through QAccessible's tree and the
// events assistive technology is sent, on the real panel: every control
// once (a motion as its button, not again as its picture), each with its
// state (chosen, disabled, a scroll bar's value in the unit's terms, the
// bar the arrow keys move), and the caption labels saying what a click on
// them does.

#include "motion/catalogue.hpp"
#include "tests/support/accessible_events.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/translations/language.hpp"
#include "ui/widgets.hpp"

#include <QAccessible>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace test_support;

Q_DECLARE_METATYPE(ui::Language)

namespace {

QList<QAccessibleInterface *> tree(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> nodes {root};
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *child = root->child(i))
            nodes += tree(child);
    return nodes;
}

bool operable(QAccessible::Role role)
{
    return role == QAccessible::Button || role == QAccessible::RadioButton || role == QAccessible::ScrollBar
           || role == QAccessible::CheckBox || role == QAccessible::Graphic;
}

QAccessibleInterface *iface(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

QString words(ui::Language language, const char *text)
{
    return ui::translate_in(language, motion::kCatalogueContext, text);
}

} // namespace

class TestUiScreenReader : public PanelSuite
{
    Q_OBJECT

    void load(ui::Language language)
    {
        QVERIFY(ui::use_language(language));
        loadPanel();
    }

private Q_SLOTS:
    void everyControlOnceWithItsState_data();
    void everyControlOnceWithItsState();
    void startReadsDisabledOnAPortThatDidNotOpen();
    void captionsSayWhatAClickDoes_data();
    void captionsSayWhatAClickDoes();
    void theBarTheArrowsMoveIsTold();
};

void TestUiScreenReader::everyControlOnceWithItsState_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::newRow("ja") << ui::Language::ja;
    QTest::newRow("en") << ui::Language::en;
}

void TestUiScreenReader::everyControlOnceWithItsState()
{
    QFETCH(ui::Language, language);
    load(language);
    click(m_form->Command2[21]);
    click(m_form->cmd_lin_b_3);
    m_form->HScroll4->setValue(35);

    QHash<QString, QString> named; // name -> the control that has it
    QSet<const QObject *> seen;
    QStringList faults;
    for (QAccessibleInterface *node : tree(iface(m_form.get()))) {
        if (seen.contains(node->object()))
            faults << QStringLiteral("%1 is in the tree twice").arg(node->object()->objectName());
        seen.insert(node->object());
        if (!operable(node->role()))
            continue;
        const QString name = node->text(QAccessible::Name);
        if (named.contains(name))
            faults << QStringLiteral("\"%1\" names both %2 and %3").arg(name, named.value(name), node->object()->objectName());
        named.insert(name, node->object()->objectName());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    for (const ui::Picture *picture : m_form->Image2)
        QVERIFY2(!seen.contains(picture), qPrintable(picture->objectName()));

    // The motion once, as its button, with its state.
    const QString motion21 = motion::motion_name(21);
    QCOMPARE(named.value(motion21), QStringLiteral("Command2(21)"));
    QVERIFY(iface(m_form->Command2[21])->state().checked);
    QVERIFY(!iface(m_form->Command2[8])->state().checked);
    QVERIFY(iface(m_form->cmd_lin_b_3)->state().checked);
    QVERIFY(!iface(m_form->cmd_lin_b_2)->state().checked);

    // Each scroll bar: its name, its value, and the value in the unit's terms.
    for (const motion::ScrollParameter &parameter : motion::kScrollParameters) {
        ui::ScrollBar *bar = qobject_cast<ui::ScrollBar *>(m_form->findChild<QWidget *>(
            QStringLiteral("HScroll%1").arg(std::array {1, 2, 3, 4, 5}[size_t(parameter.which)])));
        QVERIFY(bar);
        QAccessibleInterface *node = iface(bar);
        QCOMPARE(node->role(), QAccessible::ScrollBar);
        QCOMPARE(node->text(QAccessible::Name), words(language, parameter.name));
        QVERIFY(node->valueInterface());
        QCOMPARE(node->valueInterface()->currentValue().toInt(), bar->value());
        const QString value_words = motion::scroll_value_words(parameter.which, bar->value());
        QVERIFY2(node->text(QAccessible::Description).contains(value_words),
                 qPrintable(node->text(QAccessible::Description) + QStringLiteral(" / ") + value_words));
        QVERIFY(bar->toolTip().contains(value_words));
    }
    const QString seconds = language == ui::Language::ja ? QStringLiteral("1: 約 0.25 秒") : QStringLiteral("1: about 0.25 s");
    QVERIFY2(iface(m_form->HScroll2)->text(QAccessible::Description).contains(seconds),
             qPrintable(iface(m_form->HScroll2)->text(QAccessible::Description)));
    const QString level = language == ui::Language::ja ? QStringLiteral("35（レベル 220）") : QStringLiteral("35 (level 220)");
    QVERIFY(iface(m_form->HScroll4)->text(QAccessible::Description).contains(level));
    const QString steps = language == ui::Language::ja ? QStringLiteral("2 ステップ") : QStringLiteral("2 steps");
    QVERIFY(iface(m_form->HScroll3)->text(QAccessible::Description).contains(steps));
    const QString circle = language == ui::Language::ja ? QStringLiteral("10: 円") : QStringLiteral("10: circle");
    QVERIFY(iface(m_form->HScroll5)->text(QAccessible::Description).contains(circle));
}

void TestUiScreenReader::startReadsDisabledOnAPortThatDidNotOpen()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(ui::use_language(ui::Language::en));
    m_form = load_panel(dir.filePath(QStringLiteral("ttyNone")));
    QVERIFY(iface(m_form->cmd_start)->state().disabled);
    // It says why, and points at the notice and standby.
    QVERIFY2(iface(m_form->cmd_start)->text(QAccessible::Description).contains(QStringLiteral("the notice says")),
             qPrintable(iface(m_form->cmd_start)->text(QAccessible::Description)));
    QVERIFY(m_form->cmd_start->toolTip().contains(QStringLiteral("press Standby")));
    QVERIFY(!iface(m_form->Command1)->state().disabled);
    QVERIFY(iface(m_form->Command1)->state().focused);
    // No press offered where there is nothing to press.
    QVERIFY(!iface(m_form->cmd_start)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
}

void TestUiScreenReader::captionsSayWhatAClickDoes_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::addColumn<QString>("says");
    QTest::newRow("ja") << ui::Language::ja << QStringLiteral("スタンバイ: LINE A に戻します");
    QTest::newRow("en") << ui::Language::en << QStringLiteral("Standby: back to LINE A");
}

void TestUiScreenReader::captionsSayWhatAClickDoes()
{
    QFETCH(ui::Language, language);
    QFETCH(QString, says);
    load(language);
    for (ui::ClickLabel *label : m_form->Label1) {
        QAccessibleInterface *node = iface(label);
        QCOMPARE(node->text(QAccessible::Name), label->text());
        QCOMPARE(node->text(QAccessible::Description), says);
        QCOMPARE(label->toolTip(), says); // what a click does, where the mouse is
    }
}

// F6 chooses the bar the arrows move: it reads as selected and takes the
// focus event; its neighbour, chosen before, no longer reads as selected.
void TestUiScreenReader::theBarTheArrowsMoveIsTold()
{
    load(ui::Language::en);
    AccessibleEvents events;
    press_key(m_form->focusWidget(), Qt::Key_F6);
    QCOMPARE(m_form->arrowTarget(), m_form->HScroll2);
    QVERIFY(events.saw(QAccessible::Focus, m_form->HScroll2));
    QVERIFY(iface(m_form->HScroll2)->state().selected);
    events.clear();
    press_key(m_form->focusWidget(), Qt::Key_F6);
    QVERIFY(events.saw(QAccessible::Focus, m_form->HScroll1));
    QVERIFY(events.saw(QAccessible::StateChanged, m_form->HScroll2));
    QVERIFY(!iface(m_form->HScroll2)->state().selected);
    QVERIFY(iface(m_form->HScroll1)->state().selected);
    QVERIFY(m_form->Command1->hasFocus()); // the keyboard itself stays on the next step
    events.clear();
    press_key(m_form->focusWidget(), Qt::Key_Right);
    QCOMPARE(m_form->HScroll1->value(), 30);
    QVERIFY(events.saw(QAccessible::ValueChanged, m_form->HScroll1));
    QVERIFY(iface(m_form->HScroll1)->text(QAccessible::Description).contains(QStringLiteral("30 (level 225)")));
}

QTEST_MAIN(TestUiScreenReader)
#include "test_ui_screen_reader.moc"
