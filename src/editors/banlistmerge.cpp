/*
 * Merges three lists of bans by value: rows the disk gained are appended to the edited ones, and
 * rows it lost are taken out of them.
 */
#include "editors/banlistmerge.h"

namespace {

// The rows of `from` less one occurrence of each row of `less`.
QList<BanRow> without(QList<BanRow> from, const QList<BanRow>& less) {
    for (const BanRow& row : less) {
        if (const qsizetype at = from.indexOf(row); at >= 0)
            from.remove(at);
    }
    return from;
}

} // namespace

BanMerge mergeBans(const QList<BanRow>& read, const QList<BanRow>& onDisk,
                   const QList<BanRow>& edited) {
    BanMerge merge;
    merge.added = without(onDisk, read);
    const QList<BanRow> lost = without(read, onDisk);
    merge.rows = edited;
    for (const BanRow& row : lost) {
        // A row the user changed or deleted is not found here, so that edit stands and the row is
        // not reported.
        if (const qsizetype at = merge.rows.indexOf(row); at >= 0) {
            merge.rows.remove(at);
            merge.removed.append(row);
        }
    }
    merge.rows += merge.added;
    return merge;
}
