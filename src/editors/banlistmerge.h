#pragma once

#include "editors/banlistfile.h"

#include <QList>

// The server rewrites the ban file when an admin bans or unbans someone, also while the
// editor has it open. A save keeps what the user did to the rows read and what the server
// did to the file since.
struct BanMerge {
    QList<BanRow> rows;    // the rows to write
    QList<BanRow> added;   // rows the file gained since it was read: appended to `rows`
    QList<BanRow> removed; // rows the file lost since it was read that the user had kept
    bool changedOnDisk() const { return !added.isEmpty() || !removed.isEmpty(); }
};

// `read` the rows as the editor read them, `onDisk` as the file now holds them, `edited` the
// editor's rows now. A row counts once per occurrence: the user's edits and deletions stand,
// rows the file gained are added, and rows it lost are dropped where the user left them as
// they were read.
BanMerge mergeBans(const QList<BanRow>& read, const QList<BanRow>& onDisk,
                   const QList<BanRow>& edited);
