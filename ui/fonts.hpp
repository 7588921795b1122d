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

// Says in one line on stderr when neither "ＭＳ ゴシック" nor a stand-in is
// installed: the panel's labels would show boxes. Needs the application object.
void say_if_no_gothic_face();

// The panel's Gothic face at a size in points.
QFont gothic_font(double points, bool bold = false);

} // namespace ui
