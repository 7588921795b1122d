// The main window's layout: one table per container, front to back, in
// twips; the builder in ui/layout turns the rows into widgets.

#include "ui/form1.hpp"

#include "motion/catalogue.hpp"
#include "ui/colours.hpp"
#include "ui/control_texts.hpp"
#include "ui/layout.hpp"
#include "ui/widgets.hpp"
#include "version.hpp"

#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

namespace ui {
namespace {

using namespace layout;

// One colour change per tick, so a full yellow, red, yellow cycle takes a second.
constexpr int kBlinkMilliseconds = 500;

// A motion button: element `motion` of Command2, no caption.
constexpr Row motion_button(int motion, int left, int top)
{
    // The array index is the motion number itself, so Command2_Click can hand it to the session
    // unchanged. The size is the same for each button because the marker Shape4 (492 by 324) is
    // moved but never resized: it leaves 48 twips at the sides and 42 above and below.
    return element(button(u"Command2", {left, top, 396, 240}, nullptr, 12), motion).in(member<&Form1::Command2>);
}

// A motion picture; its tag is the number of the motion it selects.
constexpr Row motion_picture(int index, int left, int top, std::u16string_view tag)
{
    // The index is not the motion: Image2(14) carries "9" and Image2(0) carries "1". Image2_Click
    // turns the tag into a number and goes on as if that motion's button had been clicked, so the
    // tag must be plain decimal digits naming an element of Command2.
    Row row = element(picture(u"Image2", {left, top, 396, 396}, Art::Motion), index);
    row.text = tag;
    return row.in(member<&Form1::Image2>);
}

// An element of the clickable Label1 array.
constexpr Row label1(int index, Box box, const char *caption, double points, bool bold,
                     QColor colour)
{
    // Titles, end marks and headings are all built here, so a click on any of them runs the
    // standby sequence. Across the tables the indices must cover 0 to 20 once each: bindEvents
    // connects every element, and one left out would still be null.
    return element(click_label(u"Label1", box, caption, points, {.bold = bold, .colour = colour}), index)
        .in(member<&Form1::Label1>);
}

// The box is wider than the text and can run under the bar or Label3: the title at 1416 reaches
// 2352, while its bar starts at 1872. The bar's row must stay earlier in the table, so that it
// lies in front and gets the clicks.
constexpr Row scroll_title(int index, Box box, const char *caption)
{
    return label1(index, box, caption, 9, true, colour::teal);
}

// Marks one end of a bar. The speed bars have 速 (fast) at the left, lowest end and 遅 (slow) at the
// right, so a higher value is slower.
constexpr Row end_label(int index, int left, int top, const char *caption)
{
    return label1(index, {left, top, 444, 276}, caption, 6, false, colour::black);
}

// White text that relies on the plate behind it. Headings are numbered within Label1 and plates
// within Shape5, so the pairs differ: heading 5 lies on plate 1, heading 4 on plate 0.
constexpr Row heading(int index, Box box, const char *caption, double points)
{
    return label1(index, box, caption, points, true, colour::white);
}

// Heading plates: grey with a navy outline.
constexpr Row plate(int index, int left, int top)
{
    return element(shape(u"Shape5", {left, top, 1056, 300}, colour::grey, colour::navy), index);
}

// A parameter scroll bar, with the range and initial value of the catalogue.
constexpr Row parameter_bar(std::u16string_view name, int left, int top, int width, motion::Scroll which,
                            int small_step, int large_step)
{
    // Range and start come from the catalogue, so they are changed there; only the place, the
    // width and the two steps belong to the panel.
    const motion::ScrollParameter &bar = motion::scroll_parameter(which);
    return scroll_bar(name, left, top, width, {bar.lowest, bar.highest, small_step, large_step, bar.initial});
}

// Takes two end points, unlike the other rows, which take a corner and a size.
constexpr Row line1(int index, int x1, int y1, int x2, int y2)
{
    return element(line(u"Line1", x1, y1, x2, y2, colour::grey), index);
}

// Earlier rows lie in front, so each backing comes after what it frames. Shape9 starts 48 twips
// left of and above Picture1 and shows as a dark rim; Picture3 does the same for Picture2, and
// Shape3 is the red edge of Command3. Moving a backing up the table would cover its panel.
const Row kWindow[] = {
    panel(u"Picture4", {4944, 4176, 3132, 1812}, colour::dark_grey, Focus::None),
    button(u"Command3", {7392, 1992, 612, 264}, QT_TRANSLATE_NOOP("ui::Form1", "説明"), 9).in(member<&Form1::Command3>),
    panel(u"Picture1", {120, 96, 4716, 5844}, colour::light_grey, Focus::Click)
        .in(member<&Form1::Picture1>),
    // Element 0 of the pattern buttons, wholly behind Picture1: never clicked.
    element(button(u"Command2", {816, 2328, 396, 372}, QT_TRANSLATE_NOOP("ui::Form1", "１"), 12), 0).in(member<&Form1::Command2>),
    panel(u"Picture2", {4992, 2400, 3036, 1644}, colour::light_grey, Focus::Click)
        .in(member<&Form1::Picture2>),
    panel(u"Picture3", {4944, 2352, 3132, 1764}, colour::dark_grey, Focus::None),
    label(u"Label4", {7200, 960, 876, 252}, "V" KINEWIPE_VERSION, 9, {.align = Qt::AlignHCenter}),
    shape(u"Shape3", {7356, 1968, 696, 324}, colour::red, colour::none),
    label(u"Label2", {5376, 1536, 2292, 204}, QT_TRANSLATE_NOOP("ui::Form1", "(C) Kinewipe developers"), 9, {.align = Qt::AlignHCenter}),
    shape(u"Shape9", {72, 48, 4812, 5940}, colour::dark_grey),
    picture(u"Image4", {5664, 1224, 1740, 300}, Art::Wordmark),
    picture(u"Image3", {4968, 120, 3012, 1068}, Art::TitleLogo),
};

// Positions are relative to the container, so they add up: Command1 is at 4944 + 48 + 288 = 5280
// twips from the window's left edge.
const Row kPicture4[] = {
    panel(u"Picture5", {48, 72, 3012, 1668}, colour::light_grey, Focus::Click).in(member<&Form1::Picture5>),
};

// Standby and start are built disabled and wait for showEnabled; STOP! is not, since focus_next
// sends the focus to it during a run. Shape8 frames the standby button and Shape7 the start
// button, and Timer1_Timer relies on that pairing.
const Row kPicture5[] = {
    button(u"Command1", {288, 216, 1656, 420}, QT_TRANSLATE_NOOP("ui::Form1", "スタンバイ"), 9, {.focus = Focus::Tab, .enabled = false})
        .in(member<&Form1::Command1>),
    button(u"cmd_start", {288, 816, 1668, 528}, QT_TRANSLATE_NOOP("ui::Form1", "スタート"), 12,
           {.bold = true, .focus = Focus::Tab, .enabled = false})
        .in(member<&Form1::cmd_start>),
    button(u"cmd_inf", {2160, 1104, 684, 252}, "STOP!", 9).in(member<&Form1::cmd_inf>),
    shape(u"Shape8", {216, 168, 1812, 552}, colour::light_grey, colour::none)
        .in(member<&Form1::Shape8>),
    shape(u"Shape7", {216, 744, 1812, 684}, colour::light_grey, colour::none)
        .in(member<&Form1::Shape7>),
    // The frame behind STOP!: grey as the panel, so unseen, but yellow while a run goes.
    shape(u"Shape12", {2088, 1032, 828, 396}, colour::light_grey, colour::none)
        .in(member<&Form1::Shape12>),
};

// The frames start on button 1 of LINE A and button 2 of LINE B. Afterwards moveLineFrame changes
// only their left edge, so the buttons of a row must stay at nearly the same height.
const Row kPicture2[] = {
    button(u"cmd_lin_A_1", {1200, 132, 408, 420}, "1", 12).in(member<&Form1::cmd_lin_A_1>),
    button(u"cmd_lin_a_2", {1872, 132, 408, 420}, "2", 12).in(member<&Form1::cmd_lin_a_2>),
    button(u"cmd_lin_a_3", {2496, 144, 408, 420}, "3", 12).in(member<&Form1::cmd_lin_a_3>),
    button(u"cmd_lin_b_3", {2496, 1020, 408, 420}, "3", 12).in(member<&Form1::cmd_lin_b_3>),
    button(u"cmd_lin_b_2", {1872, 1020, 408, 420}, "2", 12).in(member<&Form1::cmd_lin_b_2>),
    button(u"cmd_lin_b_1", {1200, 1020, 408, 420}, "1", 12).in(member<&Form1::cmd_lin_b_1>),
    picture(u"Image1", {1836, 648, 480, 300}, Art::LineArrow),
    shape(u"Shape1", {1152, 96, 492, 504}, colour::yellow).in(member<&Form1::Shape1>),
    shape(u"Shape2", {1836, 984, 480, 504}, colour::yellow).in(member<&Form1::Shape2>),
    label1(0, {216, 252, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "LINE Ａ"), 9, true, colour::teal),
    label1(17, {216, 1128, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "LINE Ｂ"), 9, true, colour::teal),
    shape(u"Shape11", {144, 204, 876, 324}, colour::red, colour::none)
        .in(member<&Form1::Shape11>),
};

// Motions 1 to 21 have a picture each; 22 has only its button, under the "P in P" label. Shape4
// starts around button 8 and in yellow, the colour that goes with blink phase 0. Label3's "10"
// stands until HScroll5 first changes value.
const Row kPicture1[] = {
    parameter_bar(u"HScroll4", 1872, 3984, 2628, motion::Scroll::rotation_size, 5, 10).in(member<&Form1::HScroll4>),
    motion_button(22, 4128, 360),
    motion_button(21, 4152, 3552),
    motion_button(20, 4152, 1752),
    motion_button(19, 4128, 5424),
    motion_button(18, 3408, 5424),
    motion_button(17, 2712, 5424),
    motion_button(16, 1992, 5424),
    motion_button(15, 1272, 5424),
    parameter_bar(u"HScroll5", 1872, 4440, 2628, motion::Scroll::rotation_shape, 1, 1).in(member<&Form1::HScroll5>),
    motion_button(14, 3576, 3552),
    motion_button(13, 3000, 3552),
    motion_button(12, 2424, 3552),
    motion_button(11, 1848, 3552),
    motion_button(10, 1272, 3552),
    parameter_bar(u"HScroll3", 1872, 2688, 2624, motion::Scroll::random_hold, 1, 1).in(member<&Form1::HScroll3>),
    motion_button(9, 1848, 480),
    motion_button(8, 1272, 480),
    motion_button(7, 3000, 480),
    parameter_bar(u"HScroll2", 1848, 936, 2624, motion::Scroll::system_duration, 1, 1).in(member<&Form1::HScroll2>),
    motion_button(6, 2424, 480),
    motion_button(1, 1272, 1752),
    motion_button(2, 1848, 1752),
    motion_button(3, 2424, 1752),
    motion_button(4, 3000, 1752),
    motion_button(5, 3576, 1752),
    parameter_bar(u"HScroll1", 1872, 2208, 2624, motion::Scroll::random_size, 10, 10).in(member<&Form1::HScroll1>),
    // Drawn-only controls.
    scroll_title(20, {1416, 4056, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "ｻｲｽﾞ")),
    end_label(19, 1944, 3840, QT_TRANSLATE_NOOP("ui::Form1", "小")),
    end_label(18, 4296, 3840, QT_TRANSLATE_NOOP("ui::Form1", "大")),
    label(u"Label5", {3936, 120, 828, 276}, "P in P", 9.6),
    motion_picture(20, 4152, 3096, u"21"),
    motion_picture(1, 4152, 1320, u"20"),
    motion_picture(19, 1272, 4944, u"15"),
    motion_picture(18, 1992, 4944, u"16"),
    motion_picture(17, 3408, 4944, u"18"),
    motion_picture(16, 2712, 4944, u"17"),
    motion_picture(15, 4128, 4944, u"19"),
    motion_picture(14, 1848, 48, u"9"),
    motion_picture(12, 3000, 48, u"7"),
    motion_picture(13, 1272, 48, u"8"),
    motion_picture(11, 2424, 48, u"6"),
    motion_picture(10, 3576, 3096, u"14"),
    motion_picture(9, 3000, 3096, u"13"),
    motion_picture(8, 2424, 3096, u"12"),
    motion_picture(7, 1848, 3096, u"11"),
    motion_picture(6, 1272, 3096, u"10"),
    motion_picture(5, 3576, 1320, u"5"),
    motion_picture(4, 3000, 1320, u"4"),
    motion_picture(3, 2424, 1320, u"3"),
    motion_picture(2, 1848, 1320, u"2"),
    motion_picture(0, 1272, 1320, u"1"),
    label(u"Label3", {1464, 4440, 324, 276}, "10", 9,
          {.align = Qt::AlignRight, .background = colour::light_grey, .border = true})
        .in(member<&Form1::Label3>),
    scroll_title(14, {840, 4488, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "ﾊﾟﾀｰﾝ")),
    end_label(16, 1944, 4296, QT_TRANSLATE_NOOP("ui::Form1", "１")),
    end_label(15, 4296, 4296, "20"),
    line1(2, 96, 4824, 4606, 4824),
    heading(12, {276, 3192, 828, 336}, QT_TRANSLATE_NOOP("ui::Form1", "回  転"), 9),
    line1(1, 96, 3024, 4606, 3024),
    end_label(11, 4272, 2544, QT_TRANSLATE_NOOP("ui::Form1", "遅")),
    end_label(10, 1920, 2544, QT_TRANSLATE_NOOP("ui::Form1", "速")),
    scroll_title(9, {1392, 2736, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "速度")),
    line1(0, 90, 1272, 4600, 1272),
    end_label(8, 1896, 792, QT_TRANSLATE_NOOP("ui::Form1", "速")),
    end_label(7, 4272, 792, QT_TRANSLATE_NOOP("ui::Form1", "遅")),
    scroll_title(6, {1392, 984, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "速度")),
    heading(5, {330, 120, 930, 435}, QT_TRANSLATE_NOOP("ui::Form1", "ｼｽﾃﾑ"), 12),
    plate(1, 72, 72),
    shape(u"Shape4", {1224, 432, 492, 324}, colour::yellow).in(member<&Form1::Shape4>),
    scroll_title(1, {1416, 2256, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "ｻｲｽﾞ")),
    end_label(2, 4272, 2064, QT_TRANSLATE_NOOP("ui::Form1", "大")),
    end_label(3, 1920, 2064, QT_TRANSLATE_NOOP("ui::Form1", "小")),
    heading(4, {240, 1392, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "ﾗﾝﾀﾞﾑ"), 12),
    plate(0, 72, 1344),
    plate(2, 72, 3120),
    heading(13, {156, 4968, 936, 432}, QT_TRANSLATE_NOOP("ui::Form1", "ｽﾍﾟｼｬﾙ"), 12),
    plate(3, 72, 4920),
    shape(u"Shape6", {3792, 72, 828, 612}, colour::white),
};

// Containers in the order they are filled: a panel's own row comes first.
const Container kLayout[] = {
    {u"", kWindow},
    {u"Picture4", kPicture4},
    {u"Picture5", kPicture5},
    {u"Picture2", kPicture2},
    {u"Picture1", kPicture1},
};

} // namespace

void Form1::buildLayout()
{
    layout::set_up_window(this, "Kinewipe  V" KINEWIPE_VERSION, kForm1Context);
    resize(designedSize());
    // Works on a copy, so the roles other than Window stay as they were. The explicit this-> is
    // needed because the local variable hides the function of the same name.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour::grey);
    setPalette(palette);
    setAutoFillBackground(true);

    layout::build(this, kLayout, kForm1Context);
    // Only after the build, which fills both pointers.
    setTabOrder(Command1, cmd_start);

    // Created stopped; followSession starts it when the guidance is on, so it must exist by then.
    // The window owns it as its parent.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kBlinkMilliseconds);
}

} // namespace ui
