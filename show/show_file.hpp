#pragma once
// The show file: JSON, {"format": "kinewipe-show", "version": 1, "cues": [...]}
// (docs/show-file.md). Reading checks every field and names the first
// problem by line, column, cue and field; writing keeps the fields this
// program does not know; saving never leaves a half-written file behind.

#include "show/cue.hpp"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace show {

inline constexpr char kFormatName[] = "kinewipe-show";
inline constexpr int kFormatVersion = 1;
inline constexpr qsizetype kLargestFile = 8 * 1024 * 1024;

struct ShowData {
    QList<Cue> cues;
    QJsonObject unknown; // top-level fields this program does not know

    bool operator==(const ShowData &) const = default;
};

struct ReadResult {
    std::optional<ShowData> show;
    // Empty when read; else "LINE:COLUMN: what is wrong, and where".
    QString error;
};

ReadResult read_show(QByteArrayView bytes);
QByteArray show_json(const ShowData &show);

// Reads a file; an error starts with the file's name ("show.json:3:14: ...").
ReadResult read_show_file(const QString &path);

// The steps of a save, for a test that stops the process between them.
enum class SaveStep { written, synced, backed_up, renamed };

// Writes `bytes` to a new file beside `path`, keeps the file that was there
// as `path` + ".bak", then renames the new one over `path`. At every moment
// `path` holds either the old show or the new one, whole. Returns why it
// failed, or an empty text; on failure `path` is as it was.
QString save_show_file(const QString &path, const QByteArray &bytes,
                       const std::function<void(SaveStep)> &after_step = {});

QString backup_path(const QString &path);

} // namespace show
