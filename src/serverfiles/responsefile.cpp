#include "serverfiles/responsefile.h"

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "serverfiles/iwadlookup.h"
#include "serverfiles/loadcontext.h"
#include "serverfiles/pwadlists.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/settingsconfig.h"
#include "settings/serversettings.h"
#include "settings/settingfields.h"
#include "wads/iwads.h"
#include "wads/wadlisting.h"

#include <algorithm>
#include <utility>

namespace serverfiles {
namespace {

const QString kExec = QStringLiteral("+exec ");
const QString kCfg = QStringLiteral("-cfg ");

// A file name as the server reads a word: between double quotes, whatever it holds.
QString word(const QString& name) {
    return listedFile(textfile::encodePath(name));
}
// The value of a line of one value as written: the name between its quotes, or a bare one;
// anything else whole, as files written before names were quoted may hold a space.
QString rawWord(const QString& text) {
    const QStringList names = SplitFileList(text);
    return names.size() == 1 ? names.constFirst() : text;
}
QString unword(const QString& text) {
    return textfile::decodePath(rawWord(text));
}
// The IWAD's name between its quotes; a hand-written name without them as it stands.
QString rawIwad(const QString& text) {
    const bool quoted =
        text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'));
    return quoted ? text.mid(1, text.size() - 2) : text;
}

const char* const kOneValue[] = {"-cfg ", "-waddir ", "-ip ", "+exec "};
const char* const kNumber[] = {"-port ", "-nbots "};
const char* const kSwitches[] = {"-log", "-clog", "-wlog", "-flog", "-dlog", "-upnp", "-nomsgbox"};

// A port that is no number is passed over like a line the reader does not know, so that
// the rest of the file still loads.
void readPort(const QString& value, ServerSettings& s) {
    try {
        s.sePort = settingfields::named("sePort").range.clamp(convert::strToInt(value));
    } catch (const ConvertError&) {
    }
}

// The reading of the argument lines: "-waddir" lines only note that the scans are due, and
// the scans run once before anything that needs their outcome, so that any number of
// such lines costs one scan.
struct ArgumentReader {
    ServerSettings& s;
    LoadContext& context;
    Prompter& prompter;
    WadListing& listing;
    bool scansDue = false;

    void runDueScans() {
        if (!scansDue)
            return;
        scansDue = false;
        context.scanIWADs(listing);
        context.scanPWADs(listing);
    }

    // Applies one argument line; false for a line the reader does not know.
    bool apply(const QString& line);
};

bool ArgumentReader::apply(const QString& line) {
    const auto rest = [&line](const char* prefix) {
        return line.mid(static_cast<qsizetype>(qstrlen(prefix)));
    };
    if (line.startsWith(kCfg)) {
        s.leOutput = unword(rest("-cfg "));
    } else if (line.startsWith(QLatin1String("-waddir "))) {
        // Every load reads the line again; a directory listed already is not added twice.
        if (context.addWadDir(unword(rest("-waddir "))))
            scansDue = true;
    } else if (line.startsWith(QLatin1String("-iwad "))) {
        // The lookup selects among the scanned IWADs.
        runDueScans();
        lookUpIwad(textfile::decodePath(rawIwad(rest("-iwad "))), s, context, prompter, listing);
    } else if (line.startsWith(QLatin1String("-file "))) {
        s.lbPwads += SplitFileList(textfile::decodePath(rest("-file ")));
    } else if (line.startsWith(QLatin1String("-nbots "))) {
        // Clamped into the list, so that the next Save writes what the file meant.
        s.cbPermBots =
            settingfields::named("cbPermBots").range.clamp(convert::strToInt(rest("-nbots ")));
    } else if (line.startsWith(QLatin1String("-port "))) {
        readPort(rest("-port "), s);
    } else if (line.startsWith(QLatin1String("-ip "))) {
        s.leLocalIP = rawWord(rest("-ip "));
    } else if (line == QLatin1String("-log")) {
        s.cbGenLog = true;
    } else if (line == QLatin1String("-clog")) {
        s.cbConnLog = true;
    } else if (line == QLatin1String("-wlog")) {
        s.cbWeapLog = true;
    } else if (line == QLatin1String("-flog")) {
        s.cbFragLog = true;
    } else if (line == QLatin1String("-dlog")) {
        s.cbDbgLog = true;
    } else if (line == QLatin1String("-upnp")) {
        s.cbUPNP = true;
    } else if (line == QLatin1String("-nomsgbox")) {
        s.cbAutoRestart = true;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::optional<QStringList> lineArguments(const QString& line) {
    for (const char* prefix : kOneValue) {
        if (line.startsWith(QLatin1String(prefix)))
            return QStringList{QLatin1String(prefix).trimmed(),
                               rawWord(line.mid(qsizetype(qstrlen(prefix))))};
    }
    for (const char* prefix : kNumber) {
        if (line.startsWith(QLatin1String(prefix)))
            return QStringList{QLatin1String(prefix).trimmed(),
                               line.mid(qsizetype(qstrlen(prefix)))};
    }
    if (line.startsWith(QLatin1String("-iwad ")))
        return QStringList{QStringLiteral("-iwad"), rawIwad(line.mid(6))};
    if (line.startsWith(QLatin1String("-file ")))
        return QStringList{QStringLiteral("-file")} + SplitFileList(line.mid(6));
    for (const char* option : kSwitches) {
        if (line == QLatin1String(option))
            return QStringList{line};
    }
    return std::nullopt;
}

QStringList responseFileLines(const ServerSettings& s, const QString& waddir,
                              const QStringList& wadDirs, const ServerDialect& dialect) {
    using textfile::encodePath;
    QStringList lines;
    // 1.10 takes the settings config as its main config; 1.08 an output config of its own.
    lines.append(kCfg + word(dialect.hasOutputConfig() ? s.leOutput : s.leConfig));
    if (!waddir.isEmpty())
        lines.append(QStringLiteral("-waddir ") + word(waddir));
    lines.append(QStringLiteral("-iwad \"") + encodePath(iwads::serverFile(s, waddir, wadDirs)) +
                 QLatin1Char('"'));
    const QString normal = SplitPwadList(s.lbPwads).normal;
    if (!normal.isEmpty())
        lines.append(QStringLiteral("-file ") + encodePath(normal));
    if (s.cbGenLog)
        lines.append(QStringLiteral("-log"));
    if (s.cbConnLog)
        lines.append(QStringLiteral("-clog"));
    if (s.cbWeapLog)
        lines.append(QStringLiteral("-wlog"));
    if (s.cbFragLog)
        lines.append(QStringLiteral("-flog"));
    if (s.cbDbgLog)
        lines.append(QStringLiteral("-dlog"));
    lines.append(QStringLiteral("-port ") + QString::number(s.sePort));
    if (s.cbPermBots > 0)
        lines.append(QStringLiteral("-nbots ") + QString::number(s.cbPermBots));
    if (s.cbUPNP)
        lines.append(QStringLiteral("-upnp"));
    if (s.cbAutoRestart)
        lines.append(QStringLiteral("-nomsgbox"));
    if (!s.leLocalIP.isEmpty())
        lines.append(QStringLiteral("-ip ") + s.leLocalIP);
    if (dialect.hasOutputConfig())
        lines.append(kExec + word(s.leConfig));
    if (!s.leAddParam.isEmpty())
        lines.append(s.leAddParam);
    return lines;
}

void WriteResponseFile(const QString& fileName, const ServerSettings& settings,
                       const QString& waddir, const QStringList& wadDirs,
                       const ServerDialect& dialect) {
    // The additional parameters may set a password on the server's command line.
    textfile::writeLines(fileName, responseFileLines(settings, waddir, wadDirs, dialect),
                         textfile::LineEnd::CrLf, textfile::NewFile::OwnerOnly);
}

void ReadResponseFile(const QString& fileName, ServerSettings& settings, LoadContext& context,
                      Prompter& prompter, WadListing& listing, QStringList* configsRead) {
    const QStringList lines = textfile::readLines(fileName);
    settings.cbGenLog = settings.cbConnLog = settings.cbWeapLog = false;
    settings.cbFragLog = settings.cbDbgLog = settings.cbUPNP = false;
    // Without a "+exec " line the file is in the newer form: "-cfg" names the settings
    // config, and the lines the reader does not know are the additional parameters.
    const bool execForm = std::any_of(lines.begin(), lines.end(),
                                      [](const QString& line) { return line.startsWith(kExec); });

    ArgumentReader reader{settings, context, prompter, listing};
    QStringList unknown;
    qsizetype i = 0;
    try {
        for (; i < lines.size() && !lines.at(i).startsWith(kExec); ++i) {
            if (!reader.apply(lines.at(i)))
                unknown.append(lines.at(i));
        }
    } catch (...) {
        // The lines before the failing one stand applied, their directories scanned.
        reader.runDueScans();
        throw;
    }
    reader.runDueScans();

    const QString config = execForm ? unword(lines.at(i).mid(kExec.size()))
                                    : std::exchange(settings.leOutput, ServerSettings().leOutput);
    if (!config.isEmpty() && textfile::fileExists(config)) {
        // The next save goes back to the file that was read.
        settings.leConfig = config;
        if (configsRead)
            configsRead->append(config);
        try {
            ReadSettingsConfig(config, settings);
        } catch (const ConvertError&) {
            // The config was read to its end, its faults named: the rest of the load stands.
            settings.leAddParam =
                execForm ? lines.mid(i + 1).join(QLatin1Char(' ')) : unknown.join(QLatin1Char(' '));
            throw;
        }
    }
    settings.leAddParam =
        execForm ? lines.mid(i + 1).join(QLatin1Char(' ')) : unknown.join(QLatin1Char(' '));
}

} // namespace serverfiles
