#pragma once
// The port chosen last from the panel's menu, kept between runs in
// $XDG_CONFIG_HOME/kinewipe/kinewipe.conf (~/.config when unset), key `port`
// in group [serial]. --port on the command line does not touch it.

#include <QString>

namespace ui {

QString settings_file();
// Empty when none has been chosen.
QString remembered_port();
void remember_port(const QString &port);

} // namespace ui
