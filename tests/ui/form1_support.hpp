#pragma once
// What the main window's tests share: the 96-dpi conversion they compare
// against, finding controls by name and clicking where the operator would.

#include "ui/form1.hpp"

#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace form1_test {

// Twips to pixels on a 96-dpi screen (15 twips a pixel).
inline int px(int twips)
{
    return int(std::lround(twips / 15.0));
}

inline QRect px_rect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

template <typename T = QWidget>
T *control(const ui::Form1 &form, const QString &name)
{
    return form.findChild<T *>(name);
}

// A real click through the window, so that whatever lies on top at that
// point receives it; `at` is in `widget`'s own pixels.
inline void click_at(ui::Form1 &form, const QWidget *widget, QPoint at)
{
    QTest::mouseClick(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(&form, at));
}

} // namespace form1_test
