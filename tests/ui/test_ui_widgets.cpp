// The small controls both windows are drawn with, each in a small fixture:
// what takes a click and what lets it through, how shapes and pictures are
// drawn, twips to pixels, and the Japanese Gothic face.

#include "platform/screen.hpp"
#include "ui/fonts.hpp"
#include "ui/geometry.hpp"
#include "ui/widgets.hpp"

#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Checks the hand-made controls, the twips conversion and the Gothic font by building each control
// as a child of a small host window and looking at signals, pixels or geometry. Qt Test calls
// init() and cleanup() around every data row, so each row gets a fresh host, and the controls die
// with it through parent ownership. The host is painted green, a colour no control is given here,
// so green in a grabbed pixel means that nothing was drawn there. Clicks are sent to the host's
// native window rather than to a control, which leaves Qt to decide who receives them.
class TestUiWidgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void drawnControlsLetClicksThrough_data();
    void drawnControlsLetClicksThrough();
    void aClickIsPressAndReleaseOverIt_data();
    void aClickIsPressAndReleaseOverIt();
    void shapeFillAndOutline_data();
    void shapeFillAndOutline();
    void pictureStretchesToItsBox();
    void missingPictureDrawsNothing();
    void panelAndScrollBarReportTheFocus();
    void twipsRect_data();
    void twipsRect();
    void twipsRoundTrip();
    void gothicFace_data();
    void gothicFace();

private:
    QColor pixel(QWidget *widget, QPoint at);

    // Owns all widgets a test creates with plain new; they must not be deleted separately.
    std::unique_ptr<QWidget> m_host;
    // Lives for the whole run, unlike the host, and is removed with the test object.
    QTemporaryDir m_dir;
};

void TestUiWidgets::initTestCase()
{
    // The expected numbers in the twips tests assume 15 twips to a pixel. A failure here makes Qt
    // Test skip all the tests, instead of reporting many wrong sizes.
    QCOMPARE(platform::twips_per_pixel_x(), 15);
    QVERIFY(m_dir.isValid());
}

void TestUiWidgets::init()
{
    m_host = std::make_unique<QWidget>();
    m_host->resize(120, 80);
    QPalette palette = m_host->palette();
    palette.setColor(QPalette::Window, QColor(0, 255, 0));
    m_host->setPalette(palette);
    // Without this a child that leaves its area unpainted would not reliably show the green behind
    // it.
    m_host->setAutoFillBackground(true);
}

void TestUiWidgets::cleanup()
{
    m_host.reset();
}

QColor TestUiWidgets::pixel(QWidget *widget, QPoint at)
{
    // Grabs the host and not the widget, so see-through parts show what lies behind, and a point
    // beyond the widget's own box can be read too. The host need not be shown first. The point is
    // used directly as an image pixel, which holds at a device pixel ratio of 1.
    return m_host->grab().toImage().pixelColor(widget->mapTo(m_host.get(), at));
}

void TestUiWidgets::drawnControlsLetClicksThrough_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("label_clicked");
    QTest::addColumn<bool>("front_clicked");
    QTest::newRow("shape") << QStringLiteral("shape") << true << false;
    QTest::newRow("line") << QStringLiteral("line") << true << false;
    QTest::newRow("picture") << QStringLiteral("picture") << false << true;
}

// A label lies behind the control under test; the click lands on both.
void TestUiWidgets::drawnControlsLetClicksThrough()
{
    QFETCH(QString, kind);
    QFETCH(bool, label_clicked);
    QFETCH(bool, front_clicked);
    auto *label = new ui::ClickLabel(m_host.get());
    label->setGeometry(0, 0, 120, 80);
    QWidget *front = nullptr;
    std::unique_ptr<QSignalSpy> front_spy;
    if (kind == u"shape") {
        front = new ui::Shape(m_host.get());
        front->setGeometry(10, 10, 50, 30);
    } else if (kind == u"line") {
        auto *line = new ui::Line(m_host.get());
        line->setPoints(QPoint(5, 25), QPoint(100, 25));
        front = line;
    } else {
        auto *picture = new ui::Picture(m_host.get());
        picture->setGeometry(10, 10, 50, 30);
        // Only the picture gets a spy; for a shape or a line the label's count alone decides the
        // row.
        front_spy = std::make_unique<QSignalSpy>(picture, &ui::Picture::clicked);
        front = picture;
    }
    front->raise();
    QSignalSpy label_spy(label, &ui::ClickLabel::clicked);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    const QPoint at(30, 25);
    // Guards against a false pass: had the point missed the front control, the label would be
    // clicked without anything being let through.
    QVERIFY(front->geometry().contains(at));

    // Sent through the window, so Qt's own search for the child under the point runs. A click sent
    // straight to a widget would skip the very thing tested.
    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);

    QCOMPARE(label_spy.count(), label_clicked ? 1 : 0);
    if (front_spy)
        QCOMPARE(front_spy->count(), front_clicked ? 1 : 0);
}

void TestUiWidgets::aClickIsPressAndReleaseOverIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<bool>("clicked");
    for (const char *kind : {"label", "picture"}) {
        // The target covers x 10 to 59 and y 10 to 39, so (40, 30) is inside it. (100, 70) is
        // outside it but still within the 120 by 80 host.
        QTest::addRow("%s: released over it", kind) << QString::fromUtf8(kind) << QPoint(40, 30) << true;
        QTest::addRow("%s: dragged off", kind) << QString::fromUtf8(kind) << QPoint(100, 70) << false;
    }
}

void TestUiWidgets::aClickIsPressAndReleaseOverIt()
{
    QFETCH(QString, kind);
    QFETCH(QPoint, release);
    QFETCH(bool, clicked);
    std::unique_ptr<QSignalSpy> spy;
    QWidget *target = nullptr;
    if (kind == u"label") {
        auto *label = new ui::ClickLabel(m_host.get());
        spy = std::make_unique<QSignalSpy>(label, &ui::ClickLabel::clicked);
        target = label;
    } else {
        auto *picture = new ui::Picture(m_host.get());
        spy = std::make_unique<QSignalSpy>(picture, &ui::Picture::clicked);
        target = picture;
    }
    target->setGeometry(10, 10, 50, 30);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));

    QTest::mousePress(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // The press alone must not count. Qt delivers the release to the pressed widget even when the
    // pointer has left it, so the control has to judge by the release position.
    QCOMPARE(spy->count(), 0);
    QTest::mouseRelease(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier, release);

    QCOMPARE(spy->count(), clicked ? 1 : 0);
}

void TestUiWidgets::shapeFillAndOutline_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("outline");
    QTest::addColumn<QColor>("edge");
    QTest::newRow("outlined") << QColor(255, 255, 0) << QColor(0, 0, 128) << QColor(0, 0, 128);
    // An invalid colour means no outline, and the fill then reaches the edge pixels.
    QTest::newRow("no outline") << QColor(255, 0, 0) << QColor() << QColor(255, 0, 0);
}

void TestUiWidgets::shapeFillAndOutline()
{
    QFETCH(QColor, fill);
    QFETCH(QColor, outline);
    QFETCH(QColor, edge);
    auto *shape = new ui::Shape(m_host.get());
    shape->setGeometry(10, 10, 20, 12);
    QCOMPARE(shape->outlineColour(), QColor(0, 0, 0));  // black unless changed
    shape->setFillColour(fill);
    shape->setOutlineColour(outline);

    // The box is 20 by 12, so its last column is 19 and its last row 11. Corners in the edge
    // colour with fill already at (1, 1) pin the outline to one pixel, inside the box.
    for (const QPoint corner : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 11), QPoint(19, 11)})
        QCOMPARE(pixel(shape, corner), edge);
    QCOMPARE(pixel(shape, QPoint(1, 1)), fill);
    QCOMPARE(pixel(shape, QPoint(10, 6)), fill);
    QCOMPARE(pixel(shape, QPoint(20, 6)), QColor(0, 255, 0));  // nothing outside its box

    // A new fill must show after the shape has already been drawn once; the yellow row is the one
    // where the colour really changes.
    shape->setFillColour(QColor(255, 0, 0));
    QCOMPARE(pixel(shape, QPoint(10, 6)), QColor(255, 0, 0));
}

// A square drawing in a wide box fills the whole box, edge to edge.
void TestUiWidgets::pictureStretchesToItsBox()
{
    const QString path = m_dir.filePath(QStringLiteral("square.svg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10">)"
               R"(<rect width="10" height="10" fill="#0000ff"/></svg>)");
    // Closing flushes the buffered bytes, so the drawing is complete on disk before the picture is
    // given its path.
    file.close();
    auto *picture = new ui::Picture(m_host.get());
    picture->setGeometry(10, 10, 80, 20);
    picture->setSource(path);
    QVERIFY(picture->hasPicture());

    // Kept in proportion and centred, the square would be 20 by 20 and cover only x 30 to 49,
    // leaving the four corner points green.
    for (const QPoint at : {QPoint(1, 1), QPoint(78, 1), QPoint(1, 18), QPoint(78, 18), QPoint(40, 10)})
        QCOMPARE(pixel(picture, at), QColor(0, 0, 255));
}

void TestUiWidgets::missingPictureDrawsNothing()
{
    auto *picture = new ui::Picture(m_host.get());
    picture->setGeometry(10, 10, 40, 40);
    picture->setSource(QStringLiteral(":/pictures/not-there.svg"));
    picture->setTag(QStringLiteral("8"));
    // A source that cannot be loaded leaves the control usable: it keeps its tag and stays
    // see-through.
    QVERIFY(!picture->hasPicture());
    QCOMPARE(picture->tag(), QStringLiteral("8"));
    QCOMPARE(pixel(picture, QPoint(20, 20)), QColor(0, 255, 0));
}

void TestUiWidgets::panelAndScrollBarReportTheFocus()
{
    auto *panel = new ui::Panel(m_host.get());
    panel->setGeometry(0, 0, 60, 80);
    panel->setFillColour(QColor(192, 192, 192));
    auto *bar = new ui::ScrollBar(m_host.get());
    bar->setGeometry(65, 10, 50, 16);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QVERIFY(!(panel->focusPolicy() & Qt::TabFocus));
    QVERIFY(!(bar->focusPolicy() & Qt::TabFocus));
    QSignalSpy panel_focus(panel, &ui::Panel::gotFocus);
    QSignalSpy bar_focus(bar, &ui::ScrollBar::gotFocus);
    m_host->show();
    // Keyboard focus is only given inside an active window, so being exposed would not be enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(m_host.get()));
    QCOMPARE(pixel(panel, QPoint(30, 40)), QColor(192, 192, 192));

    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTRY_COMPARE(panel_focus.count(), 1);
    QTest::mouseClick(m_host->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(90, 18));
    QTRY_COMPARE(bar_focus.count(), 1);
    // Moving the focus away to the bar must not make the panel report again.
    QCOMPARE(panel_focus.count(), 1);
}

void TestUiWidgets::twipsRect_data()
{
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("one pixel") << QRect(0, 0, 15, 15) << QRect(0, 0, 1, 1);
    QTest::newRow("a motion button") << QRect(1272, 480, 396, 240) << QRect(85, 32, 26, 16);
    // Position and size are each rounded on their own: 7/15 gives 0, 8/15 gives 1, 22/15 gives 1
    // and 23/15 gives 2. Rounding the far edge instead would give a width of 2, since (7 + 22)/15
    // is nearly 2.
    QTest::newRow("rounds to nearest") << QRect(7, 8, 22, 23) << QRect(0, 1, 1, 2);
    QTest::newRow("the main window") << QRect(0, 0, 8124, 6060) << QRect(0, 0, 542, 404);
}

void TestUiWidgets::twipsRect()
{
    QFETCH(QRect, twips);
    QFETCH(QRect, pixels);
    QCOMPARE(ui::twips_rect(twips.x(), twips.y(), twips.width(), twips.height()), pixels);
}

void TestUiWidgets::twipsRoundTrip()
{
    auto *widget = new QWidget(m_host.get());
    ui::move_twips(widget, 1272, 480);
    QCOMPARE(widget->pos(), QPoint(85, 32));
    // Positions are held in whole pixels, so 1272 twips become 85 pixels and read back as 1275,
    // not as the value passed in.
    QCOMPARE(ui::twips_left(widget), 1275);
    QCOMPARE(ui::twips_top(widget), 480);
    // Three pixels to the left and up, as the selection frames are placed.
    ui::move_twips(widget, ui::twips_left(widget) - 45, ui::twips_top(widget) - 45);
    // 1275 - 45 is 1230 twips, or 82 pixels, and 480 - 45 is 435, or 29; once on the pixel grid,
    // no further rounding creeps in.
    QCOMPARE(widget->pos(), QPoint(82, 29));
}

void TestUiWidgets::gothicFace_data()
{
    QTest::addColumn<QString>("half_width");
    QTest::addColumn<QString>("full_width");
    QTest::newRow("system") << QStringLiteral("ｼｽﾃﾑ") << QStringLiteral("システム");
    QTest::newRow("random") << QStringLiteral("ﾗﾝﾀﾞﾑ") << QStringLiteral("ランダム");
    QTest::newRow("special") << QStringLiteral("ｽﾍﾟｼｬﾙ") << QStringLiteral("スペシャル");
    QTest::newRow("pattern") << QStringLiteral("ﾊﾟﾀｰﾝ") << QStringLiteral("パターン");
    QTest::newRow("size") << QStringLiteral("ｻｲｽﾞ") << QStringLiteral("サイズ");
}

// Half-width katakana are drawn at half the width of full-width characters
// (voiced marks are characters of their own), and every glyph is there.
void TestUiWidgets::gothicFace()
{
    QFETCH(QString, half_width);
    QFETCH(QString, full_width);
    const QFont font = ui::gothic_font(12, true);
    QCOMPARE(font.family(), ui::gothic_family());
    QVERIFY(font.bold());
    // QFont repeats the family asked for, while QFontInfo names the one actually found, so a
    // silent substitute is caught here.
    const QFontInfo info(font);
    QVERIFY2(info.family() == QStringLiteral("IPAGothic") || info.family() == QStringLiteral("Noto Sans CJK JP"),
             qPrintable(info.family()));
    const QFontMetrics metrics(font);
    for (const QChar c : half_width + full_width + QStringLiteral("回転速度遅小大ＡＢ１"))
        QVERIFY(metrics.inFont(c));
    const int em = metrics.horizontalAdvance(QStringLiteral("国"));
    // Doubling the measured width avoids halving an odd em in whole numbers. For ﾗﾝﾀﾞﾑ the mark
    // counts too: five characters, so two and a half ems against four for ランダム.
    QCOMPARE(metrics.horizontalAdvance(half_width) * 2, half_width.size() * em);
    QVERIFY(metrics.horizontalAdvance(full_width) > metrics.horizontalAdvance(half_width));
}

// Supplies a main() with the QApplication that widgets need.
QTEST_MAIN(TestUiWidgets)
#include "test_ui_widgets.moc"
