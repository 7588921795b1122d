/*
 * Keeps two values in the program's settings file and tells whether a text can name a port. Each
 * read or write opens its own QSettings on the same path, so no value is held here between calls.
 * A port is stored and returned as it stands, without the name check; a language goes through its
 * code both ways.
 */
#include "ui/port_settings.hpp"

#include "platform/config.hpp"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>

namespace ui {
namespace {

const QString kPortKey = QStringLiteral("serial/port");
const QString kLanguageKey = QStringLiteral("ui/language");

void write(const QString &key, const QString &value)
{
    QSettings settings(platform::config_file(), QSettings::IniFormat);
    settings.setValue(key, value);
    // Writes now rather than later, so that status() can tell of a file that cannot be written.
    // The failure is only logged; the caller gets no sign of it.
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

QString port_name_problem(const QString &name)
{
    const auto says = [](const char *text) { return QCoreApplication::translate("ui::PortSettings", text); };
    if (name.isEmpty())
        return says(QT_TRANSLATE_NOOP("ui::PortSettings", "Name the serial device, for example /dev/ttyUSB0."));
    for (const QChar c : name) {
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return says(QT_TRANSLATE_NOOP("ui::PortSettings", "A port's name has no spaces or control characters."));
    }
    const QString scheme = name.section(QLatin1Char(':'), 0, 0).toLower();
    if (name.contains(QLatin1String("://"))) {
        const QUrl address(name, QUrl::StrictMode);
        const bool network = scheme == QLatin1String("tcp") || scheme == QLatin1String("rfc2217");
        if (!network || !address.isValid() || address.host().isEmpty() || address.port() < 1
            || !address.path().isEmpty() || address.hasQuery() || address.hasFragment() || !address.userInfo().isEmpty())
            return says(QT_TRANSLATE_NOOP("ui::PortSettings",
                                          "A unit on the network is named tcp://HOST:PORT or rfc2217://HOST:PORT."));
        return {};
    }
    // COM1 to COM999 in either case; COM0 and COM01 fail on the first digit.
    static const QRegularExpression com(QStringLiteral("^COM[1-9][0-9]{0,2}$"), QRegularExpression::CaseInsensitiveOption);
    if (com.match(name).hasMatch() || name.startsWith(QLatin1Char('/')))
        return {};
    return says(QT_TRANSLATE_NOOP("ui::PortSettings",
                                  "Give the device's whole path, for example /dev/ttyUSB0, or COM1, or tcp://HOST:PORT."));
}

Language remembered_language()
{
    const QString code = QSettings(platform::config_file(), QSettings::IniFormat).value(kLanguageKey).toString();
    // A missing entry reads as an empty string, which names no language, so it ends at Japanese
    // just as an unknown code does.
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
