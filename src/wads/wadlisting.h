#pragma once

#include "wads/wadnames.h"

#include <QHash>
#include <QString>

#include <functional>

// The "*.wad" names of directories, each directory read at most once while this lives: the
// scans and lookups of one user action (start-up, Reset, Load, the directory window) share
// one listing. Spellings of one directory that differ only in "./" prefixes, doubled or
// trailing slashes share one entry.
class WadListing {
  public:
    using Reader = std::function<WadNames(const QString& dir)>;

    // Reads with wadscan::wadNames.
    WadListing();
    // Reads with `reader`, which gives what wadscan::wadNames gives (tests count the reads).
    explicit WadListing(Reader reader);

    // The names as wadscan::wadNames gives them.
    const WadNames& wadNames(const QString& dir);

  private:
    Reader m_reader;
    QHash<QString, WadNames> m_names;
};
