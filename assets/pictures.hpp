#pragma once

#include <QIcon>
#include <QString>

// Where the panel's pictures and the program icon live among the resources
// that `assets` links into the program. All pictures are SVG drawn to fill
// their box, so they are rendered at the size of the control showing them.
namespace assets {

// The picture above the button of `motion`, e.g. ":/pictures/motion-08.svg";
// empty for a motion without one ("P in P") and a number that is no motion.
QString motion_picture(int motion);

QString line_arrow_picture();   // `Image1`, 480 x 300 twips
QString title_logo_picture();   // `Image3`, 3012 x 1068 twips
QString wordmark_picture();     // `Image4`, 1740 x 300 twips

QString program_icon_svg();     // scalable, drawn on a 32 x 32 grid
QString program_icon_png();     // the same, 32 x 32 pixels

// The window icon: the bitmap at 32 x 32, the SVG at every other size.
QIcon program_icon();

} // namespace assets
