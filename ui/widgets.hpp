#pragma once
// The small controls the panels are drawn with: filled shapes, lines and
// pictures that are only drawn, labels and pictures that take clicks, and
// panels and scroll bars that report getting the keyboard focus.

#include "ui/colours.hpp"

#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPoint>
#include <QScrollBar>
#include <QString>
#include <QWidget>

class QSvgRenderer;

namespace ui {

// An opaque filled rectangle with an optional one-pixel outline (black
// unless changed). Clicks pass through it to whatever lies behind.
class Shape : public QWidget
{
    Q_OBJECT
public:
    explicit Shape(QWidget *parent = nullptr);

    void setFillColour(const QColor &colour);
    QColor fillColour() const { return m_fill; }

    // An invalid colour draws no outline.
    void setOutlineColour(const QColor &colour);
    QColor outlineColour() const { return m_outline; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill = colour::white;
    QColor m_outline = colour::black;
};

// A one-pixel line between two points of its container. Clicks pass through.
class Line : public QWidget
{
    Q_OBJECT
public:
    explicit Line(QWidget *parent = nullptr);

    // The end points in the container's pixels; the widget covers the box
    // between them.
    void setPoints(QPoint from, QPoint to);
    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }

    void setColour(const QColor &colour);
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    QColor m_colour = colour::black;
};

// An SVG picture stretched to fill its box, with a text tag. A picture whose
// resource does not exist draws nothing. Takes clicks.
class Picture : public QWidget
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent = nullptr);

    void setSource(const QString &path);
    QString source() const { return m_source; }
    bool hasPicture() const;

    void setTag(const QString &tag) { m_tag = tag; }
    QString tag() const { return m_tag; }

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_source;
    QString m_tag;
    QSvgRenderer *m_renderer = nullptr;
    bool m_pressed = false;
};

// A label that reports a click: pressed and released over it.
class ClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};

// A container with a plain background colour. Takes the focus on a click
// (never by Tab) and reports it, so that the window can hand it on.
class Panel : public QFrame
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent = nullptr);

    void setFillColour(const QColor &colour);
    QColor fillColour() const;

Q_SIGNALS:
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
};

// A horizontal scroll bar that reports getting the focus (by a click only).
// Marked, it draws a focus frame: the arrow keys move it, though the
// keyboard focus stays on the button of the next step.
class ScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit ScrollBar(QWidget *parent = nullptr);

    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }

Q_SIGNALS:
    void gotFocus();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_marked = false;
};

} // namespace ui
