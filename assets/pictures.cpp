#include "assets/pictures.hpp"

#include "motion/catalogue.hpp"

#include <QSize>

namespace assets {

QString motion_picture(int motion)
{
    const motion::MotionRow *row = motion::motion_numbered(motion);
    if (!row || !row->picture)
        return {};
    return QStringLiteral(":/pictures/") + QLatin1String(row->picture);
}

QString line_arrow_picture() { return QStringLiteral(":/pictures/line-arrow.svg"); }
QString title_logo_picture() { return QStringLiteral(":/pictures/title-logo.svg"); }
QString wordmark_picture() { return QStringLiteral(":/pictures/wordmark.svg"); }
QString program_icon_svg() { return QStringLiteral(":/icons/kinewipe.svg"); }
QString program_icon_png() { return QStringLiteral(":/icons/kinewipe-32.png"); }

QIcon program_icon()
{
    // The SVG first, so that the icon gets Qt's SVG engine; the engine then
    // serves the added bitmap at exactly 32 x 32.
    QIcon icon(program_icon_svg());
    icon.addFile(program_icon_png(), QSize(32, 32));
    return icon;
}

} // namespace assets
