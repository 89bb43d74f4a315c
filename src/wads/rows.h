#pragma once

#include <QList>
#include <QStringList>

#include <algorithm>
#include <functional>

// Removes the entries at the given rows of a multi-selection; rows out of range are ignored.
inline void removeRows(QStringList& list, QList<int> rows) {
    // From the highest row down, so earlier removals do not shift later ones.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (const int row : rows) {
        if (row >= 0 && row < list.size())
            list.removeAt(row);
    }
}
