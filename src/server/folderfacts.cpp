/*
 * Gathers what can be told of a saved folder from its files alone, following them in a chain: the
 * ini names the program and the response file, the response file gives the port and log switches
 * and names the config, and the config is read into the settings. readFolderFacts walks that chain
 * on each call. FolderFactsCache keeps the result with a stamp of each file involved and walks it
 * again when a stamp differs. serverLogFiles stands apart and lists log files by the kinds it is
 * given.
 */
#include "server/folderfacts.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "server/serverprogram.h"
#include "serverfiles/serverversion.h"
#include "serverfiles/settingsconfig.h"
#include "settings/folderstore.h"
#include "settings/gametypes.h"
#include "settings/preferences.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// A file name of a response file line: the server takes it between double quotes when it
// holds a space.
QString fileWord(QString text) {
    // Trimmed first because the caller passes the blank after the switch too: -cfg "my server.cfg"
    // arrives as a blank and the quoted name, and leaves as my server.cfg. The size check keeps a
    // lone quote from counting as both the opening and the closing one.
    text = text.trimmed();
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        text = text.mid(1, text.size() - 2);
    return textfile::decodePath(text);
}

// An empty name stays empty, since resolving it would give the folder itself.
QString inFolder(const QDir& dir, const QString& name) {
    return name.isEmpty() ? QString() : QDir::cleanPath(dir.absoluteFilePath(name));
}

// The files a folder's facts come from, in the order they are read.
QStringList sourceFiles(const QString& dir) {
    // These are stamped even when they don't exist, so that their later creation is noticed.
    // FolderFactsCache::facts keeps them at the front of its list.
    return {QDir(dir).filePath(preferences::kFileName), folderstore::fileName()};
}

// kLogKinds and kLogSwitches run in parallel: "-clog" at index 1 stands for "conn" at index 1. A
// change to one needs the same change at the same place in the other.
const QStringList kLogKinds{QStringLiteral("gen"), QStringLiteral("conn"), QStringLiteral("weap"),
                            QStringLiteral("frag"), QStringLiteral("dbg")};
const QStringList kLogSwitches{QStringLiteral("-log"), QStringLiteral("-clog"),
                               QStringLiteral("-wlog"), QStringLiteral("-flog"),
                               QStringLiteral("-dlog")};

// A file is added to filesRead before it is read, so one whose reading throws is still stamped and
// is tried again once it changes.
struct Reading {
    FolderFacts facts;
    QStringList filesRead;
};

void readResponse(const QDir& folder, const QString& response, ServerSettings& settings,
                  Reading& reading) {
    // The config named in the settings is only the starting value: an existing response file may
    // name another, and without a response file a missing config gives way to "zserv.cfg".
    QString config = inFolder(folder, settings.leConfig);
    if (QFileInfo::exists(response)) {
        reading.filesRead.append(response);
        const QStringList lines = textfile::readLines(response);
        // With "+exec" the config is named there and "-cfg" names the output config.
        const bool execForm = std::any_of(lines.begin(), lines.end(), [](const QString& line) {
            return line.startsWith(QLatin1String("+exec "));
        });
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1String("-port "))) {
                bool ok = false;
                const int port = line.mid(6).trimmed().toInt(&ok);
                // Text that is no number, or one outside 1 to 65535, leaves the port as it was. Of
                // several valid lines the last one counts.
                if (ok && port > 0 && port < 65536)
                    reading.facts.port = port;
            } else if (const qsizetype kind = kLogSwitches.indexOf(line.trimmed()); kind >= 0) {
                reading.facts.logKinds.append(kLogKinds.at(kind));
            } else if (line.startsWith(QLatin1String("+exec ")) ||
                       (!execForm && line.startsWith(QLatin1String("-cfg ")))) {
                // Cutting at the first blank serves both switches, whatever their length; fileWord
                // removes the blank itself.
                config = inFolder(folder, fileWord(line.mid(line.indexOf(QLatin1Char(' ')))));
            }
        }
    } else if (!QFileInfo::exists(config)) {
        config = folder.filePath(QStringLiteral("zserv.cfg"));
    }
    if (QFileInfo::exists(config)) {
        reading.filesRead.append(config);
        serverfiles::ReadSettingsConfig(config, settings);
    }
}

// The program's own version where it says one, else the version the files are written for;
// empty when nothing tells. A wrapper script is not asked here; an answer it gave the main
// window counts.
QString versionText(const ServerSettings& settings, const QString& program) {
    const FolderDialect found = findDialect(settings, program);
    if (!found.programVersion.isEmpty())
        return found.programVersion;
    // A guessed dialect is reported as unknown instead of being shown as a fact.
    return found.guessed ? QString() : found.dialect->name();
}

Reading read(const QString& dir) {
    Reading reading;
    ServerSettings settings;
    const QDir folder(dir);
    const QString ini = folder.filePath(preferences::kFileName);
    // An error ends the chain where it occurs. Facts found before it are kept, and those filled in
    // below come from whatever the settings hold by then.
    try {
        if (QFileInfo::exists(ini)) {
            reading.filesRead.append(ini);
            const QStringList lines = textfile::readLines(ini);
            // The program is on the second line and the response file on the third. value() gives
            // an empty string for a line that isn't there, and an empty third line keeps the
            // default response file.
            settings.leCustomExe = textfile::decodePath(lines.value(1));
            if (!lines.value(2).isEmpty())
                settings.leResponse = textfile::decodePath(lines.value(2));
        }
        reading.facts.program = inFolder(folder, settings.leCustomExe);
        // Set before readResponse, so that a valid "-port" line replaces it.
        reading.facts.port = settings.sePort;
        readResponse(folder, inFolder(folder, settings.leResponse), settings, reading);
    } catch (const TervaneError& error) {
        reading.facts.problem = error.message();
    }
    reading.facts.hostName = settings.edtHostname;
    const auto& types = gameTypeTable();
    // An index outside the table leaves the game type empty.
    if (settings.cbGtype >= 0 && settings.cbGtype < static_cast<int>(types.size()))
        reading.facts.gameType = QCoreApplication::translate(
            "TfrmMain", types[static_cast<std::size_t>(settings.cbGtype)].caption);
    // Must come before versionText, which hands these settings to findDialect.
    settings.cbServerVersion = serverversion::storedChoice(dir);
    reading.facts.serverVersion = versionText(settings, reading.facts.program);
    return reading;
}

QList<std::pair<QDateTime, qint64>> stampsOf(const QStringList& files) {
    QList<std::pair<QDateTime, qint64>> stamps;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // A missing file gets an invalid time and size 0, so its appearing or vanishing changes
        // the stamp as an edit does.
        stamps.append({info.exists() ? info.lastModified() : QDateTime(), info.size()});
    }
    return stamps;
}

} // namespace

FolderFacts readFolderFacts(const QString& dir) {
    return read(dir).facts;
}

const FolderFacts& FolderFactsCache::facts(const QString& dir) {
    const auto found = m_entries.find(dir);
    if (found != m_entries.end() && stampsOf(found->files) == found->stamps)
        return found->facts;
    // The stamps are taken before the reading, so that a change made during it is seen
    // next time.
    QStringList files = sourceFiles(dir);
    const QList<std::pair<QDateTime, qint64>> before = stampsOf(files);
    Reading reading = read(dir);
    for (const QString& file : std::as_const(reading.filesRead))
        if (!files.contains(file))
            files.append(file);
    QList<std::pair<QDateTime, qint64>> stamps = before;
    // Files known only through the reading are stamped here, behind those in `before`. Two fixed
    // files plus a response file and a config give four stamps, in the order of `files`, as the
    // comparison above needs.
    stamps.append(stampsOf(files.mid(before.size())));
    // The caller gets a reference into the hash. A later call for another folder may insert an
    // entry and move this one, so copy what must last longer.
    Entry& entry = m_entries[dir];
    entry = Entry{files, stamps, reading.facts};
    return entry.facts;
}

QList<ServerLogFile> serverLogFiles(const QString& dir, const QStringList& kinds) {
    QStringList patterns;
    for (const QString& kind : kinds)
        patterns.append(kind + QStringLiteral("-*.log"));
    QList<ServerLogFile> files;
    // Without patterns entryInfoList would list every file in the folder.
    if (patterns.isEmpty())
        return files;
    for (const QFileInfo& info : QDir(dir).entryInfoList(patterns, QDir::Files, QDir::Name))
        files.append({info.fileName(), info.size()});
    return files;
}
