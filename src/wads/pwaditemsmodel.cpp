/*
 * Serves rows straight from the stored PwadItems, which setItems replaces whole inside one model
 * reset.
 */
#include "wads/pwaditemsmodel.h"

void PwadItemsModel::setItems(const PwadItems& items) {
    // A reset would make the combo drop its current row and the completer fold its names again.
    if (items == m_items)
        return;
    beginResetModel();
    m_items = items;
    endResetModel();
}

int PwadItemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PwadItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_items.at(index.row());
}
