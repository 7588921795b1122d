#pragma once
// The built-in manual: four sections, each a title and a text of lines joined
// by CR LF, the last line "[END]" with no break after it.

#include <QString>

namespace ui {

inline constexpr int kManualSectionCount = 4;

// The title shown above the section (index 0 to 3); empty for any other index.
QString manual_title(int index);

// The section's whole text; empty for any other index.
QString manual_text(int index);

} // namespace ui
