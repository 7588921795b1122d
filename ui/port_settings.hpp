#pragma once
// What the panel keeps between runs, in $XDG_CONFIG_HOME/kinewipe/kinewipe.conf
// (~/.config when unset): the port chosen last from the panel's menu, key
// `port` in group [serial], and the language chosen there, key `language` in
// group [ui]. --port and --lang on the command line touch neither.

#include "ui/translations/language.hpp"

#include <QString>

#include <optional>

namespace ui {

// Empty when none has been chosen.
QString remembered_port();
void remember_port(const QString &port);

// Why `name` cannot be a port, in the panel's language; empty when it can:
// an absolute device path, COMn, tcp://HOST:PORT or rfc2217://HOST:PORT.
QString port_name_problem(const QString &name);

// Japanese when none has been chosen, or when the entry names no language
// this program has.
Language remembered_language();
void remember_language(Language language);

// The language of this run: the command line's when it names one, else the
// remembered one, else Japanese. The desktop's locale plays no part.
Language language_for_run(std::optional<Language> from_command_line);

} // namespace ui
