#pragma once

#include "platform/disk.h"
#include "wads/wadnames.h"

#include <QHash>
#include <QMutex>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The listings of directories kept from one user action to the next: a directory is read
// again only once it changed. A change to a directory's entries moves its modification
// time; a directory changed in the last seconds before its reading is not kept, as another
// change within the same tick of the file system's clock would leave the time as it was.
class KeptListings {
  public:
    // The listings of the whole program.
    static KeptListings& shared();

    // The names as `read` gives them for `dir`, from the kept listing when `dir` has not
    // changed since. A directory that cannot be looked at is read every time.
    WadNames names(const QString& dir, const std::function<WadNames(const QString&)>& read);
    // The kept names of `dir` when it has not changed since; nothing is read.
    std::optional<WadNames> keptNames(const QString& dir);

  private:
    struct Kept {
        disk::Stamp stamp;
        WadNames names;
    };

    QMutex m_mutex;
    QHash<QString, Kept> m_kept; // by device and inode
};

// The "*.wad" names of directories, each directory read at most once while this lives: the
// scans and lookups of one user action (start-up, Reset, Load, the directory window) share
// one listing. Spellings of one directory that differ only in "./" prefixes, doubled or
// trailing slashes share one entry.
class WadListing {
  public:
    using Reader = std::function<WadNames(const QString& dir)>;

    // Reads with wadscan::wadNames through the program's kept listings.
    WadListing();
    // Reads with `reader`, which gives what wadscan::wadNames gives (tests count the reads),
    // keeping nothing past this listing.
    explicit WadListing(Reader reader);
    // Reads with `reader` through `kept`.
    WadListing(Reader reader, KeptListings& kept);

    // The names as wadscan::wadNames gives them.
    const WadNames& wadNames(const QString& dir);
    // True when wadNames(dir) reads nothing: this listing or the kept ones have the names.
    bool hasNames(const QString& dir);

  private:
    Reader m_reader;
    KeptListings* m_kept = nullptr;
    QHash<QString, WadNames> m_names;
};
