/*
 * Rules for map names and their order that work on plain strings and lists, without any widget.
 * The dialog passes in its current row or index and gets back the one to use next.
 */
#include "editors/maplistrules.h"

#include <QCollator>

#include <algorithm>

namespace maplist {

namespace {

// Counts maps within an episode first: (4, 9) gives e1m1 to e1m9, then e2m1, up to e4m9, 36 names.
QStringList episodes(int count, int maps) {
    QStringList names;
    for (int e = 1; e <= count; ++e) {
        for (int m = 1; m <= maps; ++m)
            names << QStringLiteral("e%1m%2").arg(e).arg(m);
    }
    return names;
}

} // namespace

QStringList offeredNames(const QString& iwadTitle) {
    if (iwadTitle == QLatin1String("The Ultimate DOOM") ||
        iwadTitle == QLatin1String("Freedoom: Phase 1"))
        return episodes(4, 9);
    if (iwadTitle == QLatin1String("DOOM Shareware") ||
        iwadTitle == QLatin1String("Heretic Shareware"))
        return episodes(1, 9);
    if (iwadTitle == QLatin1String("Heretic: Shadow of the Serpent Riders"))
        return episodes(5, 9) << QStringLiteral("e6m1") << QStringLiteral("e6m2")
                              << QStringLiteral("e6m3");
    // Any title not matched above gets map01 to map32, the number padded to two digits.
    QStringList names;
    for (int m = 1; m <= 32; ++m)
        names << QStringLiteral("map%1").arg(m, 2, 10, QLatin1Char('0'));
    return names;
}

bool acceptsName(const QString& text) {
    return !text.isEmpty() && !text.contains(QLatin1Char(' ')) && text.size() <= kMaxNameLength;
}

// The text must be on offer, but its own position plays no part: with `current` at 3, adding map10
// leads to index 4, map05, not to map11. From the last index it wraps to 0.
std::optional<int> advancedIndex(const QStringList& offered, const QString& text, int current) {
    if (!offered.contains(text))
        return std::nullopt;
    return current < offered.size() - 1 ? current + 1 : 0;
}

int moveUp(QStringList& list, int focus) {
    if (focus <= 0 || focus >= list.size())
        return focus;
    list.move(focus, focus - 1);
    return focus - 1;
}

int moveDown(QStringList& list, int focus) {
    if (focus < 0 || focus >= list.size() - 1)
        return focus;
    list.move(focus, focus + 1);
    return focus + 1;
}

void sortNames(QStringList& list) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The sort is stable, so names that differ in letter case alone keep their order.
    std::stable_sort(list.begin(), list.end(), [&collator](const QString& a, const QString& b) {
        return collator.compare(a, b) < 0;
    });
}

QString countText(qsizetype count) {
    return QStringLiteral("Total maps: %1").arg(count);
}

} // namespace maplist
