#pragma once
// How the panels show to assistive technology (a screen reader, voice
// control): what each control is called and does, which buttons are the
// chosen one of their group, and which widgets stay out of the tree. The
// drawn-only shapes and lines never show: what they signal (the chosen
// motion, the chosen inputs) is told by the checked state of the buttons.

#include <QString>

class QAbstractButton;
class QWidget;

namespace ui::accessibility {

// Installs the interfaces below with Qt's accessibility; once per process,
// before any of the panels' widgets is asked for. Safe to call again.
void install();

// The window's tree is filtered: shapes, lines and hidden widgets are left
// out, and a widget marked see-through shows its children in its own place.
// Called before the window's controls are made: Qt asks for a control's
// interface as soon as it gets a caption, and keeps the first answer.
void expose_window(QWidget *window);

// A window that reads as an alert (a notice): made so before it is first
// shown, since Qt keeps the first interface it makes for a widget.
void make_alert(QWidget *window);
// Tells assistive technology that the alert is up, for it to be read out.
void announce(QWidget *window);

// Never in the tree (a control that lies wholly behind another, a rim).
void hide(QWidget *widget);

// Not in the tree itself; its children are (a frame around a panel).
void see_through(QWidget *widget);

// A button that is one choice of a group (a motion, an input): shown as a
// radio button, checked while it is the chosen one.
void make_choice(QAbstractButton *button);

// Marks the chosen button of a group; tells assistive technology when the
// state changes.
void set_chosen(QAbstractButton *button, bool chosen);
bool is_chosen(const QAbstractButton *button);

// The key that does what pressing the control does ("Esc", "Shift+1"),
// told to assistive technology as the binding of its press action.
void set_key(QWidget *widget, const QString &key);

// Tells assistive technology that a ui::ScrollBar was marked or unmarked as
// the one the arrow keys move: the marked one reads as selected and takes
// the focus event, though the keyboard focus stays on the button of the
// next step.
void tell_marked(QWidget *bar, bool marked);

// The control's accessible name and description, and a tooltip with the
// same words: the name, then the description on a line of its own. An empty
// name leaves the control's own text (a label's caption) as its name.
void describe(QWidget *widget, const QString &name, const QString &description);

} // namespace ui::accessibility
