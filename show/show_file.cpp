/*
 * Reads a show from JSON text, writes one as JSON text, and replaces a show file on disk. Reading
 * lets Qt parse the text, then checks the result field by field and stops at the first problem,
 * whose line and column come from walking the same text again. Members the reader does not know
 * are set aside with the show, the cue or its scroll values instead of being refused. Saving
 * writes a temporary file beside the target, syncs it, backs up the old file and then renames the
 * new one into place; that order keeps a complete show under the file's name throughout.
 */
#include "show/show_file.hpp"

#include "show/json_places.hpp"
#include "session/session.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace show {

// The words of a file's errors, in the panel's language.
struct ShowFile {
    Q_DECLARE_TR_FUNCTIONS(show::ShowFile)
};

namespace {

// The scroll values by their names in the catalogue, in its order.
struct ScrollField {
    // The key in the file; reading and writing both take it from here, so the two cannot drift
    // apart.
    const char *name;
    // Picks the range that the value is checked against when it is read.
    session::Scroll which;
    std::int16_t motion::ScrollValues::*member;
};
constexpr ScrollField scroll_field(session::Scroll which, std::int16_t motion::ScrollValues::*member)
{
    // The key is taken from the motion catalogue, not spelled again here.
    return {motion::scroll_parameter(which).key, which, member};
}
constexpr std::array<ScrollField, 5> kScrollFields {{
    scroll_field(session::Scroll::random_size, &motion::ScrollValues::random_size),
    scroll_field(session::Scroll::system_duration, &motion::ScrollValues::system_duration),
    scroll_field(session::Scroll::random_hold, &motion::ScrollValues::random_hold),
    scroll_field(session::Scroll::rotation_size, &motion::ScrollValues::rotation_size),
    scroll_field(session::Scroll::rotation_shape, &motion::ScrollValues::rotation_shape),
}};

// The cue's own fields, in the order a file shows them.
constexpr std::array<const char *, 9> kCueFields {"number", "name", "line_a", "line_b", "motion",
                                                  "scroll", "prewait_s", "continue", "notes"};
// A top-level key not listed here lands in ShowData::unknown. A new field must be added here too,
// or show_json would write it twice.
constexpr std::array<const char *, 3> kTopFields {"format", "version", "cues"};

QString ordinal(int n)
{
    // The last two digits decide first: 12 and 112 take "th" although they end in 2, while 22
    // takes "nd".
    const int tens = n % 100;
    const QString ordinal = (tens >= 11 && tens <= 13) ? ShowFile::tr("%1th")
                            : n % 10 == 1              ? ShowFile::tr("%1st")
                            : n % 10 == 2              ? ShowFile::tr("%1nd")
                            : n % 10 == 3              ? ShowFile::tr("%1rd")
                                                       : ShowFile::tr("%1th");
    return ordinal.arg(n);
}

template <size_t N>
bool known(const std::array<const char *, N> &names, const QString &key)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return key == QLatin1StringView(name); });
}

// One read: the text, and the first problem found with the place it names.
class Reader {
public:
    // Keeps a view, not a copy: the bytes must outlive the reader, since a failure looks its place
    // up in them.
    explicit Reader(QByteArrayView text) : m_text(text) { }

    ReadResult read()
    {
        // Tested before parsing, so that an empty or blank file gets its own message at 1:1
        // instead of a parser error.
        if (QByteArrayView(m_text).trimmed().isEmpty())
            return failAt(0, ShowFile::tr("the file is empty"));
        QJsonParseError parsed;
        const QJsonDocument document = QJsonDocument::fromJson(m_text.toByteArray(), &parsed);
        if (parsed.error != QJsonParseError::NoError)
            return failAt(parsed.offset, syntaxMessage(parsed));
        if (!document.isObject())
            return fail({}, ShowFile::tr("a show file holds one JSON object, {\"format\": \"%1\", ...}").arg(QLatin1String(kFormatName)));
        const QJsonObject top = document.object();

        const QJsonValue format = top.value(QLatin1String("format"));
        // Undefined means that the key is absent. A "format" of null is present, passes this test
        // and is reported below as a wrong value, at its own place.
        if (format.isUndefined())
            return fail({}, ShowFile::tr("no \"format\": this is not a Kinewipe show file"));
        if (format.toString() != QLatin1String(kFormatName))
            return fail({QStringLiteral("format")}, QStringLiteral("\"format\" is %1, not \"%2\": this is not a Kinewipe show file")
                                                        .arg(shown(format), QLatin1String(kFormatName)));
        const QJsonValue version = top.value(QLatin1String("version"));
        if (version.isUndefined())
            return fail({}, ShowFile::tr("no \"version\" (this Kinewipe reads version %1)").arg(kFormatVersion));
        const std::optional<int> number = wholeNumber(version);
        // Refuses text, fractions, 0 and negative numbers. Versions from 1 to kFormatVersion all
        // go on through the same code.
        if (!number || *number < 1)
            return fail({QStringLiteral("version")}, QStringLiteral("\"version\" is %1, not a version number").arg(shown(version)));
        if (*number > kFormatVersion)
            return fail({QStringLiteral("version")},
                        ShowFile::tr("version %1 is newer than this Kinewipe reads (%2)").arg(*number).arg(kFormatVersion));

        const QJsonValue cues = top.value(QLatin1String("cues"));
        // With the key missing there is no value to point at, so the empty path names the start of
        // the top object instead.
        if (!cues.isArray())
            return fail(cues.isUndefined() ? JsonPath {} : JsonPath {QStringLiteral("cues")},
                        ShowFile::tr("\"cues\" must be a list of cues, [...]"));
        ShowData show;
        for (auto it = top.begin(); it != top.end(); ++it) {
            if (!known(kTopFields, it.key()))
                show.unknown.insert(it.key(), it.value());
        }
        const QJsonArray list = cues.toArray();
        for (int i = 0; i < list.size(); ++i) {
            std::optional<Cue> cue = readCue(list.at(i), i);
            // readCue has already put its message in m_error; it returns no ReadResult of its own.
            if (!cue)
                return {std::nullopt, m_error};
            // Compares with the cues already read, so the later of two equal numbers is the one
            // reported. For "1", "2", "1" the 3rd cue fails, with a message that names the 1st.
            for (int j = 0; j < show.cues.size(); ++j) {
                if (show.cues[j].number == cue->number)
                    return failCue(i, cue->number, QStringLiteral("number"),
                                   ShowFile::tr("\"%1\" is already the number of the %2 cue").arg(cue->number, ordinal(j + 1)));
            }
            show.cues.append(std::move(*cue));
        }
        return {std::move(show), {}};
    }

private:
    // Returns nothing after a failure, with m_error set by failAt or failCue. An optional field
    // that is absent leaves the default that Cue gives it.
    std::optional<Cue> readCue(const QJsonValue &value, int index)
    {
        if (!value.isObject()) {
            failAt(offsetOf({QStringLiteral("cues"), index}), ShowFile::tr("the %1 cue must be an object, {...}").arg(ordinal(index + 1)));
            return std::nullopt;
        }
        const QJsonObject object = value.toObject();
        Cue cue;
        // The number first, so that every later message can name the cue by it.
        const QJsonValue number = object.value(QLatin1String("number"));
        // A bare 1.5 is refused with the advice to write "1.5". The quotes are stripped from the
        // shown value first, so that the advice does not double them.
        if (!number.isString()) {
            failCue(index, {}, QStringLiteral("number"),
                    number.isUndefined() ? ShowFile::tr("missing: a cue needs a number, as text (\"1\", \"1.5\", \"12a\")")
                                         : ShowFile::tr("%1 must be text, as \"%2\"").arg(shown(number), shown(number).remove(u'"')));
            return std::nullopt;
        }
        cue.number = number.toString();
        if (const QString why = number_problem(cue.number); !why.isEmpty()) {
            // The number is passed as empty because it is itself at fault: the message then names
            // the cue by its position.
            failCue(index, {}, QStringLiteral("number"), why);
            return std::nullopt;
        }
        // True when the field is absent or read, false once a failure has been recorded. An absent
        // field leaves the target alone; null counts as present and fails as not being text.
        const auto text = [&](const char *field, QString &into) {
            const QJsonValue v = object.value(QLatin1String(field));
            if (v.isUndefined())
                return true;
            if (!v.isString()) {
                failCue(index, cue.number, QLatin1String(field), ShowFile::tr("%1 must be text").arg(shown(v)));
                return false;
            }
            into = v.toString();
            return true;
        };
        // As for text, but the caller says whether the field may be absent, and hands in the check
        // that returns the reason a value is refused, or an empty string.
        const auto whole = [&](const char *field, int &into, bool required, const auto &problem) {
            const QJsonValue v = object.value(QLatin1String(field));
            if (v.isUndefined()) {
                if (!required)
                    return true;
                failCue(index, cue.number, QLatin1String(field), QStringLiteral("missing"));
                return false;
            }
            const std::optional<int> n = wholeNumber(v);
            if (!n) {
                failCue(index, cue.number, QLatin1String(field), ShowFile::tr("%1 must be a whole number").arg(shown(v)));
                return false;
            }
            if (const QString why = problem(*n); !why.isEmpty()) {
                failCue(index, cue.number, QLatin1String(field), why);
                return false;
            }
            into = *n;
            return true;
        };
        // The chain stops at the first false, so its order decides which of several problems is
        // reported, whatever order the fields have in the file.
        if (!text("name", cue.name) || !whole("line_a", cue.line_a, true, input_problem)
            || !whole("line_b", cue.line_b, true, input_problem) || !whole("motion", cue.motion, true, motion_problem)
            || !readScroll(object, index, cue) || !text("notes", cue.notes))
            return std::nullopt;

        const QJsonValue prewait = object.value(QLatin1String("prewait_s"));
        if (!prewait.isUndefined()) {
            // Takes fractions, unlike the whole-number fields; prewait_problem decides which
            // values are allowed.
            if (!prewait.isDouble()) {
                failCue(index, cue.number, QStringLiteral("prewait_s"), ShowFile::tr("%1 must be a number of seconds").arg(shown(prewait)));
                return std::nullopt;
            }
            cue.prewait_s = prewait.toDouble();
            if (const QString why = prewait_problem(cue.prewait_s); !why.isEmpty()) {
                failCue(index, cue.number, QStringLiteral("prewait_s"), why);
                return std::nullopt;
            }
        }
        const QJsonValue mode = object.value(QLatin1String("continue"));
        if (!mode.isUndefined()) {
            // A value that is not text takes the same way out as an unknown name, so both get the
            // message that lists the three names.
            const std::optional<ContinueMode> read = mode.isString() ? continue_from_name(mode.toString()) : std::nullopt;
            if (!read) {
                failCue(index, cue.number, QStringLiteral("continue"),
                        ShowFile::tr("%1 is none of \"none\", \"auto_continue\", \"auto_follow\"").arg(shown(mode)));
                return std::nullopt;
            }
            cue.continue_mode = *read;
        }
        // An unknown key is no error. It is kept apart from the fields above, with its value as
        // parsed.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!known(kCueFields, it.key()))
                cue.unknown.insert(it.key(), it.value());
        }
        return cue;
    }

    bool readScroll(const QJsonObject &object, int index, Cue &cue)
    {
        const QJsonValue value = object.value(QLatin1String("scroll"));
        if (value.isUndefined())
            return true; // every scroll value at its default
        if (!value.isObject()) {
            failCue(index, cue.number, QStringLiteral("scroll"), ShowFile::tr("must be an object, {\"random_size\": 20, ...}"));
            return false;
        }
        const QJsonObject scroll = value.toObject();
        // Goes through the table, not the file: each value may be left out and then keeps its
        // default, and the first problem reported is the first in the table's order.
        for (const ScrollField &field : kScrollFields) {
            const QJsonValue v = scroll.value(QLatin1String(field.name));
            if (v.isUndefined())
                continue;
            // failCueAt puts quotes round the field, so this inner piece makes it read "scroll",
            // "random_size". That text is not a key, which is why the path is built separately.
            const QString where = QStringLiteral("scroll\", \"%1").arg(QLatin1String(field.name));
            const JsonPath path {QStringLiteral("cues"), index, QStringLiteral("scroll"), QLatin1String(field.name)};
            const std::optional<int> n = wholeNumber(v);
            const auto [lowest, highest] = session::scroll_range(field.which);
            // The range is tested on the whole int, before it is narrowed to sixteen bits.
            // Narrowed first, 65556 would become 20 and could pass.
            if (!n || *n < lowest || *n > highest) {
                failCueAt(path, index, cue.number, where,
                          n ? ShowFile::tr("%1 is out of range (%2 to %3)").arg(*n).arg(lowest).arg(highest)
                            : ShowFile::tr("%1 must be a whole number").arg(shown(v)));
                return false;
            }
            cue.scroll.*field.member = std::int16_t(*n);
        }
        for (auto it = scroll.begin(); it != scroll.end(); ++it) {
            const bool ours = std::any_of(kScrollFields.begin(), kScrollFields.end(),
                                          [&](const ScrollField &f) { return it.key() == QLatin1StringView(f.name); });
            if (!ours)
                cue.unknown_scroll.insert(it.key(), it.value());
        }
        return true;
    }

    static std::optional<int> wholeNumber(const QJsonValue &value)
    {
        if (!value.isDouble())
            return std::nullopt;
        const double d = value.toDouble();
        // 2.0 counts as whole, 2.5 does not. The limit of 1e9 lies inside int's range and is
        // tested before the conversion, which is undefined for a double that does not fit.
        if (d != std::floor(d) || std::abs(d) > 1e9)
            return std::nullopt;
        return int(d);
    }

    // A value as it stands in the file, short.
    static QString shown(const QJsonValue &value)
    {
        // Made into a one-item array to get a document, whose two brackets are then cut off. Past
        // 40 characters the text is cut and an ellipsis added, so a large object cannot flood the
        // message.
        QString text = QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact));
        text = text.mid(1, text.size() - 2);
        return text.size() > 40 ? text.left(40) + u'…' : text;
    }

    QString syntaxMessage(const QJsonParseError &parsed) const
    {
        if (parsed.error == QJsonParseError::IllegalUTF8String)
            return ShowFile::tr("not UTF-8 text, as a show file is");
        // Past the last character that is not white space: the text stops short.
        qsizetype end = m_text.size();
        while (end > 0 && QByteArrayView(" \t\r\n").contains(m_text[end - 1]))
            --end;
        // Trailing white space is discounted: in 20 bytes that end in two line breaks, an error at
        // byte 18 or later means that the text stopped short, an earlier one that something in it
        // is wrong.
        if (parsed.offset >= end)
            return ShowFile::tr("the file ends in the middle of the show (%1): it is cut short").arg(parsed.errorString());
        return ShowFile::tr("not JSON: %1").arg(parsed.errorString());
    }

    // A path that is not there gives 0, the start of the text. The empty path gives the start of
    // the top value.
    qsizetype offsetOf(const JsonPath &path) const { return json_value_offset(m_text, path).value_or(0); }

    // The message is both stored and returned: read() passes the result on, while readCue and
    // readScroll drop it and leave the text in m_error.
    ReadResult failAt(qsizetype offset, const QString &message)
    {
        const TextPlace place = text_place(m_text, offset);
        m_error = QStringLiteral("%1:%2: %3").arg(place.line).arg(place.column).arg(message);
        return {std::nullopt, m_error};
    }

    ReadResult fail(const JsonPath &path, const QString &message) { return failAt(offsetOf(path), message); }

    // Names the cue by number and position, as in cue "1.5" (the 3rd), or by position alone when
    // the number is empty. `index` counts from 0, the position shown from 1.
    ReadResult failCueAt(const JsonPath &path, int index, const QString &number, const QString &field, const QString &message)
    {
        const QString cue = number.isEmpty() ? ShowFile::tr("the %1 cue").arg(ordinal(index + 1))
                                             : ShowFile::tr("cue \"%1\" (the %2)").arg(number, ordinal(index + 1));
        // The field's value, or the cue itself when the field is missing.
        const qsizetype offset = json_value_offset(m_text, path).value_or(offsetOf({QStringLiteral("cues"), index}));
        return failAt(offset, ShowFile::tr("%1, \"%2\": %3").arg(cue, field, message));
    }

    ReadResult failCue(int index, const QString &number, const QString &field, const QString &message)
    {
        return failCueAt({QStringLiteral("cues"), index, field}, index, number, field, message);
    }

    QByteArrayView m_text;
    QString m_error;
};

QByteArray json_text(const QJsonValue &value)
{
    // Wrapped and unwrapped as in Reader::shown, but not shortened, since this text goes into the
    // file. Qt does the quoting and escaping.
    const QByteArray wrapped = QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// `value` must already be JSON text. The comma goes before a member, not after it, so the last one
// needs no special case; `first` belongs to one object and has to be shared by all calls for it.
void append_member(QByteArray &out, const char *indent, const QString &key, const QByteArray &value, bool &first)
{
    out += first ? "\n" : ",\n";
    first = false;
    out += indent;
    out += json_text(key);
    out += ": ";
    out += value;
}

// Takes the code as an argument because errno may be changed by calls made before the message is
// built.
QString errno_text(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Writes all of `bytes` to `fd`; an error code, or 0.
int write_all(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One write may take fewer bytes than asked, so the loop goes on from what was taken. A
        // call interrupted by a signal is repeated and not counted as a failure. The caller keeps
        // the descriptor and closes it.
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        done += n;
    }
    return 0;
}

// `from` copied to a new file that is then renamed to `to`.
int copy_file(const QByteArray &from, const QByteArray &to, mode_t mode)
{
    QFile in(QString::fromLocal8Bit(from));
    // QFile hands back no errno value, so a plain input/output error stands for whatever went
    // wrong.
    if (!in.open(QIODevice::ReadOnly))
        return EIO;
    const QByteArray bytes = in.readAll();
    // The copy is built under another name, so a copy that fails halfway leaves an earlier file at
    // `to` as it was.
    const QByteArray temporary = to + ".new";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    // The first error is the one kept: a later step runs only while there is none, and any error
    // removes the temporary file.
    int error = write_all(fd, bytes);
    if (error == 0 && ::fsync(fd) != 0)
        error = errno;
    ::close(fd);
    if (error == 0 && ::rename(temporary.constData(), to.constData()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary.constData());
    return error;
}

// A rename changes the folder, not the file, so the folder has to be synced for the new name to
// last through a power cut. A failure here is not reported: the new show is already in place.
void sync_folder(const QByteArray &file)
{
    const QByteArray folder = QFileInfo(QString::fromLocal8Bit(file)).absolutePath().toLocal8Bit();
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

ReadResult read_show(QByteArrayView bytes)
{
    // Tested before the parser sees the bytes. The message carries 1:1 so that it has the same
    // form as those from Reader.
    if (bytes.size() > kLargestFile)
        return {std::nullopt, QStringLiteral("1:1: ") + ShowFile::tr("the file is %1 MiB; a show file is at most %2 MiB")
                                                            .arg(bytes.size() / (1024 * 1024))
                                                            .arg(kLargestFile / (1024 * 1024))};
    return Reader(bytes).read();
}

QByteArray show_json(const ShowData &show)
{
    // Put together by hand, since a QJsonObject would sort its members by key. Here they come in
    // the order of the calls below, and a cue's known fields are written even at their defaults.
    QByteArray out = "{";
    bool first = true;
    append_member(out, "  ", QStringLiteral("format"), json_text(QLatin1String(kFormatName)), first);
    append_member(out, "  ", QStringLiteral("version"), json_text(kFormatVersion), first);
    for (auto it = show.unknown.begin(); it != show.unknown.end(); ++it)
        append_member(out, "  ", it.key(), json_text(it.value()), first);
    // The value is just the opening bracket: the loop adds the cues and the closing bracket
    // follows after it.
    append_member(out, "  ", QStringLiteral("cues"), "[", first);
    for (qsizetype i = 0; i < show.cues.size(); ++i) {
        const Cue &cue = show.cues[i];
        out += i == 0 ? "\n    {" : ",\n    {";
        bool first_field = true;
        const auto field = [&](const char *key, const QJsonValue &value) {
            append_member(out, "      ", QLatin1String(key), json_text(value), first_field);
        };
        field("number", cue.number);
        field("name", cue.name);
        field("line_a", cue.line_a);
        field("line_b", cue.line_b);
        field("motion", cue.motion);
        QByteArray scroll = "{";
        for (const ScrollField &f : kScrollFields) {
            // The text starts as one brace, so a size above 1 means that a member is already
            // there. The unknown members below can then begin with a comma, as the table's five
            // precede them.
            scroll += scroll.size() > 1 ? ", " : "";
            scroll += json_text(QLatin1String(f.name)) + ": " + QByteArray::number(cue.scroll.*f.member);
        }
        for (auto it = cue.unknown_scroll.begin(); it != cue.unknown_scroll.end(); ++it)
            scroll += ", " + json_text(it.key()) + ": " + json_text(it.value());
        append_member(out, "      ", QStringLiteral("scroll"), scroll + "}", first_field);
        field("prewait_s", cue.prewait_s);
        field("continue", continue_name(cue.continue_mode));
        field("notes", cue.notes);
        for (auto it = cue.unknown.begin(); it != cue.unknown.end(); ++it)
            field(qPrintable(it.key()), it.value());
        out += "\n    }";
    }
    // An empty show closes at once and reads "cues": [] on one line.
    out += show.cues.isEmpty() ? "]" : "\n  ]";
    out += "\n}\n";
    return out;
}

ReadResult read_show_file(const QString &path)
{
    QFile file(path);
    const auto failed = [&](const QString &why) { return ReadResult {std::nullopt, QStringLiteral("%1: %2").arg(path, why)}; };
    // Tested before opening, so that a folder is named as one instead of giving a general open
    // error.
    if (QFileInfo(path).isDir())
        return failed(ShowFile::tr("is a folder, not a show file"));
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    // Tested on the file's size, so that an oversized file is refused before it is read into
    // memory.
    if (file.size() > kLargestFile)
        return failed(ShowFile::tr("the file is %1 MiB; a show file is at most %2 MiB")
                          .arg(file.size() / (1024 * 1024))
                          .arg(kLargestFile / (1024 * 1024)));
    ReadResult result = read_show(file.readAll());
    // The error already starts with line and column, so a colon without a space gives path:3:7:
    // and then the message.
    if (!result.show)
        result.error = QStringLiteral("%1:%2").arg(path, result.error);
    return result;
}

// Added to the whole name: tour.json is backed up as tour.json.bak, in the same folder.
QString backup_path(const QString &path) { return path + QStringLiteral(".bak"); }

// Returns an empty string on success, else the message. Until the last rename the old file keeps
// its name and contents, so each earlier failure just has to remove the temporary file.
// `after_step` is called as each stage is completed.
QString save_show_file(const QString &path, const QByteArray &bytes, const std::function<void(SaveStep)> &after_step)
{
    const auto step = [&](SaveStep s) {
        // The callback may be left empty, and calling an empty std::function throws.
        if (after_step)
            after_step(s);
    };
    // A link is followed, so that the file it names gets the new show.
    const QFileInfo info(path);
    // The backup then lies beside the real file, not beside the link. A link whose target is gone
    // cannot be resolved, so the last rename replaces the link itself.
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QByteArray file = target.toLocal8Bit();
    const QByteArray backup = backup_path(target).toLocal8Bit();

    struct stat old {};
    const bool had_file = ::stat(file.constData(), &old) == 0;
    // In the target's own folder, because a rename cannot cross file systems. mkstemp replaces the
    // six X's in place, so `temporary` holds the real name afterwards.
    QByteArray temporary = file + ".new-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return ShowFile::tr("cannot write beside %1: %2").arg(path, errno_text(errno));
    // Does not close the descriptor: callers do that first where it is still open. `code` is
    // passed by value, so the unlink cannot change the error that is reported.
    const auto give_up = [&](const QString &doing, int code) {
        ::unlink(temporary.constData());
        return ShowFile::tr("cannot save %1 (%2): %3; the file is as it was").arg(path, doing, errno_text(code));
    };
    // The new file gets the old one's permissions, or the usual ones for a new file.
    mode_t mode = old.st_mode & 07777;
    // The umask can be read only by setting it, hence the second call that puts it back. A mask of
    // 022 gives 0644.
    if (!had_file) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    // mkstemp creates the file for its owner alone, so without this a show shared with others
    // would become unreadable to them after a save.
    int error = ::fchmod(fd, mode) == 0 ? 0 : errno;
    if (error == 0)
        error = write_all(fd, bytes);
    if (error != 0) {
        ::close(fd);
        return give_up(QStringLiteral("writing"), error);
    }
    step(SaveStep::written);
    // The data must be on disk before the rename: otherwise a power cut could leave the file's
    // name on a file whose contents never arrived.
    if (::fsync(fd) != 0) {
        // Saved before the close, which may set errno itself.
        error = errno;
        ::close(fd);
        return give_up(ShowFile::tr("writing it to disk"), error);
    }
    if (::close(fd) != 0)
        return give_up(QStringLiteral("writing"), errno);
    step(SaveStep::synced);

    if (had_file) {
        // The backup is a second name for the old file where the file system
        // allows it, else a copy; either way it arrives under its name whole.
        const QByteArray linked = backup + ".new";
        ::unlink(linked.constData());
        // A link is enough because nothing writes into the old file: the new show is a separate
        // file that takes over the name. link() refuses a name that exists, so it is made under
        // the name cleared above and renamed over the earlier backup.
        error = ::link(file.constData(), linked.constData()) == 0 ? 0 : errno;
        if (error == 0 && ::rename(linked.constData(), backup.constData()) != 0)
            error = errno;
        if (error != 0) {
            ::unlink(linked.constData());
            // The copy's result replaces the link's error: a file system without hard links is no
            // reason to fail the save.
            error = copy_file(file, backup, old.st_mode & 07777);
        }
        // Without a backup the save stops here, before the old show loses its name.
        if (error != 0)
            return give_up(ShowFile::tr("keeping the old show as %1").arg(QString::fromLocal8Bit(backup)), error);
        step(SaveStep::backed_up);
    }
    // The rename swaps the name in one step, so another program that opens the file gets the old
    // show or the new one, not a mixture.
    if (::rename(temporary.constData(), file.constData()) != 0)
        return give_up(ShowFile::tr("putting the new file in place"), errno);
    sync_folder(file);
    // Reported after the folder sync, not straight after the rename.
    step(SaveStep::renamed);
    return {};
}

} // namespace show
