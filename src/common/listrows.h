#pragma once

#include <QList>
#include <QStringList>

namespace listrows {

// Removes the entries at `rows` (a list box's selection, in any order); rows outside the
// list are ignored.
void removeRows(QStringList& list, QList<int> rows);

} // namespace listrows
