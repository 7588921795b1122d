// The main window as first created: every control where the layout puts it,
// with its caption, face, colours, stacking and starting state, at 96 dpi.

#include "form1_support.hpp"

#include "platform/screen.hpp"
#include "session/session.hpp"
#include "ui/form1.hpp"
#include "ui/widgets.hpp"

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <memory>
#include <utility>

using namespace form1_test;

// Builds the main form once, shows it, and compares what it finds there with tables of expected
// values. initTestCase() makes the session and the form and grabs a single image; the tests
// afterwards only read that form and image, so they share state without depending on each other's
// order. A _data() function fills the table for the test of the same name, and in most tables the
// row's tag is itself the control's name, which the test passes to control(). Layout figures are
// written in twips and converted by px() and px_rect(). Drawn colours are read from the image
// through pixel(), other properties from the widgets themselves.
class TestUiLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void window();
    void controls_data();
    void controls();
    void lines_data();
    void lines();
    void fonts_data();
    void fonts();
    void shapeColours_data();
    void shapeColours();
    void labelColours_data();
    void labelColours();
    void panelFills_data();
    void panelFills();
    void pictures_data();
    void pictures();
    void scrollBars_data();
    void scrollBars();
    void stacking_data();
    void stacking();
    void drawnColours_data();
    void drawnColours();
    void startingState();
    void tabStops();
    void handlersReachTheNamedControls_data();
    void handlersReachTheNamedControls();

private:
    // Takes a point in the container's own coordinates, in pixels; an empty container name means
    // the form itself.
    QColor pixel(const QString &container, QPoint at);

    // Declared before m_form, so it is destroyed after it: the form is constructed on this session
    // and must not outlive it.
    std::unique_ptr<session::Session> m_session;
    std::unique_ptr<ui::Form1> m_form;
    // The form as drawn at the end of initTestCase(). It is never refreshed, so a test that
    // changed a widget would not see the change here.
    QImage m_shot;
};

// If any check here fails, Qt Test runs none of the test functions, which is why they can use
// m_form without testing it for null. The _data() functions also run after this one, so they may
// read the form too.
void TestUiLayout::initTestCase()
{
    // Every expected rectangle below is computed for this screen.
    QCOMPARE(platform::twips_per_pixel_x(), 15);
    QCOMPARE(platform::twips_per_pixel_y(), 15);
    m_session = std::make_unique<session::Session>(QString()); // shown, never started up: no port
    m_form = std::make_unique<ui::Form1>(*m_session);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // The grab waits for the window to be exposed, so that it shows the form as laid out and
    // displayed.
    m_shot = m_form->grab().toImage();
    // Besides the form's size this settles the scale of the image: with a device pixel ratio of 2
    // it would be twice as wide and high, and the coordinates used by pixel() would hit the wrong
    // places.
    QCOMPARE(m_shot.size(), QSize(px(8124), px(6060)));
}

// Checks the frame and the form's own properties. The window can be minimised but offers no
// maximise button, in keeping with a layout made of fixed rectangles.
void TestUiLayout::window()
{
    QCOMPARE(m_form->windowTitle(), QStringLiteral("Kinewipe  V1.3"));
    QCOMPARE(m_form->size(), QSize(px(8124), px(6060)));
    QCOMPARE(m_form->palette().color(QPalette::Window), QColor(128, 128, 128));
    const Qt::WindowFlags flags = m_form->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!m_form->windowIcon().isNull());
    // An icon made from a file name is not null even when the file cannot be read, so only asking
    // for a pixmap shows that there is an image behind it.
    QVERIFY(!m_form->windowIcon().pixmap(32, 32).isNull());
}

// One row for each control, grouped by the container it sits in. The tag is the control's name,
// and the rectangle is left, top, width and height in twips, measured from the container's corner
// and not from the window's. At 15 twips a pixel, Picture1's left of 120 is pixel 8 and its top of
// 96 is pixel 6.
void TestUiLayout::controls_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("twips");
    // Null and empty differ here: a null caption skips the text check, while an empty one demands
    // that the control shows no text.
    QTest::addColumn<QString>("caption");  // null: not a captioned control

    // The default caption is the null QString, so a row without a fifth argument is checked for
    // place and class only.
    const auto row = [](const char *name, const char *container, const char *kind, QRect twips,
                        const QString &caption = QString()) {
        QTest::newRow(name) << QString::fromUtf8(container) << QString::fromUtf8(kind) << twips << caption;
    };
    const auto text = [](const char *utf8) { return QString::fromUtf8(utf8); };

    row("Picture4", "", "ui::Panel", {4944, 4176, 3132, 1812});
    row("Command3", "", "QPushButton", {7392, 1992, 612, 264}, text("説明"));
    row("Picture1", "", "ui::Panel", {120, 96, 4716, 5844});
    row("Command2(0)", "", "QPushButton", {816, 2328, 396, 372}, text("１"));
    row("Picture2", "", "ui::Panel", {4992, 2400, 3036, 1644});
    row("Picture3", "", "ui::Panel", {4944, 2352, 3132, 1764});
    row("Label4", "", "QLabel", {7200, 960, 876, 252}, text("V1.3"));
    row("Shape3", "", "ui::Shape", {7356, 1968, 696, 324});
    // A label without a caption in its row: its text is left unchecked.
    row("Label2", "", "QLabel", {5376, 1536, 2292, 204});
    row("Shape9", "", "ui::Shape", {72, 48, 4812, 5940});
    row("Image4", "", "ui::Picture", {5664, 1224, 1740, 300});
    row("Image3", "", "ui::Picture", {4968, 120, 3012, 1068});

    // Nested two deep: Picture5 is placed inside Picture4, and the rows after it are in turn
    // measured from Picture5.
    row("Picture5", "Picture4", "ui::Panel", {48, 72, 3012, 1668});

    row("Command1", "Picture5", "QPushButton", {288, 216, 1656, 420}, text("スタンバイ"));
    row("cmd_start", "Picture5", "QPushButton", {288, 816, 1668, 528}, text("スタート"));
    row("cmd_inf", "Picture5", "QPushButton", {2160, 1104, 684, 252}, text("STOP!"));
    row("Shape8", "Picture5", "ui::Shape", {216, 168, 1812, 552});
    row("Shape7", "Picture5", "ui::Shape", {216, 744, 1812, 684});

    row("cmd_lin_A_1", "Picture2", "QPushButton", {1200, 132, 408, 420}, text("1"));
    row("cmd_lin_a_2", "Picture2", "QPushButton", {1872, 132, 408, 420}, text("2"));
    row("cmd_lin_a_3", "Picture2", "QPushButton", {2496, 144, 408, 420}, text("3"));
    row("cmd_lin_b_3", "Picture2", "QPushButton", {2496, 1020, 408, 420}, text("3"));
    row("cmd_lin_b_2", "Picture2", "QPushButton", {1872, 1020, 408, 420}, text("2"));
    row("cmd_lin_b_1", "Picture2", "QPushButton", {1200, 1020, 408, 420}, text("1"));
    row("Image1", "Picture2", "ui::Picture", {1836, 648, 480, 300});
    row("Shape1", "Picture2", "ui::Shape", {1152, 96, 492, 504});
    row("Shape2", "Picture2", "ui::Shape", {1836, 984, 480, 504});
    row("Label1(0)", "Picture2", "ui::ClickLabel", {216, 252, 936, 432}, text("LINE Ａ"));
    row("Label1(17)", "Picture2", "ui::ClickLabel", {216, 1128, 936, 432}, text("LINE Ｂ"));
    row("Shape11", "Picture2", "ui::Shape", {144, 204, 876, 324});

    row("HScroll2", "Picture1", "ui::ScrollBar", {1848, 936, 2624, 264});
    row("HScroll1", "Picture1", "ui::ScrollBar", {1872, 2208, 2624, 264});
    row("HScroll3", "Picture1", "ui::ScrollBar", {1872, 2688, 2624, 264});
    row("HScroll4", "Picture1", "ui::ScrollBar", {1872, 3984, 2628, 264});
    row("HScroll5", "Picture1", "ui::ScrollBar", {1872, 4440, 2628, 264});
    // QStringLiteral("") is empty but not null, so controls() goes on to compare it and fails if
    // the button has any text.
    row("Command2(8)", "Picture1", "QPushButton", {1272, 480, 396, 240}, QStringLiteral(""));
    row("Command2(22)", "Picture1", "QPushButton", {4128, 360, 396, 240}, QStringLiteral(""));
    row("Command2(20)", "Picture1", "QPushButton", {4152, 1752, 396, 240}, QStringLiteral(""));
    row("Command2(21)", "Picture1", "QPushButton", {4152, 3552, 396, 240}, QStringLiteral(""));
    row("Command2(16)", "Picture1", "QPushButton", {1992, 5424, 396, 240}, QStringLiteral(""));
    row("Image2(13)", "Picture1", "ui::Picture", {1272, 48, 396, 396});
    row("Image2(1)", "Picture1", "ui::Picture", {4152, 1320, 396, 396});
    row("Image2(20)", "Picture1", "ui::Picture", {4152, 3096, 396, 396});
    row("Image2(15)", "Picture1", "ui::Picture", {4128, 4944, 396, 396});
    row("Label1(5)", "Picture1", "ui::ClickLabel", {330, 120, 930, 435}, text("ｼｽﾃﾑ"));
    row("Label1(4)", "Picture1", "ui::ClickLabel", {240, 1392, 936, 432}, text("ﾗﾝﾀﾞﾑ"));
    row("Label1(12)", "Picture1", "ui::ClickLabel", {276, 3192, 828, 336}, text("回  転"));
    row("Label1(13)", "Picture1", "ui::ClickLabel", {156, 4968, 936, 432}, text("ｽﾍﾟｼｬﾙ"));
    row("Label1(6)", "Picture1", "ui::ClickLabel", {1392, 984, 936, 432}, text("速度"));
    row("Label1(1)", "Picture1", "ui::ClickLabel", {1416, 2256, 936, 432}, text("ｻｲｽﾞ"));
    row("Label1(9)", "Picture1", "ui::ClickLabel", {1392, 2736, 936, 432}, text("速度"));
    row("Label1(20)", "Picture1", "ui::ClickLabel", {1416, 4056, 936, 432}, text("ｻｲｽﾞ"));
    row("Label1(14)", "Picture1", "ui::ClickLabel", {840, 4488, 936, 432}, text("ﾊﾟﾀｰﾝ"));
    row("Label1(8)", "Picture1", "ui::ClickLabel", {1896, 792, 444, 276}, text("速"));
    row("Label1(7)", "Picture1", "ui::ClickLabel", {4272, 792, 444, 276}, text("遅"));
    row("Label1(3)", "Picture1", "ui::ClickLabel", {1920, 2064, 444, 276}, text("小"));
    row("Label1(2)", "Picture1", "ui::ClickLabel", {4272, 2064, 444, 276}, text("大"));
    row("Label1(19)", "Picture1", "ui::ClickLabel", {1944, 3840, 444, 276}, text("小"));
    row("Label1(18)", "Picture1", "ui::ClickLabel", {4296, 3840, 444, 276}, text("大"));
    row("Label1(16)", "Picture1", "ui::ClickLabel", {1944, 4296, 444, 276}, text("１"));
    row("Label1(15)", "Picture1", "ui::ClickLabel", {4296, 4296, 444, 276}, text("20"));
    row("Label3", "Picture1", "QLabel", {1464, 4440, 324, 276}, text("10"));
    row("Label5", "Picture1", "QLabel", {3936, 120, 828, 276}, text("P in P"));
    row("Shape4", "Picture1", "ui::Shape", {1224, 432, 492, 324});
    row("Shape5(1)", "Picture1", "ui::Shape", {72, 72, 1056, 300});
    row("Shape5(0)", "Picture1", "ui::Shape", {72, 1344, 1056, 300});
    row("Shape5(2)", "Picture1", "ui::Shape", {72, 3120, 1056, 300});
    row("Shape5(3)", "Picture1", "ui::Shape", {72, 4920, 1056, 300});
    row("Shape6", "Picture1", "ui::Shape", {3792, 72, 828, 612});
}

// Finds the control by the row's tag, then compares class, parent, rectangle, visibility and,
// where the row has one, the caption.
void TestUiLayout::controls()
{
    QFETCH(QString, container);
    QFETCH(QString, kind);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);

    const QString name = QString::fromUtf8(QTest::currentDataTag());
    QWidget *widget = control(*m_form, name);
    QVERIFY2(widget, qPrintable(name));
    // className() gives the exact class with its namespace, so a plain QLabel does not pass for a
    // ui::ClickLabel, nor the other way round.
    QCOMPARE(QString::fromUtf8(widget->metaObject()->className()), kind);
    QWidget *parent = widget->parentWidget();
    // A direct child of the form is reported as a null string, which compares equal to the empty
    // container name in its row.
    QCOMPARE(parent == m_form.get() ? QString() : parent->objectName(), container);
    QCOMPARE(widget->geometry(), px_rect(twips.x(), twips.y(), twips.width(), twips.height()));
    // isVisible() also needs every ancestor to be shown, so this holds only because initTestCase()
    // has shown the form.
    QVERIFY(widget->isVisible());
    if (caption.isNull())
        return;
    // A row may carry a caption only if its control is a QPushButton or derives from QLabel, since
    // these two casts are the only sources of the text.
    if (auto *button = qobject_cast<QPushButton *>(widget))
        QCOMPARE(button->text(), caption);
    else
        QCOMPARE(qobject_cast<QLabel *>(widget)->text(), caption);
}

// The lines have end points instead of a rectangle, so they have a table of their own. The points
// are in twips within Picture1; each pair shares one y, so all three lines are horizontal.
void TestUiLayout::lines_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("Line1(0)") << QPoint(90, 1272) << QPoint(4600, 1272);
    QTest::newRow("Line1(1)") << QPoint(96, 3024) << QPoint(4606, 3024);
    QTest::newRow("Line1(2)") << QPoint(96, 4824) << QPoint(4606, 4824);
}

void TestUiLayout::lines()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    auto *line = control<ui::Line>(*m_form, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(line);
    QCOMPARE(line->parentWidget(), m_form->Picture1);
    QCOMPARE(line->from(), QPoint(px(from.x()), px(from.y())));
    QCOMPARE(line->to(), QPoint(px(to.x()), px(to.y())));
    // The end points are in the parent's coordinates, as geometry() is. A widget cannot draw
    // outside its geometry, and a rectangle of no height contains no point, so even a horizontal
    // line needs a widget at least one pixel high.
    QVERIFY(line->geometry().contains(line->from()));
    QVERIFY(line->geometry().contains(line->to()));
    QCOMPARE(line->colour(), QColor(128, 128, 128));
}

void TestUiLayout::fonts_data()
{
    // Qt Test checks the type of each value streamed into a row against its column, so whole sizes
    // must be written 9.0 and not 9.
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::newRow("Command1") << 9.0 << false;
    QTest::newRow("cmd_start") << 12.0 << true;
    QTest::newRow("cmd_inf") << 9.0 << false;
    QTest::newRow("Command3") << 9.0 << false;
    QTest::newRow("Command2(0)") << 12.0 << false;
    QTest::newRow("Command2(8)") << 12.0 << false;
    QTest::newRow("cmd_lin_b_3") << 12.0 << false;
    QTest::newRow("Label1(0)") << 9.0 << true;
    QTest::newRow("Label1(5)") << 12.0 << true;
    QTest::newRow("Label1(4)") << 12.0 << true;
    QTest::newRow("Label1(13)") << 12.0 << true;
    QTest::newRow("Label1(12)") << 9.0 << true;
    QTest::newRow("Label1(1)") << 9.0 << true;
    QTest::newRow("Label1(14)") << 9.0 << true;
    QTest::newRow("Label1(8)") << 6.0 << false;
    QTest::newRow("Label1(15)") << 6.0 << false;
    QTest::newRow("Label5") << 9.6 << false;
    QTest::newRow("Label3") << 9.0 << false;
    QTest::newRow("Label4") << 9.0 << false;
}

// The Japanese Gothic face stands in for "ＭＳ ゴシック" and has every glyph of
// the caption: half-width katakana, full-width letters and kanji.
void TestUiLayout::fonts()
{
    // QFont tells what was asked for and QFontInfo what the system supplied. The family is
    // therefore checked twice: the name requested must stay as it is, while the face actually used
    // must be one of the two named here.
    QFETCH(double, points);
    QFETCH(bool, bold);
    QWidget *widget = control(*m_form, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(widget);
    const QFont font = widget->font();
    QCOMPARE(font.family(), QStringLiteral("ＭＳ ゴシック"));
    const QFontInfo info(font);
    QVERIFY2(info.family() == QStringLiteral("IPAGothic") || info.family() == QStringLiteral("Noto Sans CJK JP"),
             qPrintable(info.family()));
    QCOMPARE(font.pointSizeF(), points);
    // 9.6 points is 9.6 * 96 / 72 = 12.8, rounded to 13 pixels; cutting off the fraction would
    // give 12. The other sizes come out whole: 6, 9 and 12 points are 8, 12 and 16 pixels.
    QCOMPARE(info.pixelSize(), int(std::lround(points * 96 / 72)));  // whole pixels at 96 dpi
    QCOMPARE(info.bold(), bold);

    const auto *button = qobject_cast<QPushButton *>(widget);
    const QString caption = button ? button->text() : qobject_cast<QLabel *>(widget)->text();
    const QFontMetrics metrics(font);
    // Tests one UTF-16 unit at a time, which is enough for these captions as none of their
    // characters needs a surrogate pair. An empty caption, as on Command2(8), passes without a
    // check. A missing glyph is reported by code, for instance U+ff11 for the full-width 1.
    for (const QChar c : caption)
        QVERIFY2(metrics.inFont(c), qPrintable(QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0'))));
}

void TestUiLayout::shapeColours_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("outline");  // invalid: no outline
    const QColor black(0, 0, 0);
    // A default QColor is invalid, which in this table means that the shape has no outline.
    const QColor none;
    QTest::newRow("Shape1") << QColor(255, 255, 0) << black;
    QTest::newRow("Shape2") << QColor(255, 255, 0) << black;
    QTest::newRow("Shape3") << QColor(255, 0, 0) << none;
    QTest::newRow("Shape4") << QColor(255, 255, 0) << black;
    QTest::newRow("Shape5(0)") << QColor(128, 128, 128) << QColor(0, 0, 128);
    QTest::newRow("Shape5(3)") << QColor(128, 128, 128) << QColor(0, 0, 128);
    QTest::newRow("Shape6") << QColor(255, 255, 255) << black;
    QTest::newRow("Shape7") << QColor(192, 192, 192) << none;
    QTest::newRow("Shape8") << QColor(192, 192, 192) << none;
    QTest::newRow("Shape9") << QColor(64, 64, 64) << black;
    QTest::newRow("Shape11") << QColor(255, 0, 0) << none;
}

void TestUiLayout::shapeColours()
{
    QFETCH(QColor, fill);
    QFETCH(QColor, outline);
    auto *shape = control<ui::Shape>(*m_form, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(shape);
    QCOMPARE(shape->fillColour(), fill);
    // Validity is compared first, so an outline that should not be there fails just as a missing
    // one does; the colour is compared only where one is expected.
    QCOMPARE(shape->outlineColour().isValid(), outline.isValid());
    if (outline.isValid())
        QCOMPARE(shape->outlineColour(), outline);
}

// Text colour and background of the labels; opaque stands for a label that fills its own
// background.
void TestUiLayout::labelColours_data()
{
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("opaque");
    QTest::newRow("Label1(0)") << QColor(0, 64, 64) << false;
    QTest::newRow("Label1(17)") << QColor(0, 64, 64) << false;
    QTest::newRow("Label1(6)") << QColor(0, 64, 64) << false;
    QTest::newRow("Label1(14)") << QColor(0, 64, 64) << false;
    QTest::newRow("Label1(5)") << QColor(255, 255, 255) << false;
    QTest::newRow("Label1(12)") << QColor(255, 255, 255) << false;
    QTest::newRow("Label1(7)") << QColor(0, 0, 0) << false;
    QTest::newRow("Label1(16)") << QColor(0, 0, 0) << false;
    QTest::newRow("Label5") << QColor(0, 0, 0) << false;
    // The one opaque label in the table. It overlaps Label1(14), which reaches from 840 to 1776
    // twips while Label3 begins at 1464, so its fill covers what lies behind the number.
    QTest::newRow("Label3") << QColor(0, 0, 0) << true;
}

void TestUiLayout::labelColours()
{
    QFETCH(QColor, text);
    QFETCH(bool, opaque);
    auto *label = control<QLabel>(*m_form, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(label);
    QCOMPARE(label->palette().color(QPalette::WindowText), text);
    // Disabling the pattern panel must not change how its labels look.
    QCOMPARE(label->palette().color(QPalette::Disabled, QPalette::WindowText), text);
    QCOMPARE(label->autoFillBackground(), opaque);
}

void TestUiLayout::panelFills_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::newRow("Picture1") << QColor(192, 192, 192);
    QTest::newRow("Picture2") << QColor(192, 192, 192);
    QTest::newRow("Picture3") << QColor(64, 64, 64);
    QTest::newRow("Picture4") << QColor(64, 64, 64);
    QTest::newRow("Picture5") << QColor(192, 192, 192);
}

// Compares the colour the panel reports; drawnColours() checks some of these fills as they come
// out on the image.
void TestUiLayout::panelFills()
{
    QFETCH(QColor, fill);
    auto *panel = control<ui::Panel>(*m_form, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(panel);
    QCOMPARE(panel->fillColour(), fill);
}

// The picture tagged "Image2(n)" must carry a motion number as its tag and show the file of that
// number. The three other pictures have an empty tag.
void TestUiLayout::pictures_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("source");
    // The number is padded to two digits in the file name but not in the tag: motion 8 has the tag
    // "8" and the source motion-08.svg.
    const auto motion = [](int index, int motion_no) {
        const QByteArray name = "Image2(" + QByteArray::number(index) + ')';
        QTest::newRow(name.constData()) << QString::number(motion_no)
                                        << QStringLiteral(":/pictures/motion-%1.svg").arg(motion_no, 2, 10, QLatin1Char('0'));
    };
    // The position in this array is the index of Image2 and the value its motion number, and the
    // two mostly differ: Image2(13) shows motion 8, Image2(1) motion 20. Each number from 1 to 21
    // occurs exactly once, so no two pictures stand for the same motion.
    const int motion_of_picture[21] = {1, 20, 2, 3, 4, 5, 10, 11, 12, 13, 14, 6, 7, 8, 9, 19, 17, 18, 16, 15, 21};
    for (int index = 0; index < 21; ++index)
        motion(index, motion_of_picture[index]);
    QTest::newRow("Image1") << QString() << QStringLiteral(":/pictures/line-arrow.svg");
    QTest::newRow("Image3") << QString() << QStringLiteral(":/pictures/title-logo.svg");
    QTest::newRow("Image4") << QString() << QStringLiteral(":/pictures/wordmark.svg");
}

void TestUiLayout::pictures()
{
    QFETCH(QString, tag);
    QFETCH(QString, source);
    auto *picture = control<ui::Picture>(*m_form, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(picture);
    QCOMPARE(picture->tag(), tag);
    QCOMPARE(picture->source(), source);
    QVERIFY(picture->hasPicture());
    // With this attribute set, clicks would pass through the picture to whatever lies behind it.
    QVERIFY(!picture->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The five columns are all int, so Qt Test cannot notice two values that have changed places; keep
// to the order minimum, maximum, small step, large step, value.
void TestUiLayout::scrollBars_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("small_step");
    QTest::addColumn<int>("large_step");
    QTest::addColumn<int>("value");
    QTest::newRow("HScroll1") << 5 << 100 << 10 << 10 << 20;
    QTest::newRow("HScroll2") << 1 << 8 << 1 << 1 << 1;
    QTest::newRow("HScroll3") << 1 << 6 << 1 << 1 << 2;
    // Small and large step differ only on this bar: from its starting value of 20 a small step up
    // gives 25 and a large one 30.
    QTest::newRow("HScroll4") << 5 << 100 << 5 << 10 << 20;
    QTest::newRow("HScroll5") << 1 << 20 << 1 << 1 << 10;
}

void TestUiLayout::scrollBars()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, small_step);
    QFETCH(int, large_step);
    QFETCH(int, value);
    auto *bar = control<QScrollBar>(*m_form, QString::fromUtf8(QTest::currentDataTag()));
    QVERIFY(bar);
    QCOMPARE(bar->orientation(), Qt::Horizontal);
    QCOMPARE(bar->minimum(), minimum);
    QCOMPARE(bar->maximum(), maximum);
    QCOMPARE(bar->singleStep(), small_step);
    QCOMPARE(bar->pageStep(), large_step);
    QCOMPARE(bar->value(), value);
}

// Pairs of siblings, the one in front first. Here the tag is only a label for the log; the names
// are taken from the two columns.
void TestUiLayout::stacking_data()
{
    QTest::addColumn<QString>("front");
    QTest::addColumn<QString>("back");
    const auto pair = [](const char *front, const char *back) {
        const QByteArray tag = QByteArray(front) + " over " + back;
        QTest::newRow(tag.constData()) << QString::fromUtf8(front) << QString::fromUtf8(back);
    };
    // Picture1 covers the whole of Command2(0), so this order keeps that button out of sight.
    pair("Picture1", "Command2(0)");
    pair("Picture1", "Shape9");
    pair("Picture2", "Picture3");
    pair("Command3", "Shape3");
    pair("Label4", "Image3");
    pair("Command1", "Shape8");
    pair("cmd_start", "Shape7");
    pair("cmd_lin_A_1", "Shape1");
    pair("cmd_lin_b_2", "Shape2");
    pair("Label1(0)", "Shape11");
    pair("Command2(8)", "Shape4");
    pair("Command2(22)", "Shape6");
    pair("Label5", "Shape6");
    pair("Label1(5)", "Shape5(1)");
    pair("Label1(4)", "Shape5(0)");
    pair("Label1(12)", "Shape5(2)");
    pair("Label1(13)", "Shape5(3)");
    // They share the strip from 1848 to 2328 twips, 32 pixels wide. With the label in front, the
    // left end of the scroll bar would lie under it.
    pair("HScroll2", "Label1(6)");
    pair("Image2(0)", "Label3");
    pair("Label3", "Label1(14)");
    pair("Line1(0)", "Label1(6)");
    // These two do not overlap in this layout: Shape5(1) ends at 72 + 1056 = 1128 twips and Shape4
    // begins at 1224. No drawn pixel shows their order, so only this row holds it.
    pair("Shape5(1)", "Shape4");
}

// Siblings are stacked in the order of their parent's children: last on top.
void TestUiLayout::stacking()
{
    QFETCH(QString, front);
    QFETCH(QString, back);
    QWidget *above = control(*m_form, front);
    QWidget *below = control(*m_form, back);
    QVERIFY(above && below);
    // Needed before the comparison of positions: for a widget with another parent indexOf() gives
    // -1, and any front widget would seem to lie above it.
    QCOMPARE(above->parentWidget(), below->parentWidget());
    const QObjectList &siblings = above->parentWidget()->children();
    QVERIFY(siblings.indexOf(above) > siblings.indexOf(below));
}

// Maps the point from the container to the form, since the image covers the whole form, and reads
// the colour there.
QColor TestUiLayout::pixel(const QString &container, QPoint at)
{
    const QWidget *in = container.isEmpty() ? m_form.get() : control(*m_form, container);
    return m_shot.pixelColor(in->mapTo(m_form.get(), at));
}

// Each point is chosen where just one thing should show, a few pixels away from edges and text
// unless the edge itself is meant. Points are already in pixels, relative to the container.
void TestUiLayout::drawnColours_data()
{
    QTest::addColumn<QString>("container");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QColor>("colour");
    // The marker's rim below the motion 8 button.
    QTest::newRow("Shape4 around Command2(8)")
        << QStringLiteral("Picture1") << QPoint(px(1224) + 13, px(432) + 20) << QColor(255, 255, 0);
    // The marker's edge.
    QTest::newRow("Shape4 outline") << QStringLiteral("Picture1") << QPoint(px(1224) + 13, px(432) + px(324) - 1)
                                    << QColor(0, 0, 0);
    // Shape11 begins 72 twips, nearly 5 pixels, to the left of Label1(0); two pixels in, its fill
    // is seen without the label.
    QTest::newRow("Shape11 beside LINE A")
        << QStringLiteral("Picture2") << QPoint(px(144) + 2, px(204) + 10) << QColor(255, 0, 0);
    // 198 and 186 are half of the button's 396 by 372 twips, so this is its centre. The colour
    // expected there is Picture1's fill.
    QTest::newRow("Command2(0) hidden by Picture1")
        << QString() << QPoint(px(816 + 198), px(2328 + 186)) << QColor(192, 192, 192);
    // Picture2 lies 48 twips inside Picture3, which leaves a rim of about 3 pixels; one pixel in
    // is still on it.
    QTest::newRow("Picture3 rim") << QString() << QPoint(px(4944) + 1, px(2400) + 50) << QColor(64, 64, 64);
    QTest::newRow("Shape9 rim") << QString() << QPoint(px(72) + 2, px(2000)) << QColor(64, 64, 64);
    // At x = 2000 the line crosses Label1(6), which spans 1392 to 2328 twips.
    QTest::newRow("Line1(0)") << QStringLiteral("Picture1") << QPoint(px(2000), px(1272)) << QColor(128, 128, 128);
    QTest::newRow("Shape5(0) plate") << QStringLiteral("Picture1") << QPoint(px(72) + 66, px(1344) + 10)
                                     << QColor(128, 128, 128);
    // No offset in x: this is the shape's leftmost column, where the outline is drawn, while the
    // row above looks inside it.
    QTest::newRow("Shape5(0) outline") << QStringLiteral("Picture1") << QPoint(px(72), px(1344) + 10)
                                       << QColor(0, 0, 128);
    QTest::newRow("Shape6 behind Label5") << QStringLiteral("Picture1") << QPoint(px(3792) + 4, px(72) + 36)
                                          << QColor(255, 255, 255);
    // The rim is only 36 twips, a little over 2 pixels, wide, so the point is a single pixel in
    // from the edge.
    QTest::newRow("Shape3 around Command3") << QString() << QPoint(px(7356) + 1, px(1968) + 10) << QColor(255, 0, 0);
    // The gap between Shape9, which ends at 72 + 4812 = 4884 twips, and Picture3, which begins at
    // 4944, is 4 pixels wide; the form's own background shows there.
    QTest::newRow("window") << QString() << QPoint(px(4900), px(3000)) << QColor(128, 128, 128);
}

void TestUiLayout::drawnColours()
{
    QFETCH(QString, container);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    QCOMPARE(pixel(container, at), colour);
}

// The state of a form whose session was never started: nothing chosen, the blink timer idle, and
// Command1 and cmd_start disabled while cmd_inf and the pattern controls can be used.
void TestUiLayout::startingState()
{
    const ui::Form1::State state = m_form->state();
    QCOMPARE(state.line_a_no, 0);
    QCOMPARE(state.line_b_no, 0);
    QCOMPARE(state.motion_no, 0);
    QCOMPARE(state.standby_next, false);
    QCOMPARE(state.loading, false);
    QCOMPARE(state.blink_phase, 0);
    QCOMPARE(state.saved_width, 0);
    QCOMPARE(state.saved_height, 0);

    QVERIFY(!m_form->Command1->isEnabled());
    QVERIFY(!m_form->cmd_start->isEnabled());
    QVERIFY(m_form->cmd_inf->isEnabled());
    QVERIFY(m_form->Picture1->isEnabled());
    for (QPushButton *button : m_form->Command2)
        QVERIFY(button->isEnabled());

    QCOMPARE(m_form->Timer1->interval(), 500);
    // The interval is set beforehand, but the timer must not run yet.
    QVERIFY(!m_form->Timer1->isActive());
    // The same number as the starting value of HScroll5 in scrollBars_data(); a change to one
    // needs the other checked.
    QCOMPARE(m_form->Label3->text(), QStringLiteral("10"));
    // The mask drops the vertical alignment, which this test leaves open.
    QCOMPARE(m_form->Label3->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(m_form->Label3->frameShape(), QFrame::Box);
}

// Only the standby and start buttons are reached with Tab.
void TestUiLayout::tabStops()
{
    // Tests the single Tab bit, because policies such as Qt::StrongFocus combine it with others.
    const auto tab = [](const QWidget *widget) { return (widget->focusPolicy() & Qt::TabFocus) != 0; };
    for (const QWidget *widget : m_form->findChildren<QWidget *>()) {
        const bool main_button = widget == m_form->Command1 || widget == m_form->cmd_start;
        // Comparing the two truth values checks both directions: another widget that takes Tab
        // fails, and so does a main button that does not.
        QVERIFY2(tab(widget) == main_button, qPrintable(widget->objectName()));
    }
    for (const QPushButton *button : m_form->findChildren<QPushButton *>()) {
        // A click still gives an ordinary button the focus, as the operator expects.
        QVERIFY2(button->focusPolicy() & Qt::ClickFocus, qPrintable(button->objectName()));
    }
}

// Each member the handlers use holds the control of its own name: a row that
// fills the wrong member would move or colour a neighbour of the same class.
void TestUiLayout::handlersReachTheNamedControls_data()
{
    QTest::addColumn<QWidget *>("member");
    const ui::Form1 &f = *m_form;
    // The pointers are stored as QWidget * whatever their class, so one column can hold them all.
    const std::pair<const char *, QWidget *> single[] = {
        {"Picture1", f.Picture1}, {"Picture2", f.Picture2}, {"Command3", f.Command3},
        {"Picture5", f.Picture5}, {"Command1", f.Command1}, {"cmd_start", f.cmd_start},
        {"cmd_inf", f.cmd_inf}, {"Shape7", f.Shape7}, {"Shape8", f.Shape8},
        {"cmd_lin_A_1", f.cmd_lin_A_1}, {"cmd_lin_a_2", f.cmd_lin_a_2}, {"cmd_lin_a_3", f.cmd_lin_a_3},
        {"cmd_lin_b_1", f.cmd_lin_b_1}, {"cmd_lin_b_2", f.cmd_lin_b_2}, {"cmd_lin_b_3", f.cmd_lin_b_3},
        {"Shape1", f.Shape1}, {"Shape2", f.Shape2}, {"Shape11", f.Shape11},
        {"HScroll1", f.HScroll1}, {"HScroll2", f.HScroll2}, {"HScroll3", f.HScroll3},
        {"HScroll4", f.HScroll4}, {"HScroll5", f.HScroll5}, {"Label3", f.Label3}, {"Shape4", f.Shape4},
    };
    for (const auto &[name, member] : single)
        QTest::newRow(name) << member;
    // Builds tags such as "Command2(8)" from the position in the member array, so the test demands
    // that position and the index in the control's name agree.
    const auto elements = [](const char *array, const auto &members) {
        for (std::size_t i = 0; i < members.size(); ++i)
            QTest::addRow("%s(%d)", array, int(i)) << static_cast<QWidget *>(members[i]);
    };
    elements("Command2", f.Command2);
    elements("Image2", f.Image2);
    elements("Label1", f.Label1);
}

void TestUiLayout::handlersReachTheNamedControls()
{
    QFETCH(QWidget *, member);
    // Checked first because a null member would equal a null result of control(), and the
    // comparison would pass with no control at all.
    QVERIFY(member);
    // Compares pointers, not properties: a neighbour that looks the same still fails.
    QCOMPARE(member, control(*m_form, QString::fromUtf8(QTest::currentDataTag())));
}

// This main creates a QApplication, which widgets need, and destroys the test object with its form
// before the application goes.
QTEST_MAIN(TestUiLayout)
#include "test_ui_layout.moc"
