#pragma once

#include <QStringList>

class QListWidget;

// Shows `items` in `list`, rebuilding it only when they differ: refreshing an unchanged
// list keeps its selection and costs no more than a comparison. Returns whether it rebuilt.
bool showItems(QListWidget& list, const QStringList& items);
