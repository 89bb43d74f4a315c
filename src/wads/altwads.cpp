/*
 * Edits the alternate WAD entries in ServerSettings alone: fillMainWads() sets up the choice that
 * add() later joins with the memo's lines, and showing the result is left to the caller.
 */
#include "wads/altwads.h"

#include "common/listrows.h"
#include "settings/serversettings.h"
#include "wads/iwads.h"
#include "wads/pwadlist.h"

namespace altwads {

void fillMainWads(ServerSettings& settings) {
    settings.cbMainWadsItems.clear();
    settings.cbMainWadsItems.append(iwads::selectedFile(settings));
    for (const QString& entry : settings.lbPwads)
        settings.cbMainWadsItems.append(pwadlist::wadOf(entry));
    // Index 0 exists even without PWADs, since the IWAD's name is appended first.
    settings.cbMainWads = 0;
}

void add(ServerSettings& settings) {
    // An index of -1, as add() and clear() leave it, gives an empty text and so no entry.
    const QString main =
        settings.cbMainWads >= 0 && settings.cbMainWads < settings.cbMainWadsItems.size()
            ? settings.cbMainWadsItems.at(settings.cbMainWads)
            : QString();
    if (!main.isEmpty() && !settings.mAltWads.isEmpty()) {
        // Main "a.wad" with the lines "b.wad", "" and "c.wad" gives "a.wad=b.wad=c.wad".
        QString entry = main;
        for (const QString& line : settings.mAltWads) {
            if (!line.isEmpty())
                entry += QLatin1Char('=') + line;
        }
        settings.lbAltWads.append(entry);
    }
    settings.mAltWads.clear();
    settings.cbMainWads = -1;
}

void remove(ServerSettings& settings, const QList<int>& selected) {
    listrows::removeRows(settings.lbAltWads, selected);
}

void clear(ServerSettings& settings) {
    settings.lbAltWads.clear();
    settings.mAltWads.clear();
    settings.cbMainWadsItems.clear();
    settings.cbMainWads = -1;
}

} // namespace altwads
