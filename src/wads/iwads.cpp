/*
 * Turns the IWAD choice held in ServerSettings into the file name the server is given, and a
 * loaded file name back into a choice. choiceText reads the chosen item, and its text is compared
 * with the titles of one fixed table; text that matches no title stands for customIwad. serverFile
 * adds the search on disk, and chooseTitleOfKnownFile runs that search in reverse to check a title
 * before choosing it. cbIWADChange is the step that asks the user for a custom file. No state is
 * kept here beyond the table: results go into the caller's settings or are returned.
 */
#include "wads/iwads.h"

#include "platform/prompter.h"
#include "settings/serversettings.h"
#include "wads/commandwords.h"
#include "wads/standarddirs.h"
#include "wads/wadscan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace iwads {

// Built on the first call and shared by reference afterwards. The title is the lookup key and is
// compared character for character with the text of the chosen item, so a title changed here no
// longer matches items that hold the old spelling.
const std::array<KnownIwad, 11>& table() {
    static const std::array<KnownIwad, 11> rows = {{
        {"DOOM2.WAD", "DOOM 2: Hell on Earth", "doom2.wad"},
        {"PLUTONIA.WAD", "The Plutonia Experiment", "plutonia.wad"},
        {"TNT.WAD", "TNT: Evilution", "tnt.wad"},
        {"DOOM.WAD", "The Ultimate DOOM", "doom.wad"},
        {"DOOM1.WAD", "DOOM Shareware", "doom1.wad"},
        {"HERETIC.WAD", "Heretic: Shadow of the Serpent Riders", "heretic.wad"},
        {"HERETIC1.WAD", "Heretic Shareware", "heretic1.wad"},
        {"HEXEN.WAD", "Hexen: Beyound Heretic", "hexen.wad"},
        {"FREEDOOM1.WAD", "Freedoom: Phase 1", "freedoom1.wad"},
        {"FREEDOOM2.WAD", "Freedoom: Phase 2", "freedoom2.wad"},
        {"FREEDM.WAD", "FreeDM", "freedm.wad"},
    }};
    return rows;
}

QString choiceText(const ServerSettings& settings) {
    // The index is checked at both ends because -1 or an index left over from a longer item list
    // must give an empty text, not a read outside the list.
    return settings.cbIWAD >= 0 && settings.cbIWAD < settings.cbIWADItems.size()
               ? settings.cbIWADItems.at(settings.cbIWAD)
               : QString();
}

QString selectedFile(const ServerSettings& settings) {
    const QString text = choiceText(settings);
    // The disk is not consulted: "TNT: Evilution" gives "tnt.wad" whether or not such a file
    // exists. serverFile is the variant that looks for it.
    for (const KnownIwad& row : table()) {
        if (text == QLatin1String(row.title))
            return QLatin1String(row.fileName);
    }
    return settings.customIwad;
}

bool isKnownTitle(const QString& text) {
    return std::any_of(table().begin(), table().end(),
                       [&text](const KnownIwad& row) { return text == QLatin1String(row.title); });
}

QStringList searchDirs(const QStringList& dirs) {
    QStringList found = standarddirs::after(dirs);
    // Dropping these folders before the lookup lets serverFile go on to a later folder that can be
    // named, instead of stopping at a hit it could not pass on.
    found.removeIf([](const QString& dir) { return !commandwords::fits(dir); });
    return found;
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
    for (const QString& dir : searchDirs(dirs)) {
        // The server does not look in these folders by itself, so the folder has to be part of the
        // result: "doom2.wad" found as "Doom2.wad" in "/games" gives "/games/Doom2.wad".
        if (const auto found = wadscan::lookupFile(dir, name))
            return wadscan::joinPath(dir, *found);
    }
    return name;
}

namespace {

// The file the server opens for `name`: a bare name in its current directory, else in the
// WADDIR folder; empty when it is no file.
QString fileOpened(const QString& name, const QString& waddir) {
    QStringList places{name};
    // A name with a slash already says where the file is, so it is tried only as written.
    if (!name.contains(QLatin1Char('/')) && !waddir.isEmpty())
        places << wadscan::joinPath(waddir, name);
    for (const QString& place : places) {
        // canonicalFilePath is empty for a file that does not exist, which moves the loop on to
        // the next place. It also resolves links, so two ways of writing one file compare equal.
        if (const QString file = QFileInfo(place).canonicalFilePath(); !file.isEmpty())
            return file;
    }
    return {};
}

} // namespace

void chooseTitleOfKnownFile(ServerSettings& settings, const QString& waddir,
                            const QStringList& dirs) {
    if (choiceText(settings) != ServerSettings::kCustomItem)
        return;
    const QString custom = QFileInfo(settings.customIwad).canonicalFilePath();
    if (custom.isEmpty())
        return;
    // The name is taken after links are resolved: a link "my.wad" to "/games/doom2.wad" is matched
    // as "DOOM2.WAD".
    const QString upper = wadscan::asciiUpper(QFileInfo(custom).fileName());
    for (const KnownIwad& row : table()) {
        if (upper != QLatin1String(row.upperName))
            continue;
        // The title is tried on a copy, because serverFile reads the choice from the settings and
        // the real ones may change only once the file is proven to be the same.
        ServerSettings titled = settings;
        titled.cbIWAD = static_cast<int>(settings.cbIWADItems.indexOf(QLatin1String(row.title)));
        // A title that is not offered has index -1 and is passed over. The comparison matters when
        // a second "doom2.wad" lies in a folder searched earlier: the title would then start that
        // other file, so the custom choice stays.
        if (titled.cbIWAD >= 0 && fileOpened(serverFile(titled, waddir, dirs), waddir) == custom)
            settings.cbIWAD = titled.cbIWAD;
        return;
    }
}

QString wadFileFilter() {
    // Captions and patterns alternate between the bars, so a translation has to keep the bars and
    // the patterns.
    return QCoreApplication::translate(
        "iwads", "War Allocation Daemon files (*.wad)|*.wad|All files (*.*)|*.*");
}

QStringList shownItems(const ServerSettings& settings) {
    QStringList items = settings.cbIWADItems;
    // A match with the custom item also proves that cbIWAD is a valid index. Only the copy is
    // renamed, since choiceText must still find the custom item's own text in the settings.
    if (choiceText(settings) == ServerSettings::kCustomItem && !settings.customIwad.isEmpty())
        items[settings.cbIWAD] = QFileInfo(settings.customIwad).fileName();
    return items;
}

QString dialogFolder(const QString& waddir, const QStringList& dirs) {
    QStringList candidates{waddir};
    // These folders are not filtered as in searchDirs; cbIWADChange checks the whole chosen path
    // afterwards.
    candidates += standarddirs::after(dirs);
    for (const QString& dir : candidates) {
        if (!dir.isEmpty() && QFileInfo(dir).isDir())
            return dir;
    }
    return QDir::homePath();
}

void cbIWADChange(ServerSettings& settings, Prompter& prompter, const QString& waddir,
                  const QStringList& dirs) {
    if (choiceText(settings) != ServerSettings::kCustomItem)
        return;
    Prompter::FileDialog dialog;
    dialog.title = QCoreApplication::translate("iwads", "Choose the custom IWAD");
    dialog.filter = wadFileFilter();
    dialog.directory = dialogFolder(waddir, dirs);
    dialog.fileName = settings.customIwad;
    const std::optional<QString> chosen = prompter.openFile(dialog);
    if (!chosen)
        return;
    // An empty text means that the path can be passed on. Otherwise the text is the reason, and it
    // completes the warning's sentence.
    if (const QString problem = commandwords::problem(*chosen); !problem.isEmpty()) {
        prompter.message(Prompter::Kind::Warning,
                         QCoreApplication::translate("iwads", "The IWAD \"%1\" cannot be given "
                                                              "to the server: its name holds %2.")
                             .arg(*chosen, problem));
        return;
    }
    settings.customIwad = *chosen;
}

} // namespace iwads
