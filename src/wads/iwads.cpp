#include "wads/iwads.h"

#include "platform/prompter.h"
#include "settings/serversettings.h"
#include "wads/wadscan.h"

#include <QCoreApplication>

#include <algorithm>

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

QString choiceText(const ServerSettings& settings) {
    return settings.cbIWAD >= 0 && settings.cbIWAD < settings.cbIWADItems.size()
               ? settings.cbIWADItems.at(settings.cbIWAD)
               : QString();
}

QString selectedFile(const ServerSettings& settings) {
    const QString text = choiceText(settings);
    for (const KnownIwad& row : table()) {
        if (text == QLatin1String(row.title))
            return QLatin1String(row.fileName);
    }
    return settings.customIwad;
}

QString serverFile(const ServerSettings& settings, const QString& waddir, const QStringList& dirs) {
    const QString text = choiceText(settings);
    const auto row = std::find_if(table().begin(), table().end(), [&text](const KnownIwad& r) {
        return text == QLatin1String(r.title);
    });
    if (row == table().end())
        return settings.customIwad;
    const QString name = QLatin1String(row->fileName);
    if (const auto here = wadscan::lookupFile(QStringLiteral("."), name))
        return *here;
    if (!waddir.isEmpty()) {
        if (const auto there = wadscan::lookupFile(waddir, name))
            return *there;
    }
    for (const QString& dir : dirs) {
        if (const auto found = wadscan::lookupFile(dir, name))
            return wadscan::joinPath(dir, *found);
    }
    return name;
}

QString wadFileFilter() {
    return QCoreApplication::translate(
        "iwads", "War Allocation Daemon files (*.wad)|*.wad|All files (*.*)|*.*");
}

void cbIWADChange(ServerSettings& settings, Prompter& prompter, const QString& waddir) {
    if (choiceText(settings) != ServerSettings::kCustomItem)
        return;
    Prompter::FileDialog dialog;
    dialog.title = QCoreApplication::translate("iwads", "Choose the custom IWAD");
    dialog.filter = wadFileFilter();
    dialog.directory = waddir;
    dialog.fileName = settings.customIwad;
    if (const std::optional<QString> chosen = prompter.openFile(dialog))
        settings.customIwad = *chosen;
}

} // namespace iwads
