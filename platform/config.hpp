#pragma once
// The one file the program keeps its choices in:
// $XDG_CONFIG_HOME/kinewipe/kinewipe.conf (~/.config when unset), an INI file
// with a group for each part ([serial], [ui], [remote]).

#include <QString>

namespace platform {

QString config_file();

} // namespace platform
