#include "ui/fonts.hpp"

#include <QStringList>

#include <mutex>

namespace ui {

QString gothic_family()
{
    return QStringLiteral("ＭＳ ゴシック");
}

void install_font_substitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList stand_ins = {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"),
                                       QStringLiteral("Noto Sans CJK JP")};
        QFont::insertSubstitutions(gothic_family(), stand_ins);
    });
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
