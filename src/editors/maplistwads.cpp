/*
 * Combines the maps found in the server's WADs with the fixed names and with the user's list.
 * Names are compared by an upper-case ASCII key, so MAP01 and map01 count as one, and the first
 * occurrence sets the order.
 */
#include "editors/maplistwads.h"

#include "editors/maplistrules.h"
#include "wads/wadscan.h"

#include <QSet>

namespace maplist {
namespace {

// `names` without those in `known` or earlier in `names`; `known` gains the ones kept.
QStringList without(const QStringList& names, QSet<QString>& known) {
    QStringList kept;
    for (const QString& name : names) {
        const QString key = wadscan::asciiUpper(name);
        if (known.contains(key))
            continue;
        known.insert(key);
        kept.append(name);
    }
    return kept;
}

QSet<QString> keysOf(const QStringList& names) {
    QSet<QString> keys;
    for (const QString& name : names)
        keys.insert(wadscan::asciiUpper(name));
    return keys;
}

// Changes A to Z alone and leaves other characters as they are, whatever the locale.
QString lowerAscii(const QString& name) {
    QString lower = name;
    for (QChar& c : lower) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return lower;
}

} // namespace

QStringList mapsInWads(const QList<serverwads::ServerWad>& wads) {
    QStringList names;
    for (const serverwads::ServerWad& wad : wads) {
        for (const wadfile::Map& map : wad.maps)
            names.append(lowerAscii(map.name()));
    }
    QSet<QString> known;
    return without(names, known);
}

QStringList offeredNames(const QString& iwadTitle, const QList<serverwads::ServerWad>& wads) {
    // The IWAD is looked for in the first entry alone, so a reader must put it there; an empty
    // list counts as unread.
    const bool iwadRead = !wads.isEmpty() &&
                          wads.first().role == serverwads::ServerWad::Role::Iwad &&
                          wads.first().problem.isEmpty();
    if (iwadRead)
        return mapsInWads(wads);
    const QStringList fixed = offeredNames(iwadTitle);
    QSet<QString> known = keysOf(fixed);
    // The fixed names come first. If they include map01 and a WAD holds MAP01 and MAP33, just
    // map33 is appended.
    return fixed + without(mapsInWads(wads), known);
}

QStringList mapsToAdd(const QStringList& list, const QList<serverwads::ServerWad>& wads) {
    QSet<QString> known = keysOf(list);
    return without(mapsInWads(wads), known);
}

} // namespace maplist
