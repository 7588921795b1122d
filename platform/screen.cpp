/*
 * Converts between twips and pixels and measures the primary screen in twips, each axis by its own
 * DPI. Every conversion goes through a whole number of twips per pixel, worked out afresh on each
 * call.
 */
#include "platform/screen.hpp"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace platform {
namespace {

constexpr int kTwipsPerInch = 1440;
constexpr double kUsualDpi = 96.0;

double logical_dpi(bool across)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return kUsualDpi;
    const double dpi = across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? dpi : kUsualDpi;
}

int round_to_int(double value) { return static_cast<int>(std::lround(value)); }

} // namespace

// At 96 DPI 1440 / 96 gives 15; at 110 DPI 13.09 is rounded to 13.
int twips_per_pixel_x() { return round_to_int(kTwipsPerInch / logical_dpi(true)); }
int twips_per_pixel_y() { return round_to_int(kTwipsPerInch / logical_dpi(false)); }

int screen_width_twips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() * twips_per_pixel_x() : 0;
}

int screen_height_twips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() * twips_per_pixel_y() : 0;
}

// Rounds to the nearest pixel: at 15 twips a pixel, 22 twips give 1 and 23 give 2.
int twips_to_pixels_x(int twips) { return round_to_int(double(twips) / twips_per_pixel_x()); }
int twips_to_pixels_y(int twips) { return round_to_int(double(twips) / twips_per_pixel_y()); }
int pixels_to_twips_x(int pixels) { return pixels * twips_per_pixel_x(); }
int pixels_to_twips_y(int pixels) { return pixels * twips_per_pixel_y(); }

} // namespace platform
