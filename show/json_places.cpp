/*
 * Finds the byte offset of a value in JSON text by walking the text once with a single cursor, and
 * turns an offset into a line and column. A value that fits the next step of the path is entered,
 * any other is skipped whole. The walk does not check syntax, so the text must already have
 * parsed.
 */
#include "show/json_places.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace show {
namespace {

// A scanner over valid JSON: it only has to find its way, not to judge.
class Walker {
public:
    explicit Walker(QByteArrayView text) : m_text(text) { }

    std::optional<qsizetype> find(const JsonPath &path)
    {
        skipSpace();
        return valueAt(path, 0);
    }

private:
    // Leaves the cursor just past the value, whether the path was found or not: the loops in
    // inObject and inArray count on that to go on at the next comma.
    std::optional<qsizetype> valueAt(const JsonPath &path, qsizetype depth)
    {
        const qsizetype start = m_at;
        if (depth == path.size()) {
            skipValue();
            return start;
        }
        const auto &step = path[depth];
        if (peek() == '{' && std::holds_alternative<QString>(step))
            return inObject(std::get<QString>(step), path, depth);
        if (peek() == '[' && std::holds_alternative<int>(step))
            return inArray(std::get<int>(step), path, depth);
        // The step does not fit the value, such as an index into an object or a key into a number,
        // so the path ends here.
        skipValue();
        return std::nullopt;
    }

    std::optional<qsizetype> inObject(const QString &key, const JsonPath &path, qsizetype depth)
    {
        std::optional<qsizetype> found;
        ++m_at; // {
        for (skipSpace(); m_at < m_text.size() && peek() != '}';) {
            const QString name = readString();
            skipSpace();
            ++m_at; // :
            skipSpace();
            // In {"a": {"b": 1}, "a": 2} the path a, b is found under the first "a" and dropped at
            // the second, which is why the object is read to its end.
            if (name == key) {
                if (const auto here = valueAt(path, depth + 1))
                    found = here;
                else
                    found.reset(); // a later key of that name hides an earlier find
            } else {
                skipValue();
            }
            skipSpace();
            if (peek() == ',')
                ++m_at;
            skipSpace();
        }
        ++m_at; // }
        return found;
    }

    std::optional<qsizetype> inArray(int index, const JsonPath &path, qsizetype depth)
    {
        std::optional<qsizetype> found;
        ++m_at; // [
        int i = 0;
        for (skipSpace(); m_at < m_text.size() && peek() != ']'; ++i) {
            if (i == index)
                found = valueAt(path, depth + 1);
            else
                skipValue();
            skipSpace();
            if (peek() == ',')
                ++m_at;
            skipSpace();
        }
        ++m_at; // ]
        return found;
    }

    void skipValue()
    {
        skipSpace();
        const char c = peek();
        if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_at;
            for (skipSpace(); m_at < m_text.size() && peek() != close;) {
                if (c == '{') {
                    readString();
                    skipSpace();
                    ++m_at; // :
                }
                skipValue();
                skipSpace();
                if (peek() == ',')
                    ++m_at;
                skipSpace();
            }
            ++m_at;
        } else if (c == '"') {
            readString();
        } else {
            // A number or bare word runs up to a comma, closing bracket or white space, which is
            // left for the caller to read.
            while (m_at < m_text.size() && !QByteArrayView(",]} \t\r\n").contains(m_text[m_at]))
                ++m_at;
        }
    }

    // A string at the cursor, decoded (the document parser does the decoding).
    QString readString()
    {
        const qsizetype start = m_at;
        ++m_at; // "
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            if (m_text[m_at] == '\\')
                ++m_at;
            ++m_at;
        }
        ++m_at; // "
        const QByteArray wrapped = '[' + m_text.sliced(start, std::min(m_at, m_text.size()) - start).toByteArray() + ']';
        return QJsonDocument::fromJson(wrapped).array().at(0).toString();
    }

    void skipSpace()
    {
        while (m_at < m_text.size() && QByteArrayView(" \t\r\n").contains(m_text[m_at]))
            ++m_at;
    }

    char peek() const { return m_at < m_text.size() ? m_text[m_at] : '\0'; }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<qsizetype> json_value_offset(QByteArrayView text, const JsonPath &path)
{
    return Walker(text).find(path);
}

TextPlace text_place(QByteArrayView text, qsizetype offset)
{
    TextPlace place;
    offset = std::clamp<qsizetype>(offset, 0, text.size());
    // For a line holding a space, "é", a colon, a space and 1, the offset of the 1 gives column 7:
    // the second byte of é adds nothing.
    for (qsizetype i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++place.line;
            place.column = 1;
        } else if ((c & 0xC0) != 0x80) { // not a continuation byte: a new character
            ++place.column;
        }
    }
    return place;
}

} // namespace show
