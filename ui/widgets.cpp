/*
 * Draws the panel's small controls and turns raw mouse and focus events into signals. The setters
 * of the drawn controls store a value and ask for a repaint, and the paint handlers later draw
 * from what is stored. Picture and ClickLabel share one press-and-release rule through two
 * helpers, each keeping its own flag between the two events. Panel and ScrollBar let the base
 * class handle the focus first and then report it.
 */
#include "ui/widgets.hpp"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>

namespace ui {
namespace {

// A click is a left press and a left release over the widget; both halves
// are taken, so nothing behind it sees them.
void take_press(bool &pressed, QMouseEvent *event)
{
    // Every press sets the flag anew, so a right press while the left button is held cancels the
    // click.
    pressed = event->button() == Qt::LeftButton;
    event->accept();
}

bool release_completes_click(bool &pressed, const QWidget *widget, QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press even when the pointer has left it,
    // hence the test of the position.
    const bool click = pressed && event->button() == Qt::LeftButton
                       && widget->rect().contains(event->position().toPoint());
    pressed = false;
    event->accept();
    return click;
}

} // namespace

Shape::Shape(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt does not clear the background for this widget, so paintEvent must fill the whole box or
    // old pixels stay.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Shape::setFillColour(const QColor &colour)
{
    if (colour == m_fill)
        return;
    m_fill = colour;
    update();
}

void Shape::setOutlineColour(const QColor &colour)
{
    m_outline = colour;
    update();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    if (m_outline.isValid()) {
        QPen pen(m_outline, 1);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen drawn on the pixel centres stays inside the box.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

Line::Line(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Line::setPoints(QPoint from, QPoint to)
{
    m_from = from;
    m_to = to;
    // Both corners count as inside a QRect: from (10, 20) to (30, 20) gives a box 21 wide and 1
    // high, so a level line still has a row to be drawn in.
    const QRect box = QRect(from, to).normalized();
    setGeometry(box.left(), box.top(), box.width(), box.height());
    update();
}

void Line::setColour(const QColor &colour)
{
    m_colour = colour;
    update();
}

void Line::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_colour, 1));
    // The points are in the container's pixels but the painter's origin is this widget's corner.
    // With the widget at (10, 20), the end point (30, 20) is drawn at (20.5, 0.5), the centre of
    // its pixel.
    const QPointF offset(pos());
    const QPointF half(0.5, 0.5);
    painter.drawLine(QPointF(m_from) - offset + half, QPointF(m_to) - offset + half);
}

Picture::Picture(QWidget *parent)
    : QWidget(parent)
{
}

void Picture::setSource(const QString &path)
{
    m_source = path;
    delete m_renderer;
    // Must be null before the test below: with no file at the new path, hasPicture() would
    // otherwise read a deleted renderer.
    m_renderer = nullptr;
    if (QFile::exists(path)) {
        m_renderer = new QSvgRenderer(path, this);
        m_renderer->setAspectRatioMode(Qt::IgnoreAspectRatio);
    }
    update();
}

bool Picture::hasPicture() const
{
    // A file that exists but cannot be read as SVG leaves a renderer that is not valid, and counts
    // as no picture.
    return m_renderer && m_renderer->isValid();
}

void Picture::paintEvent(QPaintEvent *)
{
    if (!hasPicture())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer->render(&painter, QRectF(rect()));
}

void Picture::mousePressEvent(QMouseEvent *event)
{
    take_press(m_pressed, event);
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    if (release_completes_click(m_pressed, this, event))
        Q_EMIT clicked();
}

ClickLabel::ClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

void ClickLabel::mousePressEvent(QMouseEvent *event)
{
    take_press(m_pressed, event);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (release_completes_click(m_pressed, this, event))
        Q_EMIT clicked();
}

Panel::Panel(QWidget *parent)
    : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    // Without this Qt would not paint the palette's Window colour, which is where setFillColour()
    // puts the fill.
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
}

void Panel::setFillColour(const QColor &colour)
{
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colour);
    setPalette(palette);
}

QColor Panel::fillColour() const
{
    return palette().color(QPalette::Window);
}

void Panel::focusInEvent(QFocusEvent *event)
{
    QFrame::focusInEvent(event);
    // Sent however the focus came, by setFocus() as well as by a click.
    Q_EMIT gotFocus();
}

ScrollBar::ScrollBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    setFocusPolicy(Qt::ClickFocus);
}

void ScrollBar::focusInEvent(QFocusEvent *event)
{
    QScrollBar::focusInEvent(event);
    Q_EMIT gotFocus();
}

void ScrollBar::setMarked(bool marked)
{
    if (m_marked == marked)
        return;
    m_marked = marked;
    update();
}

// The focus frame: two pixels of the highlight colour just inside the bar,
// so that it needs no room beyond it.
void ScrollBar::paintEvent(QPaintEvent *event)
{
    QScrollBar::paintEvent(event);
    if (!m_marked)
        return;
    constexpr int kWidth = 2;
    QPainter painter(this);
    // The colour group follows only whether the bar is enabled, so the frame keeps its active
    // colour while the focus is elsewhere.
    QPen pen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Highlight), kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its path, so the path lies half a pen width inside: on a bar 200 by 20
    // it runs from 1 to 199 and 1 to 19, and the ink covers the outer two pixels.
    painter.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
}

} // namespace ui
