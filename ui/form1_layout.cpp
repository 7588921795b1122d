// The main window's layout: one table per container, front to back, in twips,
// and the one builder that turns the rows into widgets and stacks them.

#include "ui/form1.hpp"

#include "assets/pictures.hpp"
#include "ui/colours.hpp"
#include "ui/fonts.hpp"
#include "ui/geometry.hpp"
#include "ui/widgets.hpp"

#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include <span>
#include <string_view>
#include <type_traits>

namespace ui {
namespace {

constexpr QColor kNone;  // no outline, no background

constexpr int kBlinkMilliseconds = 500;

enum class Kind { Panel, Button, ScrollBar, Label, ClickLabel, Shape, Line, Picture };
enum class Focus { None, Click, Tab };
enum class Art { None, Motion, LineArrow, TitleLogo, Wordmark };

struct Box
{
    int left, top, width, height;
};

struct Range
{
    int minimum, maximum, small_step, large_step, value;
};

struct Row
{
    Kind kind;
    std::u16string_view name;
    int index = -1;                    // element of a control array
    Box box{};                         // a line's from (left, top) and to (width, height)
    std::u16string_view text{};        // caption, or a picture's tag
    double points = 0;                 // font size; 0 for controls without text
    bool bold = false;
    QColor colour = kNone;             // text; fill of a shape or panel; a line
    QColor outline = kNone;            // a shape's outline
    QColor background = kNone;         // a label's; none: transparent
    Qt::Alignment align = Qt::AlignLeft;
    bool border = false;               // a label's single-line border
    Focus focus = Focus::None;
    bool enabled = true;
    Art art = Art::None;
    Range range{};
};

constexpr Row panel(std::u16string_view name, Box box, QColor fill, Focus focus)
{
    return {.kind = Kind::Panel, .name = name, .box = box, .colour = fill, .focus = focus};
}

struct ButtonStyle
{
    bool bold = false;
    Focus focus = Focus::Click;
    bool enabled = true;
};

constexpr Row button(std::u16string_view name, Box box, std::u16string_view caption, double points,
                     ButtonStyle style = {})
{
    return {.kind = Kind::Button, .name = name, .box = box, .text = caption, .points = points,
            .bold = style.bold, .focus = style.focus, .enabled = style.enabled};
}

// A motion button: element `motion` of Command2, no caption.
constexpr Row motion_button(int motion, int left, int top)
{
    Row row = button(u"Command2", {left, top, 396, 240}, u"", 12);
    row.index = motion;
    return row;
}

// A motion picture; its tag is the number of the motion it selects.
constexpr Row motion_picture(int index, int left, int top, std::u16string_view tag)
{
    return {.kind = Kind::Picture, .name = u"Image2", .index = index, .box = {left, top, 396, 396},
            .text = tag, .art = Art::Motion};
}

constexpr Row picture(std::u16string_view name, Box box, Art art)
{
    return {.kind = Kind::Picture, .name = name, .box = box, .art = art};
}

constexpr Row scroll_bar(std::u16string_view name, int left, int top, int width, Range range)
{
    return {.kind = Kind::ScrollBar, .name = name, .box = {left, top, width, 264},
            .focus = Focus::Click, .range = range};
}

constexpr Row label(std::u16string_view name, Box box, std::u16string_view caption, double points,
                    Qt::Alignment align = Qt::AlignLeft)
{
    return {.kind = Kind::Label, .name = name, .box = box, .text = caption, .points = points,
            .colour = colour::black, .align = align};
}

// An element of the clickable Label1 array.
constexpr Row label1(int index, Box box, std::u16string_view caption, double points, bool bold,
                     QColor colour)
{
    return {.kind = Kind::ClickLabel, .name = u"Label1", .index = index, .box = box, .text = caption,
            .points = points, .bold = bold, .colour = colour};
}

constexpr Row scroll_title(int index, Box box, std::u16string_view caption)
{
    return label1(index, box, caption, 9, true, colour::teal);
}

constexpr Row end_label(int index, int left, int top, std::u16string_view caption)
{
    return label1(index, {left, top, 444, 276}, caption, 6, false, colour::black);
}

constexpr Row heading(int index, Box box, std::u16string_view caption, double points)
{
    return label1(index, box, caption, points, true, colour::white);
}

constexpr Row shape(std::u16string_view name, int index, Box box, QColor fill, QColor outline = colour::black)
{
    return {.kind = Kind::Shape, .name = name, .index = index, .box = box, .colour = fill,
            .outline = outline};
}

constexpr Row shape(std::u16string_view name, Box box, QColor fill, QColor outline = colour::black)
{
    return shape(name, -1, box, fill, outline);
}

// Heading plates: grey with a navy outline.
constexpr Row plate(int index, int left, int top)
{
    return shape(u"Shape5", index, {left, top, 1056, 300}, colour::grey, colour::navy);
}

constexpr Row line1(int index, int x1, int y1, int x2, int y2)
{
    return {.kind = Kind::Line, .name = u"Line1", .index = index, .box = {x1, y1, x2, y2},
            .colour = colour::grey};
}

const Row kWindow[] = {
    panel(u"Picture4", {4944, 4176, 3132, 1812}, colour::dark_grey, Focus::None),
    button(u"Command3", {7392, 1992, 612, 264}, u"説明", 9),
    panel(u"Picture1", {120, 96, 4716, 5844}, colour::light_grey, Focus::Click),
    // Element 0 of the pattern buttons, wholly behind Picture1: never clicked.
    [] {
        Row row = button(u"Command2", {816, 2328, 396, 372}, u"１", 12);
        row.index = 0;
        return row;
    }(),
    panel(u"Picture2", {4992, 2400, 3036, 1644}, colour::light_grey, Focus::Click),
    panel(u"Picture3", {4944, 2352, 3132, 1764}, colour::dark_grey, Focus::None),
    label(u"Label4", {7200, 960, 876, 252}, u"V1.3", 9, Qt::AlignHCenter),
    shape(u"Shape3", {7356, 1968, 696, 324}, colour::red, kNone),
    label(u"Label2", {5376, 1536, 2292, 204}, u"(C) Kinewipe developers", 9, Qt::AlignHCenter),
    shape(u"Shape9", {72, 48, 4812, 5940}, colour::dark_grey),
    picture(u"Image4", {5664, 1224, 1740, 300}, Art::Wordmark),
    picture(u"Image3", {4968, 120, 3012, 1068}, Art::TitleLogo),
};

const Row kPicture4[] = {
    panel(u"Picture5", {48, 72, 3012, 1668}, colour::light_grey, Focus::Click),
};

const Row kPicture5[] = {
    button(u"Command1", {288, 216, 1656, 420}, u"スタンバイ", 9, {.focus = Focus::Tab, .enabled = false}),
    button(u"cmd_start", {288, 816, 1668, 528}, u"スタート", 12,
           {.bold = true, .focus = Focus::Tab, .enabled = false}),
    button(u"cmd_inf", {2160, 1104, 684, 252}, u"STOP!", 9),
    shape(u"Shape8", {216, 168, 1812, 552}, colour::light_grey, kNone),
    shape(u"Shape7", {216, 744, 1812, 684}, colour::light_grey, kNone),
};

const Row kPicture2[] = {
    button(u"cmd_lin_A_1", {1200, 132, 408, 420}, u"1", 12),
    button(u"cmd_lin_a_2", {1872, 132, 408, 420}, u"2", 12),
    button(u"cmd_lin_a_3", {2496, 144, 408, 420}, u"3", 12),
    button(u"cmd_lin_b_3", {2496, 1020, 408, 420}, u"3", 12),
    button(u"cmd_lin_b_2", {1872, 1020, 408, 420}, u"2", 12),
    button(u"cmd_lin_b_1", {1200, 1020, 408, 420}, u"1", 12),
    picture(u"Image1", {1836, 648, 480, 300}, Art::LineArrow),
    shape(u"Shape1", {1152, 96, 492, 504}, colour::yellow),
    shape(u"Shape2", {1836, 984, 480, 504}, colour::yellow),
    label1(0, {216, 252, 936, 432}, u"LINE Ａ", 9, true, colour::teal),
    label1(17, {216, 1128, 936, 432}, u"LINE Ｂ", 9, true, colour::teal),
    shape(u"Shape11", {144, 204, 876, 324}, colour::red, kNone),
};

const Row kPicture1[] = {
    scroll_bar(u"HScroll4", 1872, 3984, 2628, {5, 100, 5, 10, 20}),
    motion_button(22, 4128, 360),
    motion_button(21, 4152, 3552),
    motion_button(20, 4152, 1752),
    motion_button(19, 4128, 5424),
    motion_button(18, 3408, 5424),
    motion_button(17, 2712, 5424),
    motion_button(16, 1992, 5424),
    motion_button(15, 1272, 5424),
    scroll_bar(u"HScroll5", 1872, 4440, 2628, {1, 20, 1, 1, 10}),
    motion_button(14, 3576, 3552),
    motion_button(13, 3000, 3552),
    motion_button(12, 2424, 3552),
    motion_button(11, 1848, 3552),
    motion_button(10, 1272, 3552),
    scroll_bar(u"HScroll3", 1872, 2688, 2624, {1, 6, 1, 1, 2}),
    motion_button(9, 1848, 480),
    motion_button(8, 1272, 480),
    motion_button(7, 3000, 480),
    scroll_bar(u"HScroll2", 1848, 936, 2624, {1, 8, 1, 1, 1}),
    motion_button(6, 2424, 480),
    motion_button(1, 1272, 1752),
    motion_button(2, 1848, 1752),
    motion_button(3, 2424, 1752),
    motion_button(4, 3000, 1752),
    motion_button(5, 3576, 1752),
    scroll_bar(u"HScroll1", 1872, 2208, 2624, {5, 100, 10, 10, 20}),
    // Drawn-only controls.
    scroll_title(20, {1416, 4056, 936, 432}, u"ｻｲｽﾞ"),
    end_label(19, 1944, 3840, u"小"),
    end_label(18, 4296, 3840, u"大"),
    label(u"Label5", {3936, 120, 828, 276}, u"P in P", 9.6),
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
    [] {
        Row row = label(u"Label3", {1464, 4440, 324, 276}, u"10", 9, Qt::AlignRight);
        row.background = colour::light_grey;
        row.border = true;
        return row;
    }(),
    scroll_title(14, {840, 4488, 936, 432}, u"ﾊﾟﾀｰﾝ"),
    end_label(16, 1944, 4296, u"１"),
    end_label(15, 4296, 4296, u"20"),
    line1(2, 96, 4824, 4606, 4824),
    heading(12, {276, 3192, 828, 336}, u"回  転", 9),
    line1(1, 96, 3024, 4606, 3024),
    end_label(11, 4272, 2544, u"遅"),
    end_label(10, 1920, 2544, u"速"),
    scroll_title(9, {1392, 2736, 936, 432}, u"速度"),
    line1(0, 90, 1272, 4600, 1272),
    end_label(8, 1896, 792, u"速"),
    end_label(7, 4272, 792, u"遅"),
    scroll_title(6, {1392, 984, 936, 432}, u"速度"),
    heading(5, {330, 120, 930, 435}, u"ｼｽﾃﾑ", 12),
    plate(1, 72, 72),
    shape(u"Shape4", {1224, 432, 492, 324}, colour::yellow),
    scroll_title(1, {1416, 2256, 936, 432}, u"ｻｲｽﾞ"),
    end_label(2, 4272, 2064, u"大"),
    end_label(3, 1920, 2064, u"小"),
    heading(4, {240, 1392, 936, 432}, u"ﾗﾝﾀﾞﾑ", 12),
    plate(0, 72, 1344),
    plate(2, 72, 3120),
    heading(13, {156, 4968, 936, 432}, u"ｽﾍﾟｼｬﾙ", 12),
    plate(3, 72, 4920),
    shape(u"Shape6", {3792, 72, 828, 612}, colour::white),
};

// Containers in the order they are filled: a panel's own row comes first.
struct Container
{
    std::u16string_view name;  // empty: the window itself
    std::span<const Row> rows;
};

const Container kLayout[] = {
    {u"", kWindow},
    {u"Picture4", kPicture4},
    {u"Picture5", kPicture5},
    {u"Picture2", kPicture2},
    {u"Picture1", kPicture1},
};

QString to_qstring(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// "Command2(8)" for an element of a control array, else the plain name.
QString control_name(std::u16string_view name, int index = -1)
{
    const QString plain = to_qstring(name);
    return index < 0 ? plain : plain + u'(' + QString::number(index) + u')';
}

QString art_source(const Row &row)
{
    switch (row.art) {
    case Art::Motion:
        return assets::motion_picture(to_qstring(row.text).toInt());
    case Art::LineArrow:
        return assets::line_arrow_picture();
    case Art::TitleLogo:
        return assets::title_logo_picture();
    case Art::Wordmark:
        return assets::wordmark_picture();
    case Art::None:
        break;
    }
    return {};
}

Qt::FocusPolicy focus_policy(Focus focus)
{
    switch (focus) {
    case Focus::Click:
        return Qt::ClickFocus;
    case Focus::Tab:
        return Qt::StrongFocus;
    case Focus::None:
        break;
    }
    return Qt::NoFocus;
}

QLabel *create_label(const Row &row, QWidget *container)
{
    QLabel *label = row.kind == Kind::ClickLabel ? new ClickLabel(container) : new QLabel(container);
    label->setText(to_qstring(row.text));
    label->setAlignment(row.align | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, row.colour);
    if (row.background.isValid()) {
        palette.setColor(QPalette::Window, row.background);
        label->setAutoFillBackground(true);
    }
    label->setPalette(palette);
    if (row.border) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
        label->setIndent(1);
    }
    return label;
}

QWidget *create_control(const Row &row, QWidget *container)
{
    switch (row.kind) {
    case Kind::Panel: {
        auto *panel = new Panel(container);
        panel->setFillColor(row.colour);
        return panel;
    }
    case Kind::Button: {
        auto *button = new QPushButton(to_qstring(row.text), container);
        // Enter triggers the focused button, as Space does.
        button->setAutoDefault(true);
        return button;
    }
    case Kind::ScrollBar: {
        auto *bar = new ScrollBar(container);
        bar->setRange(row.range.minimum, row.range.maximum);
        bar->setSingleStep(row.range.small_step);
        bar->setPageStep(row.range.large_step);
        bar->setValue(row.range.value);
        return bar;
    }
    case Kind::Label:
    case Kind::ClickLabel:
        return create_label(row, container);
    case Kind::Shape: {
        auto *shape = new Shape(container);
        shape->setFillColor(row.colour);
        shape->setOutlineColor(row.outline);
        return shape;
    }
    case Kind::Line: {
        auto *line = new Line(container);
        line->setColor(row.colour);
        return line;
    }
    case Kind::Picture: {
        auto *picture = new Picture(container);
        picture->setSource(art_source(row));
        picture->setTag(to_qstring(row.text));
        return picture;
    }
    }
    Q_UNREACHABLE();
}

void place(QWidget *widget, const Row &row)
{
    const Box &box = row.box;
    if (auto *line = qobject_cast<Line *>(widget))
        line->setPoints(twips_point(box.left, box.top), twips_point(box.width, box.height));
    else
        widget->setGeometry(twips_rect(box.left, box.top, box.width, box.height));
}

} // namespace

void Form1::build_layout()
{
    setWindowTitle(QStringLiteral("Kinewipe  V1.3"));
    setWindowIcon(assets::program_icon());
    resize(designed_size());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour::grey);
    setPalette(palette);
    setAutoFillBackground(true);

    QHash<QString, QWidget *> controls;
    for (const Container &container : kLayout) {
        QWidget *parent = container.name.empty() ? this : controls.value(to_qstring(container.name));
        Q_ASSERT(parent);
        for (const Row &row : container.rows) {
            QWidget *widget = create_control(row, parent);
            widget->setObjectName(control_name(row.name, row.index));
            place(widget, row);
            if (row.points > 0)
                widget->setFont(gothic_font(row.points, row.bold));
            widget->setFocusPolicy(focus_policy(row.focus));
            widget->setEnabled(row.enabled);
            // Rows run front to back: each new one goes behind those before it.
            widget->lower();
            controls.insert(widget->objectName(), widget);
        }
    }

    const auto take = [&controls](auto *&member, std::u16string_view name, int index = -1) {
        using Control = std::remove_reference_t<decltype(*member)>;
        member = qobject_cast<Control *>(controls.value(control_name(name, index)));
        if (!member)
            qFatal("Form1: no control %s", qPrintable(control_name(name, index)));
    };
    take(Picture1, u"Picture1");
    take(Picture2, u"Picture2");
    take(Picture3, u"Picture3");
    take(Picture4, u"Picture4");
    take(Command3, u"Command3");
    take(Label2, u"Label2");
    take(Label4, u"Label4");
    take(Shape3, u"Shape3");
    take(Shape9, u"Shape9");
    take(Image3, u"Image3");
    take(Image4, u"Image4");
    take(Picture5, u"Picture5");
    take(Command1, u"Command1");
    take(cmd_start, u"cmd_start");
    take(cmd_inf, u"cmd_inf");
    take(Shape7, u"Shape7");
    take(Shape8, u"Shape8");
    take(cmd_lin_A_1, u"cmd_lin_A_1");
    take(cmd_lin_a_2, u"cmd_lin_a_2");
    take(cmd_lin_a_3, u"cmd_lin_a_3");
    take(cmd_lin_b_1, u"cmd_lin_b_1");
    take(cmd_lin_b_2, u"cmd_lin_b_2");
    take(cmd_lin_b_3, u"cmd_lin_b_3");
    take(Image1, u"Image1");
    take(Shape1, u"Shape1");
    take(Shape2, u"Shape2");
    take(Shape11, u"Shape11");
    take(HScroll1, u"HScroll1");
    take(HScroll2, u"HScroll2");
    take(HScroll3, u"HScroll3");
    take(HScroll4, u"HScroll4");
    take(HScroll5, u"HScroll5");
    take(Label3, u"Label3");
    take(Label5, u"Label5");
    take(Shape4, u"Shape4");
    take(Shape6, u"Shape6");
    for (int i = 0; i < int(Command2.size()); ++i)
        take(Command2[size_t(i)], u"Command2", i);
    for (int i = 0; i < int(Image2.size()); ++i)
        take(Image2[size_t(i)], u"Image2", i);
    for (int i = 0; i < int(Label1.size()); ++i)
        take(Label1[size_t(i)], u"Label1", i);
    for (int i = 0; i < int(Shape5.size()); ++i)
        take(Shape5[size_t(i)], u"Shape5", i);
    for (int i = 0; i < int(Line1.size()); ++i)
        take(Line1[size_t(i)], u"Line1", i);

    setTabOrder(Command1, cmd_start);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kBlinkMilliseconds);
}

} // namespace ui
