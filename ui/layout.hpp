#pragma once
// Both windows are laid out as data: a table of rows per container, front to
// back, in twips, and one builder that turns the rows into widgets, names
// them, stacks them and stores each in the window member that its row names.
// Adding a control is adding its row; a control the handlers use also has a
// member, which the row names (`.in(member<&Form1::cmd_start>)`).

#include "ui/colours.hpp"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <span>
#include <string_view>
#include <type_traits>

class QWidget;

namespace ui::layout {

enum class Kind { Panel, Button, ScrollBar, Label, ClickLabel, Shape, Line, Picture, TextBox };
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

// Stores a new control in the window's member for it (`index`: the element
// of a control array).
using Store = void (*)(QWidget *window, QWidget *control, int index);

struct Row
{
    Kind kind;
    std::u16string_view name;
    int index = -1;                    // element of a control array
    Box box{};                         // a line's from (left, top) and to (width, height)
    const char *caption = nullptr;     // UTF-8, untranslated: QT_TRANSLATE_NOOP(window context, ...)
    std::u16string_view text{};        // a picture's tag
    double points = 0;                 // font size; 0 for controls without text
    bool bold = false;
    QColor colour = colour::none;      // text; fill of a shape or panel; a line
    QColor outline = colour::none;     // a shape's outline
    QColor background = colour::none;  // a label's; none: transparent
    Qt::Alignment align = Qt::AlignLeft;
    bool border = false;               // a label's single-line border
    Focus focus = Focus::None;
    bool enabled = true;
    bool enter_clicks = false;         // a button: Enter triggers it when focused, as Space does
    Art art = Art::None;
    Range range{};
    Store store = nullptr;             // none: no member holds the control

    // The same row, its control kept in a member of the window.
    constexpr Row in(Store member) const
    {
        Row row = *this;
        row.store = member;
        return row;
    }
};

// Fills `Member`, a pointer or an array of pointers of the window class, with
// the control; a control of the wrong class stops the program at start-up.
template <typename>
struct MemberOf;

template <typename Window, typename Value>
struct MemberOf<Value Window::*>
{
    using window = Window;
    using value = Value;
};

void fail_to_store(const QWidget *control);

template <auto Member>
void store_in(QWidget *window, QWidget *control, int index)
{
    using Traits = MemberOf<decltype(Member)>;
    auto &slot = static_cast<typename Traits::window *>(window)->*Member;
    if constexpr (std::is_pointer_v<typename Traits::value>) {
        slot = qobject_cast<typename Traits::value>(control);
        if (!slot)
            fail_to_store(control);
    } else {
        using Element = typename Traits::value::value_type;
        Element &element = slot.at(std::size_t(index));
        element = qobject_cast<Element>(control);
        if (!element)
            fail_to_store(control);
    }
}

template <auto Member>
inline constexpr Store member = &store_in<Member>;

// One container's rows; an empty name is the window itself. A panel's own row
// comes before the container of its contents.
struct Container
{
    std::u16string_view name;
    std::span<const Row> rows;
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
    bool enter_clicks = true;
};

constexpr Row button(std::u16string_view name, Box box, const char *caption, double points,
                     ButtonStyle style = {})
{
    return {.kind = Kind::Button, .name = name, .box = box, .caption = caption, .points = points,
            .bold = style.bold, .focus = style.focus, .enabled = style.enabled,
            .enter_clicks = style.enter_clicks};
}

// An element of a control array.
constexpr Row element(Row row, int index)
{
    row.index = index;
    return row;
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

struct LabelStyle
{
    bool bold = false;
    QColor colour = colour::black;
    Qt::Alignment align = Qt::AlignLeft;
    QColor background = colour::none;
    bool border = false;
};

constexpr Row label(std::u16string_view name, Box box, const char *caption, double points,
                    LabelStyle style = {})
{
    return {.kind = Kind::Label, .name = name, .box = box, .caption = caption, .points = points,
            .bold = style.bold, .colour = style.colour, .background = style.background,
            .align = style.align, .border = style.border};
}

// A label that takes clicks.
constexpr Row click_label(std::u16string_view name, Box box, const char *caption, double points,
                          LabelStyle style = {})
{
    Row row = label(name, box, caption, points, style);
    row.kind = Kind::ClickLabel;
    return row;
}

constexpr Row shape(std::u16string_view name, Box box, QColor fill, QColor outline = colour::black)
{
    return {.kind = Kind::Shape, .name = name, .box = box, .colour = fill, .outline = outline};
}

constexpr Row line(std::u16string_view name, int x1, int y1, int x2, int y2, QColor colour)
{
    return {.kind = Kind::Line, .name = name, .box = {x1, y1, x2, y2}, .colour = colour};
}

// A multi-line text box that wraps at its width and scrolls up and down.
constexpr Row text_box(std::u16string_view name, Box box, double points, Focus focus)
{
    return {.kind = Kind::TextBox, .name = name, .box = box, .points = points, .focus = focus};
}

// "Command2(8)" for an element of a control array, else the plain name.
QString control_name(std::u16string_view name, int index = -1);

// Makes every row's control in its container, front to back, and stores
// those that rows name a member for. Captions are looked up in the
// translation `context` (the window's class, "ui::Form1").
void build(QWidget *window, std::span<const Container> containers, const char *context);

// The caption (untranslated, UTF-8, looked up in `context`) and the
// program's icon, shared by both windows.
void set_up_window(QWidget *window, const char *caption, const char *context);

// Gives the window and every control that `build` made with a caption their
// captions again in the language now installed (on QEvent::LanguageChange).
// A caption the window has changed since (a value shown in a label) is set
// back to its row's; the window shows its own state again afterwards.
void translate_captions(QWidget *window);

// Centres the window, frame included, on the screen; without a screen it
// stays where it is. A window manager tells the frame only some time after
// the first show, so a window not framed yet is centred once more when it is
// (never, where nothing draws frames).
void centre_on_screen(QWidget *window);

// Puts the window beside the panel (right, left, below, above: the first
// place that covers none of it), on the panel's screen, again once a window
// manager has framed it. Where the panel is not shown, centres it.
void put_beside(QWidget *window, const QWidget *panel);

// The same for a window whose words wrap (a notice): first made narrower,
// down to `narrowest` pixels, where that lets it stand left or right of the
// panel on its screen.
void fit_beside(QWidget *window, const QWidget *panel, int narrowest);

// Where a window of outer size `outer` goes beside `panel` (its frame) within
// `area` (the screen's available area): the top left corner of its frame.
QPoint place_beside(const QRect &panel, QSize outer, const QRect &area);

// The outer size for a window whose text wraps (its height follows its
// width, `height_for`) to stand beside `panel` within `area`: `preferred`
// where that fits on a side, else as wide as the roomiest side left or right
// allows, down to `narrowest`, or as high as the room above or below allows.
QSize size_beside(const QRect &panel, const QRect &area, QSize preferred, int narrowest,
                  const std::function<int(int width)> &height_for);

} // namespace ui::layout
