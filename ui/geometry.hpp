#pragma once
// Twips (1/1440 inch) to the device-independent pixels that widgets are laid
// out in. Every layout position goes through here, so the panel keeps its
// proportions on any screen.

#include <QPoint>
#include <QRect>

class QWidget;

namespace ui {

// A box given as left, top, width and height in twips, in pixels.
QRect twips_rect(int left, int top, int width, int height);

// A point given in twips, in pixels.
QPoint twips_point(int x, int y);

// A widget's left and top within its container, in twips.
int twips_left(const QWidget *widget);
int twips_top(const QWidget *widget);

// Moves a widget to a left and top given in twips; its size stays.
void move_twips(QWidget *widget, int left, int top);

} // namespace ui
