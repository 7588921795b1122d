#include "assets/pictures.hpp"

#include <QSize>

namespace assets {

namespace {
constexpr int first_pictured_motion = 1;
constexpr int last_pictured_motion = 21;
} // namespace

QString motion_picture(int motion)
{
    if (motion < first_pictured_motion || motion > last_pictured_motion)
        return {};
    return QStringLiteral(":/pictures/motion-%1.svg").arg(motion, 2, 10, QLatin1Char('0'));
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
