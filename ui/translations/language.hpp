#pragma once
// The panel's language. Japanese is the panel's own and the default whatever
// the desktop's locale; English comes from the translation compiled into the
// program, as does the Japanese of the few texts written in English. The choice made in the panel is remembered with the other
// settings (ui/port_settings.hpp).

#include <QString>

#include <optional>

namespace ui {

enum class Language { ja, en };

// "ja" or "en".
QString language_code(Language language);

// The language a code names ("ja", "en", any case); none for anything else.
std::optional<Language> language_from_code(const QString &code);

// Makes `language` the application's: installs its translator (none for
// Japanese), and every widget has had its LanguageChange when this returns.
// Needs the application object. Returns false when the English translation cannot be
// loaded; the panel then stays Japanese.
bool use_language(Language language);

// The language in use: the last one use_language() made current.
Language current_language();

} // namespace ui
