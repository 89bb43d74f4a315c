/*
 * Keeps the scanned paths as one run of names per directory and builds a path only on request.
 * append gives each run the running total as its first index, and at searches those indexes to
 * turn a row back into a directory and a name.
 */
#include "wads/pwaditems.h"

#include "wads/wadscan.h"

#include <algorithm>

void PwadItems::append(const QString& dir, const WadNames& names) {
    // Skipping empty directories keeps the first indexes strictly increasing.
    if (names.isEmpty())
        return;
    m_segments.append(Segment{dir, names, m_size});
    m_size += names.size();
}

void PwadItems::clear() {
    m_segments.clear();
    m_size = 0;
}

QString PwadItems::at(qsizetype i) const {
    // The last segment whose first index is not above i holds the item: with first indexes 0 and
    // 3, item 3 is name 0 of the second segment. i must be from 0 to size() - 1.
    const auto segment = std::prev(
        std::upper_bound(m_segments.cbegin(), m_segments.cend(), i,
                         [](qsizetype index, const Segment& s) { return index < s.first; }));
    return wadscan::joinPath(segment->dir, segment->names.at(i - segment->first));
}

QStringList PwadItems::toStringList() const {
    QStringList list;
    list.reserve(m_size);
    for (const Segment& segment : m_segments) {
        for (const QStringView name : segment.names)
            list.append(wadscan::joinPath(segment.dir, name));
    }
    return list;
}

bool operator==(const PwadItems& a, const PwadItems& b) {
    if (a.m_size != b.m_size)
        return false;
    // The same directories and names: the usual case, a copy of the same scan.
    if (a.m_segments == b.m_segments)
        return true;
    // The same paths split otherwise ("a/b" + "c.wad" against "a" + "b/c.wad").
    for (qsizetype i = 0; i < a.m_size; ++i) {
        if (a.at(i) != b.at(i))
            return false;
    }
    return true;
}
