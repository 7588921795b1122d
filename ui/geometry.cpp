/*
 * Converts between twips and pixels with separate horizontal and vertical scales, for placing
 * widgets and reading them back.
 */
#include "ui/geometry.hpp"

#include "platform/screen.hpp"

#include <QWidget>

namespace ui {

QRect twips_rect(int left, int top, int width, int height)
{
    // Width and height are converted by themselves, so boxes of equal size stay equal wherever
    // they sit.
    return QRect(platform::twips_to_pixels_x(left), platform::twips_to_pixels_y(top),
                 platform::twips_to_pixels_x(width), platform::twips_to_pixels_y(height));
}

QPoint twips_point(int x, int y)
{
    return twips_rect(x, y, 0, 0).topLeft();
}

int twips_left(const QWidget *widget)
{
    return platform::pixels_to_twips_x(widget->x());
}

int twips_top(const QWidget *widget)
{
    return platform::pixels_to_twips_y(widget->y());
}

void move_twips(QWidget *widget, int left, int top)
{
    widget->move(twips_point(left, top));
}

} // namespace ui
