#include "ui/translations/language.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QTranslator>

#include <memory>

namespace ui {
namespace {

// Each language's translation. Japanese is the sources' language: its file
// holds the Japanese of the few texts written in English and leaves the rest.
QString translation_file(Language language)
{
    return language == Language::en ? QStringLiteral(":/i18n/kinewipe_en.qm") : QStringLiteral(":/i18n/kinewipe_ja.qm");
}

Language s_current = Language::ja;

std::unique_ptr<QTranslator> &installed_translator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

QString language_code(Language language)
{
    return language == Language::en ? QStringLiteral("en") : QStringLiteral("ja");
}

std::optional<Language> language_from_code(const QString &code)
{
    const QString lower = code.trimmed().toLower();
    if (lower == QLatin1String("ja"))
        return Language::ja;
    if (lower == QLatin1String("en"))
        return Language::en;
    return std::nullopt;
}

bool use_language(Language language)
{
    std::unique_ptr<QTranslator> &installed = installed_translator();
    auto next = std::make_unique<QTranslator>();
    if (!next->load(translation_file(language)))
        return false;
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed = std::move(next);
    QCoreApplication::installTranslator(installed.get());
    // The windows hear of it through posted events; let them change now, so
    // that what follows sees every caption in the new language.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    s_current = language;
    return true;
}

Language current_language()
{
    return s_current;
}

} // namespace ui
