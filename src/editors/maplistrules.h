#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace maplist {

constexpr int kMaxNameLength = 8;

// The map names offered for an IWAD title; the match is exact and case-sensitive.
QStringList offeredNames(const QString& iwadTitle);

// Whether the map combo's text may be added: not empty, no space, at most eight characters.
bool acceptsName(const QString& text);

// The combo's selection after adding `text`: when the text is one of the offered names,
// the selection advances by one from `current` (-1 for none) and wraps to the first; else
// the combo stays as it is (no value).
std::optional<int> advancedIndex(const QStringList& offered, const QString& text, int current);

// Move the entry at `focus` one place; return where the focus is afterwards. A move past
// either end does nothing.
int moveUp(QStringList& list, int focus);
int moveDown(QStringList& list, int focus);

// Once, ascending, letter case ignored, in the user's locale.
void sortNames(QStringList& list);

QString countText(qsizetype count);

} // namespace maplist
