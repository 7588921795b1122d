#pragma once
// Where a value stands in a JSON text, so that an error can name its line
// and column. Qt's JSON document keeps no positions; this walks the text of
// a document that has already parsed.

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace show {

// A key in an object or an index in an array, from the top down.
using JsonPath = QList<std::variant<QString, int>>;

struct TextPlace {
    int line = 1;    // 1-based
    int column = 1;  // 1-based, in characters
};

// The byte offset where the value at `path` begins (of a repeated key, the
// last one, as Qt keeps it), or nothing when the path is not there.
std::optional<qsizetype> json_value_offset(QByteArrayView text, const JsonPath &path);

// The line and column of a byte offset in UTF-8 text.
TextPlace text_place(QByteArrayView text, qsizetype offset);

} // namespace show
