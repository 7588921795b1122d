// The panel's key map on its own: which press stands for which step, on
// platforms that tell a key's position and on those that do not.

#include "ui/keys.hpp"

#include <QKeyEvent>
#include <QtTest>

#include <optional>

using ui::KeyStep;

// Registers the optional step with Qt's meta-type system, so a table column can hold it and QFETCH
// can read it back. It stands at global scope, as the macro requires, and ahead of the first
// addColumn that names the type.
Q_DECLARE_METATYPE(std::optional<ui::KeyStep>)

namespace {

// X's keycodes (evdev + 8) for the digit row's 1, 2, 3, a quote key, keypad 1.
constexpr quint32 kX1 = 10, kX2 = 11, kX3 = 12, kXQuote = 48, kXKeypad1 = 87;

} // namespace

// Derives from plain QObject, not from a panel fixture: the functions under test are called
// directly, with no window, focus or unit. Qt Test runs each private slot, and a slot named like a
// test plus _data fills that test's table first.
class TestUiKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keyStep_data();
    void keyStep();
    void neighbourMotion_data();
    void neighbourMotion();
    void readingOrderHoldsEveryMotionOnce();
};

// Each row is one key press and the step it must give. The streamed values must have exactly the
// column's type, which is why scan codes are written 0u and a lone modifier is wrapped in
// Qt::KeyboardModifiers.
void TestUiKeys::keyStep_data()
{
    // The platform is only a string handed to key_step, so the xcb and windows rows run wherever
    // the test runs.
    QTest::addColumn<QString>("platform");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<quint32>("scanCode");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<std::optional<KeyStep>>("step");

    const QString off = QStringLiteral("offscreen"), x = QStringLiteral("xcb"), win = QStringLiteral("windows");
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    // An empty optional is the expected answer for a press the key map must leave alone.
    const std::optional<KeyStep> nothing;

    QTest::newRow("Esc") << off << int(Qt::Key_Escape) << none << 0u << false << std::optional(KeyStep::stop);
    // Shift does not take STOP away, whereas Shift+G further down is no GO.
    QTest::newRow("Shift+Esc") << off << int(Qt::Key_Escape) << shift << 0u << false << std::optional(KeyStep::stop);
    QTest::newRow("Esc held: one STOP") << off << int(Qt::Key_Escape) << none << 0u << true << nothing;

    QTest::newRow("1") << off << int(Qt::Key_1) << none << 0u << false << std::optional(KeyStep::line_a_1);
    QTest::newRow("2") << off << int(Qt::Key_2) << none << 0u << false << std::optional(KeyStep::line_a_2);
    QTest::newRow("3") << off << int(Qt::Key_3) << none << 0u << false << std::optional(KeyStep::line_a_3);
    QTest::newRow("4") << off << int(Qt::Key_4) << none << 0u << false << nothing;
    QTest::newRow("1 held") << off << int(Qt::Key_1) << none << 0u << true << nothing;
    // Without a key position, a shifted digit may arrive as the digit or as the symbol printed
    // above it. Both forms must give the same LINE B step.
    QTest::newRow("Shift+1 as the digit") << off << int(Qt::Key_1) << shift << 0u << false
                                          << std::optional(KeyStep::line_b_1);
    QTest::newRow("Shift+1 as !") << off << int(Qt::Key_Exclam) << shift << 0u << false
                                  << std::optional(KeyStep::line_b_1);
    QTest::newRow("Shift+2 as @ (US)") << off << int(Qt::Key_At) << shift << 0u << false
                                       << std::optional(KeyStep::line_b_2);
    QTest::newRow("Shift+2 as \" (JP)") << off << int(Qt::Key_QuoteDbl) << shift << 0u << false
                                        << std::optional(KeyStep::line_b_2);
    QTest::newRow("Shift+3 as #") << off << int(Qt::Key_NumberSign) << shift << 0u << false
                                  << std::optional(KeyStep::line_b_3);
    // The symbol stands for its digit only while Shift is down; the bare symbol must not pick an
    // input.
    QTest::newRow("! without Shift") << off << int(Qt::Key_Exclam) << none << 0u << false << nothing;
    QTest::newRow("Ctrl+1") << off << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0u << false
                            << nothing;
    QTest::newRow("Alt+Shift+1") << off << int(Qt::Key_1) << (Qt::AltModifier | Qt::ShiftModifier) << 0u << false
                                 << nothing;
    // The keypad modifier is let through, unlike Ctrl and Alt, so keypad digits pick LINE A inputs
    // as the digit row does.
    QTest::newRow("keypad 2") << off << int(Qt::Key_2) << Qt::KeyboardModifiers(Qt::KeypadModifier) << 0u << false
                              << std::optional(KeyStep::line_a_2);

    // X tells the key's position: the digit row whatever the layout prints on it.
    QTest::newRow("X: Shift+1 (US !)") << x << int(Qt::Key_Exclam) << shift << kX1 << false
                                       << std::optional(KeyStep::line_b_1);
    // Same key and modifiers as the quote key row below; only the scan code differs. 11 is the 2
    // key and gives LINE B 2, 48 is the quote key and gives nothing.
    QTest::newRow("X: Shift+2 (JP \")") << x << int(Qt::Key_QuoteDbl) << shift << kX2 << false
                                        << std::optional(KeyStep::line_b_2);
    QTest::newRow("X: Shift+3 (UK £)") << x << int(Qt::Key_sterling) << shift << kX3 << false
                                       << std::optional(KeyStep::line_b_3);
    // AZERTY prints & on the unshifted 1 key and 1 on the shifted one. With keycode 10 in both
    // rows, the position gives the number and Shift alone chooses between LINE A and LINE B.
    QTest::newRow("X: 1 on AZERTY (&)") << x << int(Qt::Key_Ampersand) << none << kX1 << false
                                        << std::optional(KeyStep::line_a_1);
    QTest::newRow("X: Shift+1 on AZERTY (1)") << x << int(Qt::Key_1) << shift << kX1 << false
                                              << std::optional(KeyStep::line_b_1);
    QTest::newRow("X: Shift+quote (US \") is no digit") << x << int(Qt::Key_QuoteDbl) << shift << kXQuote << false
                                                        << nothing;
    // Keycode 87 lies outside the digit row's 10 to 12, so this press has to be accepted as the
    // digit 1 it carries, not by the row position.
    QTest::newRow("X: keypad 1") << x << int(Qt::Key_1) << Qt::KeyboardModifiers(Qt::KeypadModifier) << kXKeypad1
                                 << false << std::optional(KeyStep::line_a_1);
    // The scan code 2 is none of the X keycodes above, yet the press must still be digit 1: those
    // keycodes count on xcb only.
    QTest::newRow("Windows: Shift+1") << win << int(Qt::Key_Exclam) << shift << 2u << false
                                      << std::optional(KeyStep::line_b_1);

    QTest::newRow("Page Down") << off << int(Qt::Key_PageDown) << none << 0u << false
                               << std::optional(KeyStep::next_motion);
    // Paging and scrolling repeat while the key is held; STOP, the digits, the menu and GO act
    // once per press.
    QTest::newRow("Page Down held goes on") << off << int(Qt::Key_PageDown) << none << 0u << true
                                            << std::optional(KeyStep::next_motion);
    QTest::newRow("Page Up") << off << int(Qt::Key_PageUp) << none << 0u << false
                             << std::optional(KeyStep::previous_motion);
    QTest::newRow("Left") << off << int(Qt::Key_Left) << none << 0u << false << std::optional(KeyStep::scroll_down);
    QTest::newRow("Down") << off << int(Qt::Key_Down) << none << 0u << false << std::optional(KeyStep::scroll_down);
    QTest::newRow("Right") << off << int(Qt::Key_Right) << none << 0u << false << std::optional(KeyStep::scroll_up);
    QTest::newRow("F6: the next scroll bar") << off << int(Qt::Key_F6) << none << 0u << false
                                             << std::optional(KeyStep::next_scroll_bar);
    QTest::newRow("Shift+F6: the one before") << off << int(Qt::Key_F6) << shift << 0u << false
                                              << std::optional(KeyStep::previous_scroll_bar);
    QTest::newRow("Ctrl+F6 is the desktop's") << off << int(Qt::Key_F6) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                              << 0u << false << nothing;
    QTest::newRow("Shift+F10: the menu") << off << int(Qt::Key_F10) << shift << 0u << false << std::optional(KeyStep::menu);
    QTest::newRow("the Menu key") << off << int(Qt::Key_Menu) << none << 0u << false << std::optional(KeyStep::menu);
    QTest::newRow("F10 alone") << off << int(Qt::Key_F10) << none << 0u << false << nothing;
    QTest::newRow("the Menu key held: one menu") << off << int(Qt::Key_Menu) << none << 0u << true << nothing;
    QTest::newRow("Up held goes on") << off << int(Qt::Key_Up) << none << 0u << true
                                     << std::optional(KeyStep::scroll_up);
    QTest::newRow("G: GO") << off << int(Qt::Key_G) << none << 0u << false << std::optional(KeyStep::go);
    QTest::newRow("G held: one GO") << off << int(Qt::Key_G) << none << 0u << true << nothing;
    QTest::newRow("Shift+G") << off << int(Qt::Key_G) << shift << 0u << false << nothing;
    QTest::newRow("Ctrl+G") << off << int(Qt::Key_G) << Qt::KeyboardModifiers(Qt::ControlModifier) << 0u << false
                            << nothing;
    // Enter and Tab must come back empty, so that the focused button and Qt's focus chain still
    // receive them.
    QTest::newRow("Enter is the button's") << off << int(Qt::Key_Return) << none << 0u << false << nothing;
    QTest::newRow("Tab is the focus chain's") << off << int(Qt::Key_Tab) << none << 0u << false << nothing;
}

void TestUiKeys::keyStep()
{
    QFETCH(QString, platform);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(quint32, scanCode);
    QFETCH(bool, autoRepeat);
    QFETCH(std::optional<KeyStep>, step);

    // Built by hand with native virtual key and native modifiers 0 and no text, so the answer can
    // rest only on the key, modifiers, scan code, repeat flag and platform of the row.
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
    const std::optional<KeyStep> got = ui::key_step(event, platform);
    // Compared first because a failing QCOMPARE leaves the function: the dereference below is
    // reached only when both optionals agree on holding a step.
    QCOMPARE(got.has_value(), step.has_value());
    if (step)
        QCOMPARE(int(*got), int(*step));
}

// A step of 1 goes forward and -1 back through the reading order, which does not follow the motion
// numbers: it begins at 8, passes from 22 to 1 and from 20 to 10, and ends at 19. The rows check
// these seams and the wrap at both ends.
void TestUiKeys::neighbourMotion_data()
{
    QTest::addColumn<int>("motion");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("neighbour");

    QTest::newRow("8 next is 9") << 8 << 1 << 9;
    QTest::newRow("P in P next is Random 1") << 22 << 1 << 1;
    QTest::newRow("Random 20 next is Rotation 10") << 20 << 1 << 10;
    QTest::newRow("last wraps to the first") << 19 << 1 << 8;
    QTest::newRow("first back wraps to the last") << 8 << -1 << 19;
    QTest::newRow("Rotation 10 back is Random 20") << 10 << -1 << 20;
    // 0 is not in the reading order, so there is no place to step from; going forward must then
    // land on the first motion, 8.
    QTest::newRow("no motion: the first") << 0 << 1 << 8;
}

void TestUiKeys::neighbourMotion()
{
    QFETCH(int, motion);
    QFETCH(int, step);
    QFETCH(int, neighbour);
    QCOMPARE(ui::neighbour_motion(motion, step), neighbour);
}

// Guards the table that paging relies on: a motion left out could not be reached by stepping.
void TestUiKeys::readingOrderHoldsEveryMotionOnce()
{
    // Sorts a copy, so the order itself stays untouched.
    QList<int> motions(ui::kMotionReadingOrder.begin(), ui::kMotionReadingOrder.end());
    std::sort(motions.begin(), motions.end());
    QList<int> expected;
    for (int motion = 1; motion <= 22; ++motion)
        expected.append(motion);
    // Equality with 1 to 22 catches gaps, repeats and strays at once. Were 5 listed twice in place
    // of 6, the sorted copy would hold 5, 5, 7 where 5, 6, 7 is expected.
    QCOMPARE(motions, expected);
}

QTEST_MAIN(TestUiKeys)
#include "test_ui_keys.moc"
