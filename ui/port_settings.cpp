#include "ui/port_settings.hpp"

#include "platform/config.hpp"

#include <QSettings>

namespace ui {
namespace {

const QString kPortKey = QStringLiteral("serial/port");
const QString kLanguageKey = QStringLiteral("ui/language");

void write(const QString &key, const QString &value)
{
    QSettings settings(platform::config_file(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        qWarning("kinewipe: cannot write %s", qPrintable(platform::config_file()));
}

} // namespace

QString remembered_port()
{
    return QSettings(platform::config_file(), QSettings::IniFormat).value(kPortKey).toString();
}

void remember_port(const QString &port)
{
    write(kPortKey, port);
}

Language remembered_language()
{
    const QString code = QSettings(platform::config_file(), QSettings::IniFormat).value(kLanguageKey).toString();
    return language_from_code(code).value_or(Language::ja);
}

void remember_language(Language language)
{
    write(kLanguageKey, language_code(language));
}

Language language_for_run(std::optional<Language> from_command_line)
{
    return from_command_line ? *from_command_line : remembered_language();
}

} // namespace ui
