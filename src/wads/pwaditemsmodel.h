#pragma once

#include "wads/pwaditems.h"

#include <QAbstractListModel>

// The PWAD items as a list for the combo and its completer: each row's path is made when a
// view asks for it, so a scan of 100,000 WADs fills the model without copying a name.
class PwadItemsModel : public QAbstractListModel {
    Q_OBJECT
  public:
    using QAbstractListModel::QAbstractListModel;

    const PwadItems& items() const { return m_items; }
    // Shows `items` through one reset; nothing happens when they are the items shown.
    void setItems(const PwadItems& items);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    PwadItems m_items;
};
