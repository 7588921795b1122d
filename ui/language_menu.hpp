#pragma once
// The panel's language as entries of a menu: a "言語 / Language" submenu
// with each language in its own words, the one in use ticked. Choosing one
// switches the windows at once and remembers the choice for the next start.

class QMenu;

namespace ui {

void add_language_entries(QMenu *menu);

} // namespace ui
