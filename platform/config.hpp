#pragma once
// The one file the program keeps its choices in:
// $XDG_CONFIG_HOME/kinewipe/kinewipe.conf (~/.config when unset), an INI file
// with a group for each part ([serial], [ui], [remote]).

#include <QString>

namespace platform {

QString config_file();

// A value of the config file as it is written there. The settings reader
// (QSettings) takes some values apart: ';' starts a comment, quotes and
// backslashes are escapes, commas make a list, spaces at the ends go. A
// value counts only when the reader reads it as written: plainly, or in
// double quotes with \" for a quote and \\ for a backslash.
struct ConfigValue {
    QString text;    // as read; a list's items joined with commas
    QString problem; // why it is not read as written, and how to write it; empty when it is
};

// `list`: a value of comma-separated items, each compared without the spaces around it.
ConfigValue read_config_value(const QString &file, const QString &group, const QString &key, bool list = false);

} // namespace platform
