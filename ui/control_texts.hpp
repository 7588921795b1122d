#pragma once
// What each control of the two windows is called and what it does, in the
// panel's language: the words of the accessible names, descriptions and
// tooltips. The captions themselves belong to the layout tables.

#include "motion/catalogue.hpp"

#include <QString>

#include <span>

class QWidget;

namespace ui {

struct ControlWords {
    const char *control;      // the control's name, "Command2" or "cmd_inf"
    int index;                // element of a control array, or -1
    const char *name;         // untranslated; null: the caption is the name
    const char *description;  // untranslated
};

// The main window's controls other than the motion buttons and pictures, and
// the manual window's.
std::span<const ControlWords> form1_words();
std::span<const ControlWords> form2_words();

// Names and describes every control that `words` lists, found in `window`
// by its control name ("Command1(2)", or the window's own name). A row
// without a name keeps the control's caption as its name: a button's text
// leads its tooltip, a label's caption is read live (Label3's number).
void describe_listed_controls(QWidget *window, std::span<const ControlWords> words, const char *context);

// The description `words` gives the control named `control` (no element of
// an array), translated; empty when it lists none.
QString listed_description(std::span<const ControlWords> words, const char *control, const char *context);

// The translation context of the words above.
inline constexpr char kForm1Context[] = "ui::Form1";
inline constexpr char kForm2Context[] = "ui::Form2";

// A motion's words beside its name (motion::motion_name): what the motion
// does, with the keys that choose motions,
QString motion_description(int motion);
// and the description of its picture.
QString motion_picture_description(int motion);

// A parameter scroll bar's description: what its ends mean, its value in the
// unit's terms, and how to move it from the keyboard.
QString scroll_description(motion::Scroll which, int value);

} // namespace ui
