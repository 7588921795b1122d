// The main window as assistive technology sees it, through QAccessible's
// tree, on the panel loaded against the virtual unit: every visible control
// is there with a name in the panel's language, nothing hidden or only drawn
// is, the chosen motion and inputs are the checked buttons of their groups
// and the tooltips carry the same words.

#include "serial/command_text.hpp"
#include "tests/support/packets.hpp"
#include "tests/support/panel_fixture.hpp"
#include "tests/support/unit_fixture.hpp"
#include "ui/form1.hpp"
#include "ui/manual/form2.hpp"
#include "ui/translations/language.hpp"
#include "ui/widgets.hpp"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <memory>

using namespace test_support;

Q_DECLARE_METATYPE(ui::Language)

namespace {

struct Node {
    QAccessibleInterface *iface;
    QWidget *widget;
};

// Every interface under `root`, depth first; `broken` collects children whose
// parent() is not the interface that lists them.
QList<Node> walk(QAccessibleInterface *root, QStringList &broken)
{
    QList<Node> nodes;
    const auto visit = [&](QAccessibleInterface *iface, const auto &self) -> void {
        nodes.append({iface, qobject_cast<QWidget *>(iface->object())});
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            if (!child) {
                broken << QStringLiteral("%1: child %2 is null").arg(iface->text(QAccessible::Name)).arg(i);
                continue;
            }
            if (!child->parent() || child->parent()->object() != iface->object() || iface->indexOfChild(child) != i)
                broken << QStringLiteral("%1 does not point back to its parent").arg(child->object()->objectName());
            self(child, self);
        }
    };
    visit(root, visit);
    return nodes;
}

// Controls the tree leaves out on purpose: only drawn, or never reachable.
bool left_out_on_purpose(const ui::Form1 &form, const QWidget *widget)
{
    return qobject_cast<const ui::Shape *>(widget) || qobject_cast<const ui::Line *>(widget)
           || widget == form.Command2[0] || widget->objectName() == QLatin1String("Picture3")
           || widget->objectName() == QLatin1String("Picture4");
}

QStringList checked_among(const QList<QPushButton *> &buttons)
{
    QStringList names;
    for (QPushButton *button : buttons) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        if (iface->state().checkable && iface->state().checked)
            names << iface->text(QAccessible::Name);
    }
    return names;
}

QList<QPushButton *> motion_buttons(const ui::Form1 &form)
{
    return QList<QPushButton *>(form.Command2.begin() + 1, form.Command2.end());
}

QList<QPushButton *> line_buttons(const ui::Form1 &form, bool line_b)
{
    if (line_b)
        return {form.cmd_lin_b_1, form.cmd_lin_b_2, form.cmd_lin_b_3};
    return {form.cmd_lin_A_1, form.cmd_lin_a_2, form.cmd_lin_a_3};
}

} // namespace

class TestUiAccessibility : public QObject
{
    Q_OBJECT

    std::unique_ptr<UnitOnPty> m_unit;
    std::unique_ptr<ui::Form1> m_form;

    void load(ui::Language language)
    {
        QVERIFY(ui::use_language(language));
        m_unit = std::make_unique<UnitOnPty>();
        m_form = load_panel(m_unit->port());
        m_unit->settledPackets();
        m_unit->clear();
    }

private Q_SLOTS:
    void cleanup()
    {
        if (m_form)
            m_form->close();
        m_form.reset();
        m_unit.reset();
        ui::close_form2();
        QVERIFY(ui::use_language(ui::Language::ja));
    }

    void everyVisibleControlHasAName_data();
    void everyVisibleControlHasAName();
    void choicesAreCheckedButtons_data();
    void choicesAreCheckedButtons();
    void pressOnAMotionChoosesIt();
    void manualWindowHasNames();
};

void TestUiAccessibility::everyVisibleControlHasAName_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::addColumn<QString>("motion12");
    QTest::addColumn<QString>("lineB3");
    QTest::newRow("ja") << ui::Language::ja << QStringLiteral("回転 12: ダイヤ") << QStringLiteral("LINE B 入力 3");
    QTest::newRow("en") << ui::Language::en << QStringLiteral("Rotation 12: diamond")
                        << QStringLiteral("LINE B input 3");
}

void TestUiAccessibility::everyVisibleControlHasAName()
{
    QFETCH(ui::Language, language);
    QFETCH(QString, motion12);
    QFETCH(QString, lineB3);
    load(language);

    QStringList broken;
    const QList<Node> nodes = walk(QAccessible::queryAccessibleInterface(m_form.get()), broken);
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join(u'\n')));

    QSet<const QWidget *> exposed;
    QStringList faults;
    for (const Node &node : nodes) {
        exposed.insert(node.widget);
        const QString name = node.iface->text(QAccessible::Name);
        if (name.trimmed().isEmpty())
            faults << QStringLiteral("%1 has no name").arg(node.widget->objectName());
        if (node.iface->state().invisible || !node.widget->isVisible())
            faults << QStringLiteral("%1 is hidden but exposed").arg(node.widget->objectName());
        if (left_out_on_purpose(*m_form, node.widget))
            faults << QStringLiteral("%1 is exposed").arg(node.widget->objectName());
        // The tooltip has the same words as the name and the description.
        const QString description = node.iface->text(QAccessible::Description);
        const QString tip = node.widget->toolTip();
        if (node.widget != m_form.get() && (!tip.contains(description) || description.isEmpty()))
            faults << QStringLiteral("%1: tooltip \"%2\" against \"%3\"").arg(node.widget->objectName(), tip, description);
    }
    for (const QWidget *widget : m_form->findChildren<QWidget *>()) {
        if (widget->isVisible() && !left_out_on_purpose(*m_form, widget) && !exposed.contains(widget)
            && widget->parentWidget() && !qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
            faults << QStringLiteral("%1 is not in the tree").arg(widget->objectName());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    QCOMPARE(QAccessible::queryAccessibleInterface(m_form->Command2[12])->text(QAccessible::Name), motion12);
    QCOMPARE(QAccessible::queryAccessibleInterface(m_form->cmd_lin_b_3)->text(QAccessible::Name), lineB3);
    QCOMPARE(QAccessible::queryAccessibleInterface(m_form->Image2[8])->text(QAccessible::Name), motion12);
    QVERIFY(!exposed.contains(m_form->Command2[0]));

    // The keys that stand for the clicks, as the press action's bindings.
    const auto key_of = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->actionInterface()->keyBindingsForAction(
            QAccessibleActionInterface::pressAction());
    };
    QCOMPARE(key_of(m_form->cmd_inf), QStringList {QStringLiteral("Esc")});
    QCOMPARE(key_of(m_form->cmd_lin_a_2), QStringList {QStringLiteral("2")});
    QCOMPARE(key_of(m_form->cmd_lin_b_3), QStringList {QStringLiteral("Shift+3")});
}

void TestUiAccessibility::choicesAreCheckedButtons_data()
{
    QTest::addColumn<ui::Language>("language");
    QTest::addColumn<QStringList>("startUp");   // motion, LINE A, LINE B
    QTest::addColumn<QStringList>("afterClicks");
    QTest::newRow("ja") << ui::Language::ja
                        << QStringList {QStringLiteral("システム 8: 正方形の格子"), QStringLiteral("LINE A 入力 1"),
                                        QStringLiteral("LINE B 入力 2")}
                        << QStringList {QStringLiteral("回転 12: ダイヤ"), QStringLiteral("LINE A 入力 3"),
                                        QStringLiteral("LINE B 入力 2")};
    QTest::newRow("en") << ui::Language::en
                        << QStringList {QStringLiteral("System 8: grid of squares"), QStringLiteral("LINE A input 1"),
                                        QStringLiteral("LINE B input 2")}
                        << QStringList {QStringLiteral("Rotation 12: diamond"), QStringLiteral("LINE A input 3"),
                                        QStringLiteral("LINE B input 2")};
}

// One checked button a group, the start-up choice; a click moves the check.
void TestUiAccessibility::choicesAreCheckedButtons()
{
    QFETCH(ui::Language, language);
    QFETCH(QStringList, startUp);
    QFETCH(QStringList, afterClicks);
    load(language);

    const auto chosen = [this] {
        return checked_among(motion_buttons(*m_form)) + checked_among(line_buttons(*m_form, false))
               + checked_among(line_buttons(*m_form, true));
    };
    QCOMPARE(chosen(), startUp);
    QAccessibleInterface *motion8 = QAccessible::queryAccessibleInterface(m_form->Command2[8]);
    QCOMPARE(motion8->role(), QAccessible::RadioButton);

    click(m_form->Image2[8]); // the picture of motion 12
    click(m_form->cmd_lin_a_3);
    QCOMPARE(chosen(), afterClicks);
}

// A screen reader's press on a motion does what the click does.
void TestUiAccessibility::pressOnAMotionChoosesIt()
{
    load(ui::Language::en);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(m_form->Command2[21]);
    QAccessibleActionInterface *actions = iface->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(m_form->state().motion_no, std::int16_t(21));
    QVERIFY(iface->state().checked);
    QCOMPARE(readable(m_unit->settledPackets()), QStringList()); // a choice sends nothing
    QTRY_VERIFY(m_form->Command1->hasFocus());
}

void TestUiAccessibility::manualWindowHasNames()
{
    QVERIFY(ui::use_language(ui::Language::en));
    ui::Form2 *manual = ui::show_form2();
    // The window and its own controls; what lies inside Qt's text box is Qt's.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(manual);
    QList<Node> nodes {{window, manual}};
    for (int i = 0; i < window->childCount(); ++i)
        nodes.append({window->child(i), qobject_cast<QWidget *>(window->child(i)->object())});
    QStringList names;
    for (const Node &node : nodes) {
        QVERIFY2(!node.iface->text(QAccessible::Name).isEmpty(), qPrintable(node.widget->objectName()));
        QVERIFY(!qobject_cast<ui::Shape *>(node.widget));
        names << node.iface->text(QAccessible::Name);
    }
    for (const char *expected : {"Kinewipe manual", "Foreword", "Manual text", "Intro", "Connect", "Usage", "Notes"})
        QVERIFY2(names.contains(QLatin1String(expected)), qPrintable(names.join(u", ")));
    // The section shown is the checked one of its four buttons.
    manual->Command1_Click(2);
    QList<QPushButton *> sections;
    for (int i = 0; i < 4; ++i)
        sections << manual->Command1(i);
    QCOMPARE(checked_among(sections), QStringList {QStringLiteral("Usage")});
}

QTEST_MAIN(TestUiAccessibility)
#include "test_ui_accessibility.moc"
