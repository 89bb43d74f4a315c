#pragma once

class QObject;
class QStyledItemDelegate;

// The Server Variables window's rows: it paints the marks of a changed value and of one
// outside the server's range, and makes each setting's editor of its kind while the value
// is edited.
namespace variabledelegate {

QStyledItemDelegate* make(QObject* parent);

} // namespace variabledelegate
