/*
 * Turns a table of languages into checkable actions in one submenu; choosing an action calls
 * use_language, and only if that returns true is the choice remembered.
 */
#include "ui/language_menu.hpp"

#include "ui/port_settings.hpp"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>

namespace ui {
namespace {

struct Entry {
    Language language;
    const char *name; // in its own language, so that a reader of either finds it
};

constexpr Entry kEntries[] = {
    {Language::ja, "日本語"},
    {Language::en, "English"},
};

} // namespace

void add_language_entries(QMenu *menu)
{
    QMenu *languages = menu->addMenu(QCoreApplication::translate("ui::Form1", "言語 / Language"));
    languages->setObjectName(QStringLiteral("languageMenu"));
    // Exclusive by default, so ticking one language unticks the other; the submenu owns the group.
    auto *group = new QActionGroup(languages);
    for (const Entry &entry : kEntries) {
        QAction *action = languages->addAction(QString::fromUtf8(entry.name));
        action->setObjectName(QStringLiteral("language_") + language_code(entry.language));
        action->setCheckable(true);
        // Must follow setCheckable, since an uncheckable action ignores it. Sets the tick without
        // emitting triggered, so building the menu switches nothing.
        action->setChecked(entry.language == current_language());
        group->addAction(action);
        const Language language = entry.language;
        QObject::connect(action, &QAction::triggered, languages, [language] {
            if (use_language(language))
                remember_language(language);
        });
    }
}

} // namespace ui
