#pragma once

#include "settings/serversettings.h"

#include <QString>
#include <QStringList>

// A folder's saved files as the headless commands see them.
struct SavedFolder {
    QString dir;          // absolute; the start-up directory of every command
    QString responseFile; // the response file read, as "tervane.ini" names it
    ServerSettings settings;
    QStringList wadDirs; // the WAD search directories after the load
    // What the load would have shown or asked in a window, with the answer taken.
    QStringList notes;
};

// Makes `dir` current and reads its saved files as Load Settings does: "tervane.ini" for
// the response file's name, then the response file and its settings config, with the WAD
// search directories of "waddirs.ini" and WADDIR. Nothing is written. Two answers differ
// from a window's, as nobody is there to give them:
// - the question whether to enter a new WAD directory for an IWAD that is not found is
//   answered No (the IWAD stays named as written, and a note says so);
// - the launch options of "tervane.ini" are applied again after the load, which resets
//   them: they are what Run Server would use, and the response file does not hold them.
// Throws TervaneError naming the folder or file at fault.
SavedFolder loadSavedFolder(const QString& dir);
