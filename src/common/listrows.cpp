#include "common/listrows.h"

#include <algorithm>
#include <functional>

namespace listrows {

void removeRows(QStringList& list, QList<int> rows) {
    // From the highest row down, so earlier removals do not shift later ones.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        if (row >= 0 && row < list.size())
            list.removeAt(row);
    }
}

} // namespace listrows
