// Clicks on the main window: which control takes them, motion selection and
// its marker, the pattern scroll bar's display, the focus going back to the
// button of the next step, and the blinking of the guidance frames.

#include "form1_support.hpp"

#include "ui/form1.hpp"
#include "ui/widgets.hpp"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

using namespace form1_test;

// Drives the main window with real clicks and keys and checks what the window and its session hold
// afterwards. Each test row gets a fresh session and a form built on it, made by init() before the
// row and dropped by cleanup() after it; rows that need another starting state build the pair
// again through showForm(). A click is expected to change the session's state, the form then shows
// that state in its marker, labels and bars, and the focus goes on to the button of the next step.
// Many tests therefore park the focus on cmd_inf first, so that its moving, or staying, can be
// seen.
class TestUiSelection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void command2ZeroCannotBeClicked();
    // Qt Test pairs a slot ending in _data with the test of the same name: it runs first and fills
    // the table, and the test then runs once for each row.
    void label1TakesClicks_data();
    void label1TakesClicks();
    void otherLabelsTakeNoClicks_data();
    void otherLabelsTakeNoClicks();
    void drawnControlsLetClicksThrough_data();
    void drawnControlsLetClicksThrough();
    void pictureSelectsItsMotion_data();
    void pictureSelectsItsMotion();
    void buttonSelectsItsMotion_data();
    void buttonSelectsItsMotion();
    void selectingAgainChangesNothing();
    void noFocusMoveWhileLoading();
    void scrollBarsTakeTheSessionRange_data();
    void scrollBarsTakeTheSessionRange();
    void hscroll5ShowsItsValue_data();
    void hscroll5ShowsItsValue();
    void hscroll5ShowsTheDraggedThumb();
    void scrollBarClickKeepsFocusOnNextStep_data();
    void scrollBarClickKeepsFocusOnNextStep();
    void panelsHandTheFocusOn_data();
    void panelsHandTheFocusOn();
    void focusNextSkipsADisabledButton();
    void tabMovesBetweenTheMainButtons();
    void timerTicks_data();
    void timerTicks();

private:
    void showForm(bool standby_next, bool loading = false);
    QPushButton *nextStepButton() const;

    // The form is built on a reference to this session, so the session is declared first: members
    // are destroyed in reverse order, and the form goes before the session it uses.
    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<ui::Form1> m_form;
};

// The window on a session that has no port: the main buttons enabled as a
// standby or a run leaves them, the given step next.
void TestUiSelection::showForm(bool standby_next, bool loading)
{
    // The form has to go before its session here too, because it still refers to it.
    m_form.reset();
    m_session.reset(); // one session at a time
    session::State state;
    state.standby_enabled = true;
    state.start_enabled = true;
    state.pattern_enabled = true;
    state.standby_next = standby_next;
    state.loading = loading;
    m_session = std::make_unique<session::Session>(state);
    m_form = std::make_unique<ui::Form1>(*m_session);
    m_form->show();
    // A widget reports hasFocus() only while its window is the active one, so the focus checks in
    // the tests need this wait.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestUiSelection::init()
{
    // Standby is the next step by default, so tests that do not call showForm() themselves expect
    // the focus to end on Command1.
    showForm(true);
}

void TestUiSelection::cleanup()
{
    // Same order as in showForm(): the form first, then the session it was built on.
    m_form.reset();
    m_session.reset();
}

QPushButton *TestUiSelection::nextStepButton() const
{
    // Reads the form's state at the moment of the call, so the answer follows the state the row
    // was started with and any change since.
    return m_form->state().standby_next ? m_form->Command1 : m_form->cmd_start;
}

void TestUiSelection::command2ZeroCannotBeClicked()
{
    QPushButton *hidden = m_form->Command2[0];
    // Motion 5 is chosen first so that a selection caused by the clicks below would show as
    // another number.
    m_form->Command2_Click(5);
    m_form->cmd_inf->setFocus();
    QTRY_VERIFY(m_form->cmd_inf->hasFocus());
    QSignalSpy button(hidden, &QPushButton::clicked);
    QSignalSpy panel(m_form->Picture1, &ui::Panel::gotFocus);

    // The points are given in the button's own pixels, but the clicks should pass to the panel
    // behind it: once in the middle, once near the corner.
    click_at(*m_form, hidden, hidden->rect().center());
    click_at(*m_form, hidden, QPoint(1, 1));

    QCOMPARE(button.count(), 0);
    QCOMPARE(m_form->state().motion_no, 5);
    // The panel takes the focus and hands it straight on, so its signal is the proof that it was
    // reached; two clicks may give more than one.
    QVERIFY(panel.count() >= 1);
    QTRY_VERIFY(m_form->Command1->hasFocus());
}

void TestUiSelection::label1TakesClicks_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < 21; ++index)
        QTest::addRow("Label1(%d)", index) << index;
}

// Every element, the section headings, scroll-bar titles, end labels and the
// LINE labels alike, reports its own click.
void TestUiSelection::label1TakesClicks()
{
    QFETCH(int, index);
    // A QSignalSpy is a QObject and cannot be copied or moved, so the vector holds pointers. The
    // spies stand in the order of Label1, which lets the index be used for both.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (ui::ClickLabel *label : m_form->Label1)
        spies.push_back(std::make_unique<QSignalSpy>(label, &ui::ClickLabel::clicked));

    // Boxes overlap (a title's box reaches over an end label): click where
    // nothing lies in front of this element.
    ui::ClickLabel *label = m_form->Label1[size_t(index)];
    // A negative x means that no free pixel has been found yet; both loops below test it and stop
    // at the first hit.
    QPoint at(-1, -1);
    // Scans the label row by row and asks the form which child lies on top at each pixel. The
    // point is mapped to the form because childAt() takes the form's coordinates.
    for (int y = 0; y < label->height() && at.x() < 0; ++y) {
        for (int x = 0; x < label->width() && at.x() < 0; ++x) {
            if (m_form->childAt(label->mapTo(m_form.get(), QPoint(x, y))) == label)
                at = QPoint(x, y);
        }
    }
    // Without a free pixel the click would go to a neighbour, and the counts below would blame the
    // wrong label.
    QVERIFY2(at.x() >= 0, "wholly covered");

    click_at(*m_form, label, at);

    // The neighbours are checked as well, so a click that reached two overlapping labels would
    // fail: for index 4, spy 4 must read 1 and the other twenty 0.
    for (int i = 0; i < 21; ++i)
        QCOMPARE(spies[size_t(i)]->count(), i == index ? 1 : 0);
}

void TestUiSelection::otherLabelsTakeNoClicks_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Label2", "Label3", "Label4", "Label5"})
        QTest::newRow(name) << QString::fromUtf8(name);
}

void TestUiSelection::otherLabelsTakeNoClicks()
{
    QFETCH(QString, name);
    auto *label = control<QLabel>(*m_form, name);
    QVERIFY(label);
    // These are plain labels with no clicked signal of their own to watch, so the spies go on the
    // controls that do report clicks, the Label1 elements and the pictures.
    QVERIFY(!qobject_cast<ui::ClickLabel *>(label));
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (ui::ClickLabel *element : m_form->Label1)
        spies.push_back(std::make_unique<QSignalSpy>(element, &ui::ClickLabel::clicked));
    for (ui::Picture *picture : m_form->Image2)
        spies.push_back(std::make_unique<QSignalSpy>(picture, &ui::Picture::clicked));

    click_at(*m_form, label, QPoint(3, 3));

    // None of the clickable controls may report a click that was made on a plain label.
    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
}

void TestUiSelection::drawnControlsLetClicksThrough_data()
{
    // Each row names a drawn control, a point on it and who should get the click there. Numbers
    // added after px() are pixels that move the point further into the shape or onto its rim.
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QPoint>("at");        // in the container's pixels
    QTest::addColumn<QString>("receiver");  // a Label1 element, or a panel that takes the focus

    QTest::newRow("Line1(0) over Label1(6)")
        << QStringLiteral("Line1(0)") << QPoint(px(1500), px(1272)) << QStringLiteral("Label1(6)");
    // The next two rows use the same shape at the same height: where its heading lies the label
    // gets the click, and beside the heading the panel does.
    QTest::newRow("Shape5(0) under Label1(4)")
        << QStringLiteral("Shape5(0)") << QPoint(px(1000), px(1344) + 10) << QStringLiteral("Label1(4)");
    QTest::newRow("Shape5(0) beside its heading")
        << QStringLiteral("Shape5(0)") << QPoint(px(72) + 3, px(1344) + 10) << QStringLiteral("Picture1");
    QTest::newRow("Shape4 rim") << QStringLiteral("Shape4") << QPoint(px(1224) + 13, px(432) + 20)
                                << QStringLiteral("Picture1");
    QTest::newRow("Shape6 in the P in P box")
        << QStringLiteral("Shape6") << QPoint(px(3792) + 4, px(72) + 36) << QStringLiteral("Picture1");
    QTest::newRow("Shape11 beside LINE A")
        << QStringLiteral("Shape11") << QPoint(px(144) + 2, px(204) + 10) << QStringLiteral("Picture2");
    QTest::newRow("Shape1 rim") << QStringLiteral("Shape1") << QPoint(px(1152) + 1, px(96) + 10)
                                << QStringLiteral("Picture2");
    QTest::newRow("Shape8 rim") << QStringLiteral("Shape8") << QPoint(px(216) + 2, px(168) + 10)
                                << QStringLiteral("Picture5");
}

void TestUiSelection::drawnControlsLetClicksThrough()
{
    QFETCH(QString, drawn);
    QFETCH(QPoint, at);
    QFETCH(QString, receiver);
    QWidget *over = control(*m_form, drawn);
    QVERIFY(over);
    // A point off the drawn control would reach the receiver anyway, and the row would prove
    // nothing.
    QVERIFY2(over->geometry().contains(at), "the point must lie on the drawn control");
    QObject *target = control<QObject>(*m_form, receiver);
    QVERIFY(target);
    std::unique_ptr<QSignalSpy> spy;
    // A label answers with clicked, a panel with gotFocus, so the type of the receiver decides
    // which signal is counted.
    if (auto *label = qobject_cast<ui::ClickLabel *>(target))
        spy = std::make_unique<QSignalSpy>(label, &ui::ClickLabel::clicked);
    else
        spy = std::make_unique<QSignalSpy>(qobject_cast<ui::Panel *>(target), &ui::Panel::gotFocus);

    // geometry() and the row's point are both in the parent's coordinates, so the click is made
    // relative to the parent, not to the drawn control.
    click_at(*m_form, over->parentWidget(), at);

    QCOMPARE(spy->count(), 1);
}

void TestUiSelection::pictureSelectsItsMotion_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("motion");
    // The position in the array is the picture's index, the number there its motion: Image2(1)
    // selects motion 20 and Image2(6) motion 10. Motions 1 to 21 appear once each, and 22 has no
    // picture.
    const int motion_of_picture[21] = {1, 20, 2, 3, 4, 5, 10, 11, 12, 13, 14, 6, 7, 8, 9, 19, 17, 18, 16, 15, 21};
    for (int index = 0; index < 21; ++index)
        QTest::addRow("Image2(%d) selects %d", index, motion_of_picture[index]) << index << motion_of_picture[index];
}

void TestUiSelection::pictureSelectsItsMotion()
{
    QFETCH(int, index);
    QFETCH(int, motion);
    ui::Picture *picture = m_form->Image2[size_t(index)];
    // Same left edge, and the picture ends above the button's top: this ties the table to the
    // layout, so a wrong pair fails here before any click.
    QPushButton *button = m_form->Command2[size_t(motion)];
    // The picture stands just above the button of its motion.
    QCOMPARE(picture->x(), button->x());
    QVERIFY(picture->geometry().bottom() < button->y());
    // Motion 22 is in no row of the table, so the click has to change the selection in every row.
    m_form->Command2_Click(22);
    m_form->cmd_inf->setFocus();

    click_at(*m_form, picture, picture->rect().center());

    QCOMPARE(m_form->state().motion_no, motion);
    // The marker frames the button of the motion, not the clicked picture: its corner lies 3
    // pixels left of and above the button's.
    QCOMPARE(m_form->Shape4->pos(), button->pos() - QPoint(3, 3));
    QVERIFY(m_form->Shape4->isVisible());
    QTRY_VERIFY(m_form->Command1->hasFocus());
}

void TestUiSelection::buttonSelectsItsMotion_data()
{
    QTest::addColumn<int>("motion");
    QTest::addColumn<int>("standby_next");
    // Odd motions run with standby next and even ones with start next, so both places the focus
    // can go to are covered without doubling the rows.
    for (int motion = 1; motion <= 22; ++motion)
        QTest::addRow("Command2(%d)", motion) << motion << motion % 2;
}

void TestUiSelection::buttonSelectsItsMotion()
{
    QFETCH(int, motion);
    QFETCH(int, standby_next);
    showForm(standby_next == 1);
    QPushButton *button = m_form->Command2[size_t(motion)];
    // Taken before the click, to show for motion 8 that the marker already stood in its place.
    const QPoint shape_before = m_form->Shape4->pos();

    click_at(*m_form, button, button->rect().center());

    QCOMPARE(m_form->state().motion_no, motion);
    QCOMPARE(m_form->Shape4->pos(), button->pos() - QPoint(3, 3));
    // The size is the same for each motion; selecting moves the marker and does not resize it.
    QCOMPARE(m_form->Shape4->size(), QSize(px(492), px(324)));
    QVERIFY(m_form->Shape4->isVisible());
    if (motion == 8)
        QCOMPARE(m_form->Shape4->pos(), shape_before);  // created around motion 8
    QTRY_VERIFY(nextStepButton()->hasFocus());
}

void TestUiSelection::selectingAgainChangesNothing()
{
    QPushButton *button = m_form->Command2[5];
    click_at(*m_form, button, button->rect().center());
    const QPoint marker = m_form->Shape4->pos();
    // The focus is taken away again so that the second click has something to give back.
    m_form->cmd_inf->setFocus();
    QTRY_VERIFY(m_form->cmd_inf->hasFocus());

    click_at(*m_form, button, button->rect().center());

    QCOMPARE(m_form->state().motion_no, 5);
    QCOMPARE(m_form->Shape4->pos(), marker);
    // Although the motion stays the same, the click must still send the focus to the next step; an
    // early return for an unchanged motion would break this.
    QTRY_VERIFY(m_form->Command1->hasFocus());
}

void TestUiSelection::noFocusMoveWhileLoading()
{
    showForm(true, true);
    m_form->cmd_inf->setFocus();
    QTRY_VERIFY(m_form->cmd_inf->hasFocus());

    // The handler is called directly, since a real click could move the focus by itself and hide
    // what the handler does.
    m_form->Command2_Click(8);

    QCOMPARE(m_form->state().motion_no, 8);
    QVERIFY(m_form->cmd_inf->hasFocus());
}

void TestUiSelection::scrollBarsTakeTheSessionRange_data()
{
    QTest::addColumn<QString>("name");
    // The enum travels through the table as an int, and the test casts it back.
    QTest::addColumn<int>("which");
    QTest::newRow("HScroll1") << QStringLiteral("HScroll1") << int(session::Scroll::random_size);
    QTest::newRow("HScroll2") << QStringLiteral("HScroll2") << int(session::Scroll::system_duration);
    QTest::newRow("HScroll3") << QStringLiteral("HScroll3") << int(session::Scroll::random_hold);
    QTest::newRow("HScroll4") << QStringLiteral("HScroll4") << int(session::Scroll::rotation_size);
    QTest::newRow("HScroll5") << QStringLiteral("HScroll5") << int(session::Scroll::rotation_shape);
}

// The session refuses what the bar cannot show, and a run reads the session:
// the two must agree on each bar's ends and on its value.
void TestUiSelection::scrollBarsTakeTheSessionRange()
{
    QFETCH(QString, name);
    QFETCH(int, which);
    const auto scroll = session::Scroll(which);
    auto *bar = control<ui::ScrollBar>(*m_form, name);
    QVERIFY(bar);
    const auto [lowest, highest] = session::scroll_range(scroll);
    QCOMPARE(bar->minimum(), lowest);
    QCOMPARE(bar->maximum(), highest);
    QCOMPARE(bar->value(), session::scroll_value(m_form->state().scroll, scroll));
    // First from bar to session, then from session to bar. HScroll5, for example, starts at 10,
    // goes to 20 through the bar and then to 1 through the session, so each step is a real change.
    bar->setValue(highest);
    QCOMPARE(session::scroll_value(m_form->state().scroll, scroll), highest);
    QVERIFY(m_session->setScroll(scroll, lowest));
    QCOMPARE(bar->value(), lowest);

    // With the pattern panel disabled, as during a run, the session keeps its
    // value and the bar goes back to it.
    session::State locked = m_form->state();
    // The state was copied before the form is dropped and carries the lowest value into the new
    // session; only the pattern panel is switched off.
    locked.pattern_enabled = false;
    m_form.reset();
    m_session.reset(); // one session at a time
    m_session = std::make_unique<session::Session>(locked);
    m_form = std::make_unique<ui::Form1>(*m_session);
    // The earlier pointer died with the old form, so the bar has to be looked up again.
    bar = control<ui::ScrollBar>(*m_form, name);
    QCOMPARE(bar->value(), lowest);
    // The bar accepts the value for a moment, the session refuses it, and the bar must return:
    // HScroll5 set to 20 reads 1 again.
    bar->setValue(highest);
    QCOMPARE(bar->value(), lowest);
    QCOMPARE(session::scroll_value(m_form->state().scroll, scroll), lowest);
}

void TestUiSelection::hscroll5ShowsItsValue_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("lowest") << 1 << QStringLiteral("1");
    QTest::newRow("highest") << 20 << QStringLiteral("20");
    QTest::newRow("middle") << 13 << QStringLiteral("13");
}

void TestUiSelection::hscroll5ShowsItsValue()
{
    QFETCH(int, value);
    QFETCH(QString, shown);
    m_form->HScroll5->setValue(value);
    QCOMPARE(m_form->Label3->text(), shown);
}

void TestUiSelection::hscroll5ShowsTheDraggedThumb()
{
    // Without tracking the value only changes on release, so what the label
    // shows meanwhile comes from the drag alone.
    m_form->HScroll5->setTracking(false);
    // Qt sends sliderMoved only while the slider counts as held down, so this must come before the
    // positions are set.
    m_form->HScroll5->setSliderDown(true);
    m_form->HScroll5->setSliderPosition(4);
    // Still the starting value: the label's 4 can only come from the thumb's position.
    QCOMPARE(m_form->HScroll5->value(), 10);
    QCOMPARE(m_form->Label3->text(), QStringLiteral("4"));
    m_form->HScroll5->setSliderPosition(17);
    QCOMPARE(m_form->Label3->text(), QStringLiteral("17"));
    // Letting go makes Qt take the last position as the value, so 17 now stands in both places.
    m_form->HScroll5->setSliderDown(false);
    QCOMPARE(m_form->HScroll5->value(), 17);
    QCOMPARE(m_form->Label3->text(), QStringLiteral("17"));
}

void TestUiSelection::scrollBarClickKeepsFocusOnNextStep_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("standby_next");
    for (const char *name : {"HScroll1", "HScroll2", "HScroll3", "HScroll4", "HScroll5"}) {
        QTest::addRow("%s, standby next", name) << QString::fromUtf8(name) << 1;
        QTest::addRow("%s, start next", name) << QString::fromUtf8(name) << 0;
    }
}

void TestUiSelection::scrollBarClickKeepsFocusOnNextStep()
{
    QFETCH(QString, name);
    QFETCH(int, standby_next);
    showForm(standby_next == 1);
    auto *bar = control<ui::ScrollBar>(*m_form, name);
    QVERIFY(bar);
    const int before = bar->value();
    // The style works out where the arrow lies from these fields, so they must match the bar as it
    // stands, its range and thumb position included.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect right_arrow =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddLine, bar);
    // A style that draws no arrow buttons gives an empty rectangle; the row then stops here and
    // does not click at a meaningless point.
    QVERIFY(!right_arrow.isEmpty());

    click_at(*m_form, bar, right_arrow.center());

    // One click on the arrow is one single step, which also shows that the click hit the arrow and
    // not the groove, where a page step would apply.
    QCOMPARE(bar->value(), before + bar->singleStep());
    QTRY_VERIFY(nextStepButton()->hasFocus());
    QVERIFY(!bar->hasFocus());
}

void TestUiSelection::panelsHandTheFocusOn_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QPoint>("at");  // an empty spot, in the panel's pixels
    QTest::addColumn<bool>("handed_on");
    QTest::newRow("Picture1") << QStringLiteral("Picture1") << QPoint(px(900), px(2430)) << true;
    QTest::newRow("Picture2") << QStringLiteral("Picture2") << QPoint(px(1000), px(900)) << true;
    QTest::newRow("Picture5") << QStringLiteral("Picture5") << QPoint(px(2500), px(300)) << true;
    // The dark rims have no focus handler, so they must not keep the focus.
    QTest::newRow("Picture4") << QStringLiteral("Picture4") << QPoint(1, 2) << false;
    QTest::newRow("Picture3") << QStringLiteral("Picture3") << QPoint(1, 20) << false;
}

void TestUiSelection::panelsHandTheFocusOn()
{
    QFETCH(QString, panel);
    QFETCH(QPoint, at);
    QFETCH(bool, handed_on);
    QWidget *target = control(*m_form, panel);
    QVERIFY(target);
    m_form->cmd_inf->setFocus();
    QTRY_VERIFY(m_form->cmd_inf->hasFocus());
    // Confirms that the spot is empty: a child there would take the click instead of the panel. A
    // change of layout may need a new point in the table.
    QCOMPARE(target->childAt(at), nullptr);

    click_at(*m_form, target, at);

    // The expected move is waited for, while in the other case the focus must simply still be
    // where it was put.
    if (handed_on)
        QTRY_VERIFY(m_form->Command1->hasFocus());
    else
        QVERIFY(m_form->cmd_inf->hasFocus());
}

void TestUiSelection::focusNextSkipsADisabledButton()
{
    m_form->cmd_inf->setFocus();
    QTRY_VERIFY(m_form->cmd_inf->hasFocus());
    // Standby is next, so Command1 would be the target of focus_next().
    m_form->Command1->setEnabled(false);  // as during a run

    m_form->focus_next();

    // The focus stays where it is; it does not fall through to cmd_start, although that button is
    // enabled.
    QVERIFY(m_form->cmd_inf->hasFocus());
}

void TestUiSelection::tabMovesBetweenTheMainButtons()
{
    m_form->Command1->setFocus();
    QTRY_VERIFY(m_form->Command1->hasFocus());
    // The first Tab goes to cmd_start and the second comes back, so the two buttons form a closed
    // ring and controls such as cmd_inf are not stops on the way.
    QTest::keyClick(m_form.get(), Qt::Key_Tab);
    QTRY_VERIFY(m_form->cmd_start->hasFocus());
    QTest::keyClick(m_form.get(), Qt::Key_Tab);
    QTRY_VERIFY(m_form->Command1->hasFocus());
}

void TestUiSelection::timerTicks_data()
{
    QTest::addColumn<int>("standby_next");
    QTest::addColumn<QString>("frame");  // the frame of the next step
    QTest::addColumn<QString>("other");  // the other main button's frame
    QTest::newRow("standby next") << 1 << QStringLiteral("Shape8") << QStringLiteral("Shape7");
    QTest::newRow("start next") << 0 << QStringLiteral("Shape7") << QStringLiteral("Shape8");
}

// The marker and the frame of the next step blink in opposite colours, the
// other frame stays grey.
void TestUiSelection::timerTicks()
{
    QFETCH(int, standby_next);
    QFETCH(QString, frame);
    QFETCH(QString, other);
    showForm(standby_next == 1);
    const QColor yellow(255, 255, 0);
    const QColor red(255, 0, 0);
    const QColor grey(192, 192, 192);
    auto *next = control<ui::Shape>(*m_form, frame);
    auto *rest = control<ui::Shape>(*m_form, other);
    QVERIFY(next && rest);
    // Starts from a wrong colour, so the grey expected below must have been painted by a tick.
    rest->setFillColour(yellow);  // left over from the other step
    // Set up before the timer starts, so that the first tick is not missed.
    QSignalSpy ticks(m_form->Timer1, &QTimer::timeout);
    m_form->Timer1->start();

    QVERIFY(ticks.wait(2000));
    // The phase goes from 0 to 1 on the first tick and back to 0 on the second. Phase 1 gives a
    // red marker and a yellow frame, phase 0 the reverse.
    QCOMPARE(m_form->state().blink_phase, 1);
    QCOMPARE(m_form->Shape4->fillColour(), red);
    QCOMPARE(next->fillColour(), yellow);
    QCOMPARE(rest->fillColour(), grey);

    QVERIFY(ticks.wait(2000));
    // The second tick is needed to show that the colours swap back and that the other frame stays
    // grey in both phases.
    QCOMPARE(m_form->state().blink_phase, 0);
    QCOMPARE(m_form->Shape4->fillColour(), yellow);
    QCOMPARE(next->fillColour(), red);
    QCOMPARE(rest->fillColour(), grey);
    m_form->Timer1->stop();
}

// Supplies main() with a QApplication and runs the private slots. The moc file has to be included
// after it because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TestUiSelection)
#include "test_ui_selection.moc"
