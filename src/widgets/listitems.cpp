/*
 * Compares the row texts in order before refilling the list.
 */
#include "widgets/listitems.h"

#include <QListWidget>

bool showItems(QListWidget& list, const QStringList& items) {
    // Equal counts keep items[i] in range below.
    bool same = list.count() == items.size();
    for (int i = 0; same && i < list.count(); ++i)
        same = list.item(i)->text() == items[i];
    if (same)
        return false;
    list.clear();
    list.addItems(items);
    return true;
}
