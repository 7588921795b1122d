/*
 * Chooses the panel's Gothic font and names the families that replace it where it is missing.
 * gothic_font registers these before it builds a font, so its callers need no set-up, and the
 * start-up message checks the same names.
 */
#include "ui/fonts.hpp"

#include <QFontDatabase>
#include <QStringList>

#include <cstdio>
#include <mutex>

namespace ui {

QString gothic_family()
{
    return QStringLiteral("ＭＳ ゴシック");
}

namespace {

QStringList stand_ins()
{
    return {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"), QStringLiteral("Noto Sans CJK JP")};
}

} // namespace

void install_font_substitutes()
{
    static std::once_flag once;
    std::call_once(once, [] { QFont::insertSubstitutions(gothic_family(), stand_ins()); });
}

// The font database needs the application object, so call this after that exists. One of the four
// families, in any letter case, is enough to keep it silent.
void say_if_no_gothic_face()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : QStringList {gothic_family()} + stand_ins())
        if (installed.contains(family, Qt::CaseInsensitive))
            return;
    std::fprintf(stderr, "kinewipe: no Japanese Gothic face is installed (%s), so the panel's labels show boxes; "
                         "install one, on Debian: sudo apt-get install fonts-ipafont-gothic\n",
                 qPrintable(stand_ins().join(QStringLiteral(", "))));
    std::fflush(stderr);
}

QFont gothic_font(double points, bool bold)
{
    install_font_substitutes();
    QFont font(gothic_family());
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace ui
