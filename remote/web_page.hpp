#pragma once
// The web remote's page in one language: its words are the panel's own (the
// captions and names of ui::Form1, the motion catalogue's) and a few of the
// page's, all from the program's translations, put into the page as it is
// served. The page follows the panel's language unless the browser asks for
// another (?lang=, Accept-Language).

#include "motion/catalogue.hpp"
#include "ui/translations/language.hpp"

#include <QByteArray>
#include <QJsonObject>

namespace remote {

// Words in `language`, whatever language the panel has installed.
motion::Translate translate_in(ui::Language language);

// The words the page's script shows, by key ("standby", "line_a_1", ...).
QJsonObject page_words(ui::Language language);

// The page template with its placeholders filled: {{lang}} with the
// language's code, {{words}} with page_words() as JSON, and {{KEY}} with
// the word KEY as HTML text.
QByteArray fill_page(const QByteArray &page_template, ui::Language language);

} // namespace remote
