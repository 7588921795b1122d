#include "ui/translations/language.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QSettings>
#include <QTranslator>

#include <memory>

namespace ui {
namespace {

constexpr auto kSettingsKey = "ui/language";
constexpr auto kEnglishTranslation = ":/i18n/kinewipe_en.qm";

Language s_current = Language::ja;

std::unique_ptr<QTranslator> &installed_translator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// The configuration file the panel keeps between runs.
QSettings configuration()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kinewipe"),
                     QStringLiteral("kinewipe"));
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

Language remembered_language()
{
    return language_from_code(configuration().value(QLatin1String(kSettingsKey)).toString()).value_or(Language::ja);
}

void remember_language(Language language)
{
    QSettings settings = configuration();
    settings.setValue(QLatin1String(kSettingsKey), language_code(language));
    settings.sync();
}

Language language_for_run(std::optional<Language> from_command_line)
{
    return from_command_line ? *from_command_line : remembered_language();
}

bool use_language(Language language)
{
    std::unique_ptr<QTranslator> &installed = installed_translator();
    std::unique_ptr<QTranslator> next;
    if (language == Language::en) {
        next = std::make_unique<QTranslator>();
        if (!next->load(QLatin1String(kEnglishTranslation)))
            return false;
    }
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed = std::move(next);
    if (installed)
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
