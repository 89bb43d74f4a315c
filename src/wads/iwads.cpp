#include "wads/iwads.h"

#include "settings/serversettings.h"

namespace iwads {

const std::array<KnownIwad, 8>& table() {
    static const std::array<KnownIwad, 8> rows = {{
        {"DOOM2.WAD", "DOOM 2: Hell on Earth", "doom2.wad"},
        {"PLUTONIA.WAD", "The Plutonia Experiment", "plutonia.wad"},
        {"TNT.WAD", "TNT: Evilution", "tnt.wad"},
        {"DOOM.WAD", "The Ultimate DOOM", "doom.wad"},
        {"DOOM1.WAD", "DOOM Shareware", "doom1.wad"},
        {"HERETIC.WAD", "Heretic: Shadow of the Serpent Riders", "heretic.wad"},
        {"HERETIC1.WAD", "Heretic Shareware", "heretic1.wad"},
        {"HEXEN.WAD", "Hexen: Beyound Heretic", "hexen.wad"},
    }};
    return rows;
}

QString selectedFile(const ServerSettings& settings) {
    const QString text = settings.cbIWAD >= 0 && settings.cbIWAD < settings.cbIWADItems.size()
                             ? settings.cbIWADItems.at(settings.cbIWAD)
                             : QString();
    for (const KnownIwad& row : table()) {
        if (text == QLatin1String(row.title))
            return QLatin1String(row.fileName);
    }
    return settings.customIwad;
}

} // namespace iwads
