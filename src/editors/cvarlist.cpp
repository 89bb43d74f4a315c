/*
 * Edits the CVAR lines held in the settings, each a map, variable and value joined by single
 * spaces; no widget is touched here.
 */
#include "editors/cvarlist.h"

#include "common/listrows.h"
#include "settings/serversettings.h"

namespace cvarlist {

void add(ServerSettings& settings) {
    // One empty field is enough to add nothing, while a field of spaces counts as filled.
    if (settings.leCvarMap.isEmpty() || settings.leCvarCvar.isEmpty() ||
        settings.leCvarValue.isEmpty())
        return;
    settings.lbCvars << settings.leCvarMap + QLatin1Char(' ') + settings.leCvarCvar +
                            QLatin1Char(' ') + settings.leCvarValue;
}

void removeSelected(ServerSettings& settings, const QList<int>& rows) {
    listrows::removeRows(settings.lbCvars, rows);
}

void clear(ServerSettings& settings) {
    settings.lbCvars.clear();
    settings.leCvarMap.clear();
    settings.leCvarCvar.clear();
    settings.leCvarValue.clear();
}

} // namespace cvarlist
