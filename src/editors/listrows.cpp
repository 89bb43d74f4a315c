/*
 * Removes rows from the highest down, so no removal shifts a row still to come; duplicates and
 * out-of-range rows are ignored.
 */
#include "editors/listrows.h"

#include <algorithm>

namespace listrows {

void removeRows(QStringList& list, QList<int> rows) {
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row >= 0 && row < list.size())
            list.removeAt(row);
    }
}

} // namespace listrows
