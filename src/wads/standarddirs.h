#pragma once

#include <QStringList>

namespace standarddirs {

// The folders where the system's packages and the user put game data for every Doom
// engine: "games/doom" under XDG_DATA_HOME (else ~/.local/share), then under each of
// XDG_DATA_DIRS (else /usr/local/share and /usr/share), in that order, each once.
QStringList wadDirs();

// `dirs`, then those of wadDirs() not among them.
QStringList after(const QStringList& dirs);

} // namespace standarddirs
