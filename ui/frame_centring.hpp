#pragma once
// Centring a top-level window by its outer size. A window manager tells the
// frame only some time after the first show; until then the outer size is
// the client size, so the window is centred again once its frame is known.

#include <functional>

class QWidget;

namespace ui {

// Calls `centre` now, and once more when the window's frame first becomes
// known (never, where nothing draws frames).
void centre_now_and_once_framed(QWidget &window, std::function<void()> centre);

} // namespace ui
