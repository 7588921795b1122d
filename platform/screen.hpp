#pragma once
// Screen metrics in twips (1/1440 inch). Layout works in Qt's device-independent
// pixels, so one pixel is 1440 / the screen's logical dots per inch.

namespace platform {

int twips_per_pixel_x();
int twips_per_pixel_y();
int screen_width_twips();
int screen_height_twips();

// Twips to device-independent pixels, rounded to the nearest pixel.
int twips_to_pixels_x(int twips);
int twips_to_pixels_y(int twips);
int pixels_to_twips_x(int pixels);
int pixels_to_twips_y(int pixels);

} // namespace platform
