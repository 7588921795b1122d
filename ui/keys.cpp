#include "ui/keys.hpp"

#include <QKeyEvent>

#include <algorithm>

namespace ui {
namespace {

// Where the keys marked 1, 2 and 3 of the digit row sit, as the platform
// reports a key's position (X and Wayland: the evdev code + 8; Windows: the
// set-1 scan code). Platforms not listed report no position.
struct DigitRow {
    const char *platform;
    std::array<quint32, 3> codes;
};

constexpr DigitRow kDigitRows[] = {
    {"xcb", {10, 11, 12}},
    {"wayland", {10, 11, 12}},
    {"windows", {2, 3, 4}},
};

const DigitRow *digit_row(const QString &platform)
{
    for (const DigitRow &row : kDigitRows) {
        if (platform == QLatin1String(row.platform))
            return &row;
    }
    return nullptr;
}

// 1 to 3 for a digit key, 0 for any other.
int digit_of(const QKeyEvent &event, const QString &platform)
{
    if (const DigitRow *row = digit_row(platform)) {
        const auto at = std::find(row->codes.begin(), row->codes.end(), event.nativeScanCode());
        if (at != row->codes.end())
            return int(at - row->codes.begin()) + 1;
    }
    switch (event.key()) {
    case Qt::Key_1: return 1;
    case Qt::Key_2: return 2;
    case Qt::Key_3: return 3;
    default: break;
    }
    // Without the key's position, Shift with 1, 2 or 3 is known by the symbol
    // the common layouts put there (US, UK, German, Japanese).
    if (!digit_row(platform) && (event.modifiers() & Qt::ShiftModifier)) {
        switch (event.key()) {
        case Qt::Key_Exclam: return 1;
        case Qt::Key_At:
        case Qt::Key_QuoteDbl: return 2;
        case Qt::Key_NumberSign: return 3;
        default: break;
        }
    }
    return 0;
}

} // namespace

std::optional<KeyStep> key_step(const QKeyEvent &event, const QString &platform)
{
    // Chords with Ctrl, Alt or Meta belong to the desktop, not to the panel.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return std::nullopt;

    switch (event.key()) {
    case Qt::Key_F6:
        return (event.modifiers() & Qt::ShiftModifier) ? KeyStep::previous_scroll_bar : KeyStep::next_scroll_bar;
    case Qt::Key_PageDown: return KeyStep::next_motion;
    case Qt::Key_PageUp: return KeyStep::previous_motion;
    case Qt::Key_Left:
    case Qt::Key_Down: return KeyStep::scroll_down;
    case Qt::Key_Right:
    case Qt::Key_Up: return KeyStep::scroll_up;
    default: break;
    }

    // A held key repeats; a STOP or a LINE choice is one press, as a click is.
    if (event.isAutoRepeat())
        return std::nullopt;
    if (event.key() == Qt::Key_Escape)
        return KeyStep::stop;
    if (event.key() == Qt::Key_Menu || (event.key() == Qt::Key_F10 && (event.modifiers() & Qt::ShiftModifier)))
        return KeyStep::menu;
    if (event.key() == Qt::Key_G && !(event.modifiers() & Qt::ShiftModifier))
        return KeyStep::go;
    if (event.key() == Qt::Key_R && !(event.modifiers() & Qt::ShiftModifier))
        return KeyStep::rehearsal;

    constexpr KeyStep line_a[] = {KeyStep::line_a_1, KeyStep::line_a_2, KeyStep::line_a_3};
    constexpr KeyStep line_b[] = {KeyStep::line_b_1, KeyStep::line_b_2, KeyStep::line_b_3};
    const int digit = digit_of(event, platform);
    if (digit == 0)
        return std::nullopt;
    return (event.modifiers() & Qt::ShiftModifier) ? line_b[digit - 1] : line_a[digit - 1];
}

int neighbour_motion(int motion, int step)
{
    const auto at = std::find(kMotionReadingOrder.begin(), kMotionReadingOrder.end(), motion);
    if (at == kMotionReadingOrder.end())
        return kMotionReadingOrder.front();
    const int count = int(kMotionReadingOrder.size());
    const int index = int(at - kMotionReadingOrder.begin());
    return kMotionReadingOrder[size_t(((index + step) % count + count) % count)];
}

} // namespace ui
