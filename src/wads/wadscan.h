#pragma once

#include "wads/pwaditems.h"
#include "wads/wadnames.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class WadListing;
struct ServerSettings;

// Finding WAD files the way a Windows user expects on any file system: names compare
// ignoring ASCII case, and what is found is named as it is spelled on disk. A directory is
// taken exactly as given and followed by "/" (so "." is the current directory, and an empty
// search directory entry stands for the root, as an empty path before "\\" does on Windows).
namespace wadscan {

// `text` with a to z as A to Z; nothing else changes.
QString asciiUpper(const QString& text);

// True when the names are equal once a to z are taken as A to Z (nothing else folds).
bool equalIgnoringAsciiCase(QStringView a, QStringView b);

// The names of the entries of `dir` that match "*.wad" ignoring case: files and folders,
// hidden ones too, sorted ignoring case. A directory that cannot be listed gives nothing.
WadNames wadNames(const QString& dir);

// `dir`, "/" and `name`.
QString joinPath(QStringView dir, QStringView name);

// Looks up the file `name` (a bare name, a relative path, or an absolute path which ignores
// `dir`) inside `dir`. Each part of the name is taken as written when such an entry exists,
// else the first entry equal ignoring ASCII case, in the order wadNames sorts. Returns `name`
// spelled as on disk, or nothing when no such file exists; folders do not count as files.
// The names of "*.wad" entries come from a listing of its own, which reuses the listings the
// program keeps of directories that have not changed.
std::optional<QString> lookupFile(const QString& dir, const QString& name);
// The same, taking the names of "*.wad" entries from `listing`.
std::optional<QString> lookupFile(const QString& dir, const QString& name, WadListing& listing);

// The scans read each directory once per listing; pass one listing to scans that run together.

// Rebuilds the IWAD choices from the known IWADs in the current directory and in
// iwads::searchDirs(dirs), in table order, then "Custom..."; selects the first.
void ScanIWADs(ServerSettings& settings, const QStringList& dirs);
void ScanIWADs(ServerSettings& settings, const QStringList& dirs, WadListing& listing);

// The items the PWAD combo offers: for each directory in order, its "*.wad" entries as
// directory, "/" and name, sharing the listing's names. A directory or name the server's
// command line cannot carry (commandwords) is left out.
PwadItems ScanPWADs(const QStringList& dirs);
PwadItems ScanPWADs(const QStringList& dirs, WadListing& listing);

} // namespace wadscan
