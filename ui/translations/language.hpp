#pragma once
// The panel's language. Japanese is the panel's own and the default whatever
// the desktop's locale; English comes from the translation compiled into the
// program, as does the Japanese of the few texts written in English. The choice made in the panel is remembered with the other
// settings (ui/port_settings.hpp).

#include <QByteArray>
#include <QString>

#include <optional>

namespace ui {

enum class Language { ja, en };

// "ja" or "en".
QString language_code(Language language);

// The language a code names ("ja", "en", any case); none for anything else.
std::optional<Language> language_from_code(const QString &code);

// Makes `language` the application's: installs its translator, and Qt's own
// for the texts of Qt's dialogs where Qt has one installed (Debian's
// qt6-translations-l10n), and every widget has had its LanguageChange when
// this returns.
// Needs the application object. Returns false when the English translation cannot be
// loaded; the panel then stays Japanese.
bool use_language(Language language);

// The language in use: the last one use_language() made current.
Language current_language();

// `source` (untranslated, in `context`) in `language`, whichever language the
// application has installed: for the web page and the API, which a browser
// may ask for in a language of its own.
QString translate_in(Language language, const char *context, const char *source);

// The language a browser asks for: `lang` (?lang=) when it names one, else
// the one of ja and en that `accept_language` (an Accept-Language header)
// rates highest, else `fallback` (the panel's).
Language language_asked(const QString &lang, const QByteArray &accept_language, Language fallback);

// The file of Qt's own texts for `language`, the language in use, when it
// could not be loaded (Qt's buttons then stay English); empty when loaded or
// when the language needs none.
QString missing_qt_translation(Language language);

} // namespace ui
