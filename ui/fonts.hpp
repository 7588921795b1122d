#pragma once
// The panel's face is "ＭＳ ゴシック". Where it is not installed, a Japanese
// Gothic face that has half-width katakana stands in for it.

#include <QFont>
#include <QString>

namespace ui {

// The family name the panel asks for.
QString gothic_family();

// Registers the stand-in faces for "ＭＳ ゴシック" (IPAGothic, then Noto Sans
// CJK JP). Safe to call more than once; gothic_font() calls it.
void install_font_substitutes();

// The panel's Gothic face at a size in points.
QFont gothic_font(double points, bool bold = false);

} // namespace ui
