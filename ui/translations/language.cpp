#include "ui/translations/language.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QEvent>
#include <QTranslator>

#include <array>
#include <memory>

namespace ui {
namespace {

// Each language's translation. Japanese is the sources' language: its file
// holds the Japanese of the few texts written in English and leaves the rest.
QString translation_file(Language language)
{
    return language == Language::en ? QStringLiteral(":/i18n/kinewipe_en.qm") : QStringLiteral(":/i18n/kinewipe_ja.qm");
}

// Qt's own texts (the buttons of its dialogs, the menus of its text boxes),
// from Qt's translations; English is what Qt is written in.
QString qt_translation_name(Language language)
{
    return language == Language::en ? QString() : QStringLiteral("qtbase_") + language_code(language);
}

Language s_current = Language::ja;

std::unique_ptr<QTranslator> &installed_translator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

std::unique_ptr<QTranslator> &installed_qt_translator()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// Qt's translation for `language`; none where Qt needs none or its file is
// not installed.
std::unique_ptr<QTranslator> qt_translator(Language language)
{
    const QString name = qt_translation_name(language);
    if (name.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

void install(std::unique_ptr<QTranslator> &installed, std::unique_ptr<QTranslator> next)
{
    if (installed)
        QCoreApplication::removeTranslator(installed.get());
    installed = std::move(next);
    if (installed)
        QCoreApplication::installTranslator(installed.get());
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
    auto next = std::make_unique<QTranslator>();
    if (!next->load(translation_file(language)))
        return false;
    // Qt's first, so that ours, installed last and asked first, has the last word.
    install(installed_qt_translator(), qt_translator(language));
    install(installed_translator(), std::move(next));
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

QString translate_in(Language language, const char *context, const char *source)
{
    // Each language's translation, loaded once, never installed.
    static const std::array<std::unique_ptr<QTranslator>, 2> kTranslators = [] {
        std::array<std::unique_ptr<QTranslator>, 2> loaded;
        for (const Language each : {Language::ja, Language::en}) {
            auto translator = std::make_unique<QTranslator>();
            if (translator->load(translation_file(each)))
                loaded[size_t(each)] = std::move(translator);
        }
        return loaded;
    }();
    const QTranslator *translator = kTranslators[size_t(language)].get();
    const QString text = translator ? translator->translate(context, source) : QString();
    return text.isEmpty() ? QString::fromUtf8(source) : text;
}

Language language_asked(const QString &lang, const QByteArray &accept_language, Language fallback)
{
    if (const std::optional<Language> asked = language_from_code(lang))
        return *asked;
    // "ja-JP,ja;q=0.9,en;q=0.8": each range with its weight (1 unless given).
    std::optional<Language> best;
    double best_weight = 0;
    for (const QByteArray &item : accept_language.split(',')) {
        const QList<QByteArray> parts = item.split(';');
        const QByteArray range = parts.value(0).trimmed().toLower();
        const std::optional<Language> language = language_from_code(QString::fromLatin1(range).section(u'-', 0, 0));
        if (!language)
            continue;
        double weight = 1;
        for (const QByteArray &parameter : parts.mid(1)) {
            const QByteArray p = parameter.trimmed();
            if (p.startsWith("q=")) {
                bool ok = false;
                weight = p.mid(2).toDouble(&ok);
                if (!ok)
                    weight = 0;
            }
        }
        if (weight > best_weight) {
            best_weight = weight;
            best = language;
        }
    }
    return best.value_or(fallback);
}

QString missing_qt_translation(Language language)
{
    const QString name = qt_translation_name(language);
    if (name.isEmpty() || (installed_qt_translator() && s_current == language))
        return {};
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(name + QStringLiteral(".qm"));
}

} // namespace ui
