/*
 * Reads a setting twice, once through QSettings and once by scanning the file's own lines, and
 * describes a problem when the two disagree. The text handed back is always the QSettings reading;
 * the scan and the unescaping serve only the comparison. A key the scan does not find raises no
 * problem.
 */
#include "platform/config.hpp"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <optional>

namespace platform {
namespace {

struct Written {
    QString text;
    int line = 0;
    bool quoted = false;
};

// The last `key=` line of `[group]`, its value as written: the text after
// '=' without the spaces around it.
std::optional<Written> written_value(const QString &file, const QString &group, const QString &key)
{
    QFile in(file);
    // A file that cannot be opened counts as holding no such line, so the caller reports nothing.
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<Written> found;
    QString current;
    int number = 0;
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        // Counted before any line is skipped, so that the problem text names the line's true
        // place, from 1.
        ++number;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            current = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (current != group || equals < 0 || line.left(equals).trimmed() != key)
            continue;
        const QString text = line.mid(equals + 1).trimmed();
        // The length test keeps a lone quote, which both starts and ends the text, from passing as
        // a pair.
        const bool quoted = text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
        found = Written {quoted ? text.mid(1, text.size() - 2) : text, number, quoted};
    }
    return found;
}

// A quoted value's text with \" and \\ read; nothing when it holds another
// escape or a bare quote.
std::optional<QString> unescaped(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"'))
            return std::nullopt;
        if (c == QLatin1Char('\\')) {
            if (i + 1 >= text.size() || (text[i + 1] != QLatin1Char('"') && text[i + 1] != QLatin1Char('\\')))
                return std::nullopt;
            // Steps over the escaped character, so that the bare-quote test above never sees it:
            // a\"b becomes a"b.
            out += text[++i];
            continue;
        }
        out += c;
    }
    return out;
}

QStringList items_of(const QString &text)
{
    QStringList items = text.split(QLatin1Char(','));
    for (QString &item : items)
        item = item.trimmed();
    // Empty items go on both sides of the comparison, so "a,,b" and "a, b" count as the same list.
    items.removeAll(QString());
    return items;
}

} // namespace

QString config_file()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/kinewipe/kinewipe.conf");
}

ConfigValue read_config_value(const QString &file, const QString &group, const QString &key, bool list)
{
    const QVariant read = QSettings(file, QSettings::IniFormat).value(group + QLatin1Char('/') + key);
    // A value with commas comes back as a list.
    const QStringList read_items = read.toStringList();
    // A missing key gives an empty text.
    ConfigValue value {read_items.join(QLatin1Char(',')), {}};
    const std::optional<Written> written = written_value(file, group, key);
    if (!written)
        return value;
    const std::optional<QString> meant = written->quoted ? unescaped(written->text) : written->text;
    // An unquoted a,b comes back from QSettings as a list: with `list` set both sides split into a
    // and b and agree, without it the type test fails and the problem is set. A quoted text that
    // unescaped refuses is a problem either way.
    const bool as_written = meant && (list ? items_of(*meant) == items_of(value.text)
                                           : read.typeId() == QMetaType::QString && read.toString() == *meant);
    if (!as_written)
        value.problem = QStringLiteral("%1, line %2: %3= is not read as it is written there (the settings reader takes "
                                       "';' for a comment, quotes and '\\' for escapes, ',' for a list, and drops "
                                       "spaces at the ends); write the value in double quotes, %3=\"...\", with \\\" "
                                       "for a quote and \\\\ for a backslash")
                            .arg(file)
                            .arg(written->line)
                            .arg(key);
    return value;
}

} // namespace platform
