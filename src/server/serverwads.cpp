/*
 * Finds the WADs a server start names and reads the maps of each. readServerWads builds one Search
 * from the start-up directory and the WAD folder, then gives each name to readWad, which has
 * locate find the file and wadfile read its maps. A WAD that is missing or cannot be read stays in
 * the list with its problem in words, so that one bad file does not hide the others.
 */
#include "server/serverwads.h"

#include "platform/errors.h"
#include "settings/serversettings.h"
#include "wads/iwads.h"
#include "wads/pwadlist.h"
#include "wads/wadscan.h"

#include <QDir>
#include <QFileInfo>

namespace serverwads {
namespace {

Found lookIn(const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name);
    if (QFileInfo(path).isFile())
        return {QDir::cleanPath(path), {}};
    // The exact name is not here, so a hit differs in its spelling. It goes into caseOnly and not
    // into path, as the callers take a filled path for a file found.
    const std::optional<QString> spelled = wadscan::lookupFile(dir, name);
    return {{}, spelled ? QDir::cleanPath(QDir(dir).filePath(*spelled)) : QString()};
}

ServerWad readWad(const Search& search, ServerWad::Role role, const QString& name) {
    ServerWad wad{role, name, locate(search, name), {}, {}};
    if (wad.found.path.isEmpty()) {
        wad.problem = notFoundText(search, name, wad.found);
        return wad;
    }
    try {
        wad.maps = wadfile::readMaps(wad.found.path);
    } catch (const TervaneError& error) {
        wad.problem = error.message();
    }
    return wad;
}

} // namespace

Search searchOf(const QString& startupDir, const QString& waddir) {
    // The response file passes WADDIR as the one "-waddir" folder.
    Search search{startupDir, {}};
    // An absolute waddir stays as it is; "wads" with the start-up directory /srv/zs becomes
    // /srv/zs/wads. An empty one adds no folder, and notFoundText chooses its sentence by that.
    if (!waddir.isEmpty())
        search.wadDirs.append(QDir(startupDir).absoluteFilePath(waddir));
    return search;
}

Found locate(const Search& search, const QString& name) {
    if (name.isEmpty())
        return {};
    Found found = lookIn(search.startupDir, name);
    if (!found.path.isEmpty() || QDir::isAbsolutePath(name))
        return found;
    // An exact match in a later folder wins over a near miss in an earlier one: with DOOM2.WAD in
    // the start-up directory and doom2.wad in a WAD folder, doom2.wad is found in the latter. Of
    // several near misses the first is kept for the message.
    for (const QString& dir : search.wadDirs) {
        Found inDir = lookIn(dir, name);
        if (!inDir.path.isEmpty())
            return inDir;
        if (found.caseOnly.isEmpty())
            found.caseOnly = inDir.caseOnly;
    }
    return found;
}

QList<ServerWad> readServerWads(const ServerSettings& settings, const QString& startupDir,
                                const QString& waddir, const QStringList& wadDirs) {
    const Search search = searchOf(startupDir, waddir);
    QList<ServerWad> wads;
    // The IWAD as the response file names it, so that the check follows what Save writes.
    wads.append(
        readWad(search, ServerWad::Role::Iwad, iwads::serverFile(settings, waddir, wadDirs)));
    for (const QString& entry : settings.lbPwads) {
        const QString name = pwadlist::wadOf(entry);
        if (!name.isEmpty())
            wads.append(readWad(search, ServerWad::Role::Pwad, name));
    }
    return wads;
}

QString notFoundText(const Search& search, const QString& name, const Found& found) {
    QString text;
    if (name.isEmpty())
        text = Texts::tr("No file is named.");
    else if (QDir::isAbsolutePath(name))
        text = Texts::tr("\"%1\" was not found.").arg(name);
    else if (search.wadDirs.isEmpty())
        text = Texts::tr("\"%1\" was not found in the start-up directory \"%2\".")
                   .arg(name, search.startupDir);
    else
        text = Texts::tr("\"%1\" was found neither in the start-up directory \"%2\" nor in \"%3\".")
                   .arg(name, search.startupDir, search.wadDirs.join(QLatin1String("\", \"")));
    if (!found.caseOnly.isEmpty())
        text += QLatin1Char(' ') +
                Texts::tr("\"%1\" differs only in letter case; the server opens the name as it is "
                          "given.")
                    .arg(found.caseOnly);
    return text;
}

} // namespace serverwads
