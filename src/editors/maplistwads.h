#pragma once

#include "server/serverwads.h"

#include <QList>
#include <QString>
#include <QStringList>

// The map list editor's names taken from the maps inside the server's WADs. Map names are
// shown in lower case, as the fixed names are; the server does not tell case apart.
namespace maplist {

// The maps of the WADs that were read, IWAD first then the PWADs in load order, each name
// once (ignoring case).
QStringList mapsInWads(const QList<serverwads::ServerWad>& wads);

// The names the drop-down offers: the maps found when the IWAD was read; else the fixed
// names for the IWAD title, followed by the maps found in the PWADs that are not among them.
QStringList offeredNames(const QString& iwadTitle, const QList<serverwads::ServerWad>& wads);

// The maps found that `list` does not hold yet (ignoring case), in load order.
QStringList mapsToAdd(const QStringList& list, const QList<serverwads::ServerWad>& wads);

} // namespace maplist
