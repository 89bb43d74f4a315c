/*
 * Checks a saved response file and the configs it names against what one server version accepts;
 * files that cannot be read become problems in the result, not exceptions. checkSavedFiles walks
 * the response file, nameOf takes the file name out of an option, and Reading gathers the findings
 * of the configs. The demands of 1.10 come last, since any of the configs may set the game type.
 */
#include "server/savedfilescheck.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "serverfiles/configline.h"
#include "serverfiles/pwadlists.h"
#include "serverfiles/serverdialect.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace validation {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("Validation", text);
}

// Shared by all configs of one check, so findings add up and a game type set in one file counts
// for the whole set.
struct Reading {
    const ServerDialect& dialect;
    FileCheck check;
    bool gameType = false;

    void readConfig(const QString& path, const QString& shown) {
        QStringList lines;
        try {
            lines = textfile::readLines(path);
        } catch (const TervaneError& error) {
            check.problems.append({shown, error.message()});
            return;
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QString name = serverfiles::parseConfigLine(lines.at(i)).name;
            if (name.isEmpty())
                continue;
            if (name == QLatin1String("gametype"))
                gameType = true;
            if (!dialect.knowsCommand(name)) {
                // Lines are counted from 1 for the user: index 0 of server.cfg is shown as
                // "server.cfg:1".
                check.warnings.append({QStringLiteral("%1:%2").arg(shown).arg(i + 1),
                                       tr("zserv %1 does not know \"%2\" and skips the line.")
                                           .arg(dialect.name(), name)});
            }
        }
    }
};

// A file name of the command line: one word, or one between double quotes.
QString nameOf(const QString& rest, const QString& option, FileCheck& check) {
    // Unquoted, my maps.cfg gives two words and a problem; the check then goes on with the first
    // word, "my".
    const QStringList words = serverfiles::SplitFileList(rest);
    if (words.size() != 1) {
        check.problems.append(
            {option, tr("\"%1\" holds a space outside double quotes: the server would take it "
                        "as %2 words.")
                         .arg(rest)
                         .arg(words.size())});
    }
    return textfile::decodePath(words.value(0));
}

} // namespace

FileCheck checkSavedFiles(const QString& startupDir, const QString& responseFile,
                          const ServerDialect& dialect) {
    Reading reading{dialect, {}};
    const QDir start(startupDir);
    const QString responsePath = start.absoluteFilePath(responseFile);
    // Without a response file there is nothing to check, and the result is empty.
    if (!QFileInfo::exists(responsePath))
        return reading.check;
    QStringList lines;
    try {
        lines = textfile::readLines(responsePath);
    } catch (const TervaneError& error) {
        reading.check.problems.append({responseFile, error.message()});
        return reading.check;
    }
    bool cfg = false;
    for (const QString& line : lines) {
        // The space belongs to the prefix, so a longer option that merely begins the same way does
        // not match.
        for (const char* option : {"-cfg ", "+exec ", "-waddir "}) {
            const QString prefix = QLatin1String(option);
            if (!line.startsWith(prefix))
                continue;
            // Called before -waddir is skipped, because its quoting is checked too; it names a
            // folder, so there is no config to read.
            const QString name = nameOf(line.mid(prefix.size()), prefix.trimmed(), reading.check);
            if (prefix == QLatin1String("-waddir "))
                continue;
            // The line counts even if the file it names does not exist.
            cfg = cfg || prefix == QLatin1String("-cfg ");
            const QString path = start.absoluteFilePath(name);
            // A config that is missing is passed over without a finding.
            if (QFileInfo(path).isFile())
                reading.readConfig(path, name);
        }
    }
    if (dialect.version() != ServerVersion::V110)
        return reading.check;
    if (!cfg) {
        reading.check.problems.append(
            {responseFile, tr("has no -cfg line: zserv 1.10 starts no map without one.")});
    }
    if (!reading.gameType) {
        reading.check.problems.append(
            {tr("Gametype"), tr("No config sets \"gametype\": zserv 1.10 refuses to start (\"You "
                                "need to specify at least the gametype before zserv will "
                                "run.\").")});
    }
    return reading.check;
}

} // namespace validation
