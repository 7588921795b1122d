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

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QPushButton>
#include <QSet>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace test_support;
using namespace Qt::StringLiterals;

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

// Controls the tree leaves out on purpose: only drawn, never reachable, or
// saying what another says (a motion's picture, its button's).
bool left_out_on_purpose(const ui::Form1 &form, const QWidget *widget)
{
    return qobject_cast<const ui::Shape *>(widget) || qobject_cast<const ui::Line *>(widget)
           || widget == form.Command2[0] || widget->objectName() == QLatin1String("Picture3")
           || widget->objectName() == QLatin1String("Picture4")
           || std::find(form.Image2.begin(), form.Image2.end(), widget) != form.Image2.end();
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

// The objects whose checked state assistive technology was told had
// changed, in order, while a recorder is alive.
class CheckedEvents
{
public:
    CheckedEvents()
    {
        s_current = this;
        m_previous = QAccessible::installUpdateHandler(&CheckedEvents::handle);
        // As a screen reader switches it on; the platform's own switch, as Qt's tests use it.
        if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(true);
    }
    ~CheckedEvents()
    {
        if (QPlatformAccessibility *platform = QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(false);
        QAccessible::installUpdateHandler(m_previous);
        s_current = nullptr;
    }
    CheckedEvents(const CheckedEvents &) = delete;
    CheckedEvents &operator=(const CheckedEvents &) = delete;

    QStringList take() { return std::exchange(m_names, {}); }

private:
    static void handle(QAccessibleEvent *event)
    {
        if (s_current && event->type() == QAccessible::StateChanged
            && static_cast<QAccessibleStateChangeEvent *>(event)->changedStates().checked)
            s_current->m_names << event->accessibleInterface()->text(QAccessible::Name);
    }

    static inline CheckedEvents *s_current = nullptr;
    QAccessible::UpdateHandler m_previous = nullptr;
    QStringList m_names;
};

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

class TestUiAccessibility : public PanelSuite
{
    Q_OBJECT

    void load(ui::Language language)
    {
        QVERIFY(ui::use_language(language));
        loadPanel();
    }

private Q_SLOTS:
    void everyVisibleControlHasAName_data();
    void everyVisibleControlHasAName();
    void choicesAreCheckedButtons_data();
    void choicesAreCheckedButtons();
    void pressOnAMotionChoosesIt();
    void lockedControlsOfferNoPress();
    void pressedWhileHeld();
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
        // The tooltip has the same words: the name given, then the description
        // on a line of its own (a label's caption is its name, and not repeated).
        const QString description = node.iface->text(QAccessible::Description);
        const QString tip = node.widget->toolTip();
        const QString given = node.widget->accessibleName();
        if (node.widget != m_form.get()
            && (tip != (given.isEmpty() ? description : given + u'\n' + description) || description.isEmpty()))
            faults << QStringLiteral("%1: tooltip \"%2\" against \"%3\"").arg(node.widget->objectName(), tip, description);
        // Children in reading order: top to bottom, then left to right.
        for (int i = 1; i < node.iface->childCount(); ++i) {
            const QRect before = node.iface->child(i - 1)->rect(), here = node.iface->child(i)->rect();
            if (here.top() < before.top() || (here.top() == before.top() && here.left() < before.left()))
                faults << QStringLiteral("%1 is read before %2").arg(node.iface->child(i - 1)->text(QAccessible::Name),
                                                                     node.iface->child(i)->text(QAccessible::Name));
        }
        // What a pointer over the middle of a button finds is that button.
        if (QAccessibleInterface *parent = node.iface->parent(); parent && qobject_cast<QAbstractButton *>(node.widget)) {
            QAccessibleInterface *found = parent->childAt(node.iface->rect().center().x(), node.iface->rect().center().y());
            if (!found || found->object() != node.iface->object())
                faults << QStringLiteral("the middle of %1 finds %2").arg(node.widget->objectName(),
                                                                         found ? found->object()->objectName() : u"nothing"_s);
        }
    }
    for (const QWidget *widget : m_form->findChildren<QWidget *>()) {
        if (widget->isVisible() && !left_out_on_purpose(*m_form, widget) && !exposed.contains(widget)
            && widget->parentWidget() && !qobject_cast<QAbstractScrollArea *>(widget->parentWidget()))
            faults << QStringLiteral("%1 is not in the tree").arg(widget->objectName());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));

    QCOMPARE(QAccessible::queryAccessibleInterface(m_form->Command2[12])->text(QAccessible::Name), motion12);
    QCOMPARE(QAccessible::queryAccessibleInterface(m_form->cmd_lin_b_3)->text(QAccessible::Name), lineB3);
    QVERIFY(m_form->Image2[8]->toolTip().startsWith(motion12)); // the picture keeps its tooltip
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

// One checked button a group, the start-up choice; a click moves the check,
// and assistive technology is told of both buttons whose state changed.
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

    CheckedEvents events;
    click(m_form->Image2[8]); // the picture of motion 12
    QCOMPARE(events.take(), (QStringList {startUp[0], afterClicks[0]}));
    click(m_form->cmd_lin_a_3);
    QCOMPARE(events.take(), (QStringList {startUp[1], afterClicks[1]}));
    QCOMPARE(chosen(), afterClicks);
    // The chosen button again: nothing changed, nothing is told.
    click(m_form->cmd_lin_a_3);
    QCOMPARE(events.take(), QStringList());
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

// During a run the locked controls offer no press, as their clicks are refused;
// STOP! and the LINE buttons still do.
void TestUiAccessibility::lockedControlsOfferNoPress()
{
    load(ui::Language::en);
    m_unit->unit().setFault({.kind = sim::Fault::Kind::Silence, .from_packet = 1, .packets = 0, .bytes = {}});
    const auto offers_press = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::pressAction());
    };
    QStringList during;
    QTimer::singleShot(100, m_form.get(), [&] {
        for (QWidget *widget : std::initializer_list<QWidget *> {m_form->cmd_start, m_form->Command1, m_form->Command2[5],
                                                                 m_form->cmd_inf, m_form->cmd_lin_b_3})
            during << QStringLiteral("%1 %2").arg(widget->objectName(), offers_press(widget) ? u"press"_s : u"-"_s);
        m_form->cmd_inf->click();
    });
    click(m_form->cmd_start); // returns once STOP! has ended the run
    QCOMPARE(during, (QStringList {QStringLiteral("cmd_start -"), QStringLiteral("Command1 -"),
                                   QStringLiteral("Command2(5) -"), QStringLiteral("cmd_inf press"),
                                   QStringLiteral("cmd_lin_b_3 press")}));
    QVERIFY(offers_press(m_form->cmd_start));
}

// A button held down under the pointer shows as pressed until it is let go.
void TestUiAccessibility::pressedWhileHeld()
{
    load(ui::Language::en);
    QAccessibleInterface *stop = QAccessible::queryAccessibleInterface(m_form->cmd_inf);
    QVERIFY(!stop->state().pressed);
    QTest::mousePress(m_form->cmd_inf, Qt::LeftButton);
    QVERIFY(stop->state().pressed);
    QTest::mouseRelease(m_form->cmd_inf, Qt::LeftButton);
    QVERIFY(!stop->state().pressed);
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
