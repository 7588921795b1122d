#include "ui/layout.hpp"

#include "assets/pictures.hpp"
#include "platform/screen.hpp"
#include "ui/fonts.hpp"
#include "ui/geometry.hpp"
#include "ui/widgets.hpp"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace ui::layout {
namespace {

// Where each captioned widget keeps its untranslated caption and context.
constexpr char kCaptionSource[] = "kinewipe_caption";
constexpr char kCaptionContext[] = "kinewipe_caption_context";

QString to_qstring(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

QString translated(const QWidget *widget)
{
    const QByteArray context = widget->property(kCaptionContext).toByteArray();
    const QByteArray source = widget->property(kCaptionSource).toByteArray();
    return QCoreApplication::translate(context.constData(), source.constData());
}

void show_caption(QWidget *widget)
{
    const QString caption = translated(widget);
    if (widget->isWindow())
        widget->setWindowTitle(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(caption);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(caption);
}

void remember_caption(QWidget *widget, const char *caption, const char *context)
{
    widget->setProperty(kCaptionSource, QByteArray(caption));
    widget->setProperty(kCaptionContext, QByteArray(context));
    show_caption(widget);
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

QPlainTextEdit *create_text_box(QWidget *container)
{
    auto *text = new QPlainTextEdit(container);
    text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Tab walks the tab order, as in the classic text box.
    text->setTabChangesFocus(true);
    return text;
}

QWidget *create_control(const Row &row, QWidget *container)
{
    switch (row.kind) {
    case Kind::Panel: {
        auto *panel = new Panel(container);
        panel->setFillColour(row.colour);
        return panel;
    }
    case Kind::Button: {
        auto *button = new QPushButton(container);
        button->setAutoDefault(row.enter_clicks);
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
        shape->setFillColour(row.colour);
        shape->setOutlineColour(row.outline);
        return shape;
    }
    case Kind::Line: {
        auto *line = new Line(container);
        line->setColour(row.colour);
        return line;
    }
    case Kind::Picture: {
        auto *picture = new Picture(container);
        picture->setSource(art_source(row));
        picture->setTag(to_qstring(row.text));
        return picture;
    }
    case Kind::TextBox:
        return create_text_box(container);
    }
    Q_UNREACHABLE();
}

void centre_now(QWidget *window)
{
    if (platform::screen_width_twips() <= 0)
        return;
    const int outer_width = platform::pixels_to_twips_x(window->frameGeometry().width());
    const int outer_height = platform::pixels_to_twips_y(window->frameGeometry().height());
    const int top = platform::screen_height_twips() / 2 - outer_height / 2;
    const int left = platform::screen_width_twips() / 2 - outer_width / 2;
    window->move(platform::twips_to_pixels_x(left), platform::twips_to_pixels_y(top));
}


bool framed(const QWidget *window)
{
    return window->frameGeometry().size() != window->size();
}

// What the frame adds to the window's size, or a title bar's guess before a
// window manager has framed it.
QSize frame_extra(const QWidget *window)
{
    constexpr int kTitleBarGuess = 28;
    return framed(window) ? window->frameGeometry().size() - window->size() : QSize(0, kTitleBarGuess);
}

// Beside the panel as its frame stands now; where the panel has gone, centred.
void put_beside_now(QWidget *window, const QWidget *panel)
{
    if (!panel || !panel->isVisible() || !panel->screen()) {
        centre_now(window);
        return;
    }
    const QSize outer = window->size() + frame_extra(window);
    // move() places the frame's top left corner
    window->move(place_beside(panel->frameGeometry(), outer, panel->screen()->availableGeometry()));
}

// Sized (its words wrapped to fit) and placed beside the panel as the frame
// stands now; where the panel has gone, centred.
void fit_beside_now(QWidget *window, const QWidget *panel, int narrowest)
{
    if (!panel || !panel->isVisible() || !panel->screen()) {
        centre_now(window);
        return;
    }
    const QRect area = panel->screen()->availableGeometry();
    const QSize extra = frame_extra(window);
    window->adjustSize(); // its own size, the words wrapped as they like
    const auto outer_height_for = [window, extra](int outer_width) {
        const int width = outer_width - extra.width();
        const int height = window->hasHeightForWidth() ? window->heightForWidth(width) : window->sizeHint().height();
        return height + extra.height();
    };
    const QSize outer = size_beside(panel->frameGeometry(), area, window->size() + extra, narrowest + extra.width(),
                                    outer_height_for);
    window->resize(outer - extra);
    window->move(place_beside(panel->frameGeometry(), outer, area));
}

// Watches a window until its frame is there, places it once more, and goes.
// The frame may come with no move or resize of the window itself (the window
// manager keeps the client where it was asked to be): its first paint or its
// activation afterwards tells it then.
class FrameWatch : public QObject
{
public:
    FrameWatch(QWidget *window, std::function<void()> place_again)
        : QObject(window), m_window(window), m_place(window->frameGeometry().topLeft()),
          m_placeAgain(std::move(place_again))
    {
        setObjectName(name());
        window->installEventFilter(this);
    }

    static QString name() { return QStringLiteral("frame watch"); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (watched == m_window && framed(m_window)) {
                m_window->removeEventFilter(this);
                // A window placed elsewhere meanwhile (beside the preview)
                // stays there; the frame alone moves it by its own size at most.
                const QRect outer = m_window->frameGeometry();
                const QSize frame = outer.size() - m_window->size();
                const QPoint shift = outer.topLeft() - m_place;
                if (std::abs(shift.x()) <= frame.width() + 1 && std::abs(shift.y()) <= frame.height() + 1)
                    m_placeAgain();
                deleteLater();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_window;
    QPoint m_place; // where it was placed before the frame was known
    std::function<void()> m_placeAgain;
};

// Places the window now, and again once a window manager has framed it.
void place_and_watch(QWidget *window, const std::function<void()> &place_now)
{
    place_now();
    if (framed(window))
        return;
    delete window->findChild<QObject *>(FrameWatch::name(), Qt::FindDirectChildrenOnly);
    new FrameWatch(window, place_now);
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

void fail_to_store(const QWidget *control)
{
    qFatal("layout: %s is not of its member's class", qPrintable(control->objectName()));
}

QString control_name(std::u16string_view name, int index)
{
    const QString plain = to_qstring(name);
    return index < 0 ? plain : plain + u'(' + QString::number(index) + u')';
}

void build(QWidget *window, std::span<const Container> containers, const char *context)
{
    QHash<QString, QWidget *> panels;
    for (const Container &container : containers) {
        QWidget *parent = container.name.empty() ? window : panels.value(to_qstring(container.name));
        if (!parent)
            qFatal("layout: no panel %s", qPrintable(to_qstring(container.name)));
        // Made back to front: a new widget lies on top of those before it, and
        // the order of making is also the default tab order.
        for (auto row = container.rows.rbegin(); row != container.rows.rend(); ++row) {
            QWidget *widget = create_control(*row, parent);
            widget->setObjectName(control_name(row->name, row->index));
            place(widget, *row);
            if (row->points > 0)
                widget->setFont(gothic_font(row->points, row->bold));
            if (row->caption)
                remember_caption(widget, row->caption, context);
            widget->setFocusPolicy(focus_policy(row->focus));
            widget->setEnabled(row->enabled);
            if (row->kind == Kind::Panel)
                panels.insert(widget->objectName(), widget);
            if (row->store)
                row->store(window, widget, row->index);
        }
    }
}

void set_up_window(QWidget *window, const char *caption, const char *context)
{
    remember_caption(window, caption, context);
    window->setWindowIcon(assets::program_icon());
}

void translate_captions(QWidget *window)
{
    show_caption(window);
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->property(kCaptionSource).isValid())
            show_caption(widget);
    }
}

void centre_on_screen(QWidget *window)
{
    place_and_watch(window, [window] { centre_now(window); });
}

void put_beside(QWidget *window, const QWidget *panel)
{
    place_and_watch(window, [window, panel = QPointer<const QWidget>(panel)] { put_beside_now(window, panel); });
}

void fit_beside(QWidget *window, const QWidget *panel, int narrowest)
{
    place_and_watch(window, [window, panel = QPointer<const QWidget>(panel), narrowest] {
        fit_beside_now(window, panel, narrowest);
    });
}

QSize size_beside(const QRect &panel, const QRect &area, QSize preferred, int narrowest,
                  const std::function<int(int width)> &height_for)
{
    constexpr int kGap = 8;
    const int beside = std::max(panel.left() - area.left(), area.right() - panel.right()) - kGap;
    const int above_or_below = std::max(panel.top() - area.top(), area.bottom() - panel.bottom()) - kGap;
    const auto fits = [&](QSize size) {
        return (size.width() <= beside && size.height() <= area.height())
               || (size.height() <= above_or_below && size.width() <= area.width());
    };
    if (fits(preferred))
        return preferred;
    // Narrower, so that it stands left or right of the panel, its text wrapped more.
    for (int width = std::min(preferred.width(), beside); width >= narrowest; width -= 8) {
        const QSize size(width, height_for(width));
        if (fits(size))
            return size;
    }
    return preferred; // no room beside: the least covering place takes it as it is
}

QPoint place_beside(const QRect &panel, QSize outer, const QRect &area)
{
    constexpr int kGap = 8;
    // Right, left, below, above: the first that fits whole wins; else the one
    // that, kept on the screen, covers least of the panel.
    const QPoint candidates[] = {
        {panel.right() + 1 + kGap, panel.top()},
        {panel.left() - kGap - outer.width(), panel.top()},
        {panel.left(), panel.bottom() + 1 + kGap},
        {panel.left(), panel.top() - kGap - outer.height()},
    };
    QPoint best;
    qint64 least = -1;
    for (QPoint at : candidates) {
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
        const QRect covered = QRect(at, outer).intersected(panel);
        const qint64 overlap = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (overlap == 0)
            return at;
        if (least < 0 || overlap < least) {
            least = overlap;
            best = at;
        }
    }
    return best;
}

} // namespace ui::layout
