#pragma once
// Which script a text is in, for the tests of each language: Japanese in an
// English text, English in a Japanese one.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace test_support {

// Japanese and the full-width forms: hiragana, katakana, the CJK ideographs,
// the ideographic space and punctuation, full-width and half-width forms.
inline bool has_japanese(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// The Latin words of `text` that are not among `kept` (names, keys, paths
// that stay as they are in any language).
inline QStringList latin_words(const QString &text, const QSet<QString> &kept)
{
    QStringList found;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]+"));
    for (const QRegularExpressionMatch &match : word.globalMatch(text))
        if (!kept.contains(match.captured()))
            found << match.captured();
    return found;
}

} // namespace test_support
