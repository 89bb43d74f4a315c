#include "serverfiles/fieldcheck.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "serverfiles/pwadlists.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"
#include "wads/iwads.h"
#include "wads/pwadlist.h"

#include <QCoreApplication>

#include <utility>

namespace serverfiles {
namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("serverfiles", text);
}

[[noreturn]] void refuse(const QString& field, const QString& problem) {
    throw ConvertError(tr("Nothing was saved: \"%1\" %2.").arg(field, problem));
}

bool holdsLineBreak(const QString& value) {
    return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
}

void checkPath(const QString& field, const QString& value) {
    if (holdsLineBreak(value))
        refuse(field, tr("holds a line break"));
}

void checkText(const QString& field, const QString& value) {
    checkPath(field, value);
    if (const QString c = textfile::firstUnencodable(value); !c.isEmpty())
        refuse(field, tr("holds \"%1\", which Windows-1252 cannot hold").arg(c));
}

// A text the config holds between double quotes.
void checkQuoted(const QString& field, const QString& value, const ServerDialect& dialect) {
    checkText(field, value);
    if (const QString problem = dialect.quotingProblem(value); !problem.isEmpty())
        refuse(field, problem);
}

// A text the config holds bare: a ";" or a double quote would end the command early and
// let the rest run as commands of its own.
void checkBare(const QString& field, const QString& value) {
    checkText(field, value);
    if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"')))
        refuse(
            field,
            tr("holds \"%1\": a \";\" or a double quote, which would end the command").arg(value));
}

// A file name of the response file, one word of the server's command line.
void checkWord(const QString& field, const QString& value) {
    checkPath(field, value);
    if (!canListFile(value))
        refuse(field, tr("holds both a space and a double quote, so the server would split it"));
}

// A name of a space-separated list in quotes.
void checkListName(const QString& field, const QString& name) {
    checkPath(field, name);
    if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('"')))
        refuse(field, tr("holds \"%1\", which cannot stand in a list separated by spaces: "
                         "a space or a double quote")
                          .arg(name));
}

} // namespace

void checkFields(const ServerSettings& s, const QString& waddir, const QStringList& wadDirs,
                 const ServerDialect& dialect) {
    if (s.cbGtype >= dialect.gameTypeCount())
        refuse(tr("Gametype"), tr("is a game type zserv %1 does not have").arg(dialect.name()));
    for (const auto& [field, value] : {std::pair{tr("Max. Clients"), s.cbMaxclients},
                                       std::pair{tr("Max. Players"), s.cbMaxplayers}}) {
        if (value > dialect.clientLimit()) {
            refuse(field, tr("is %1, more than zserv %2 takes (%3)")
                              .arg(value)
                              .arg(dialect.name())
                              .arg(dialect.clientLimit()));
        }
    }
    if (dialect.hasOutputConfig())
        checkWord(tr("Output Config"), s.leOutput);
    checkPath(tr("Response file"), s.leResponse);
    checkWord(tr("Tervane Config file"), s.leConfig);
    checkPath(tr("Custom ZServ executable"), s.leCustomExe);
    checkPath(tr("Batch file"), s.edtBatch);
    checkWord(tr("WADDIR"), waddir);
    checkPath(tr("IWAD"), iwads::serverFile(s, waddir, wadDirs));
    for (const QString& entry : s.lbPwads) {
        const QString wad = pwadlist::wadOf(entry);
        checkPath(tr("PWADs"), wad);
        if (!canListFile(wad)) {
            refuse(tr("PWADs"), tr("holds \"%1\", which cannot be written between double "
                                   "quotes: it holds a space and a double quote")
                                    .arg(wad));
        }
        if (pwadlist::isOptional(entry))
            checkListName(tr("PWADs"), bareName(wad).toString());
    }
    for (const QString& entry : s.lbAltWads)
        checkListName(tr("Alternate WADS"), entry);

    const auto quoted = [&dialect](const QString& field, const QString& value) {
        checkQuoted(field, value, dialect);
    };
    quoted(tr("Hostname"), s.edtHostname);
    quoted(tr("WAD URL"), s.edtURL);
    quoted(tr("Admin E-Mail"), s.edtEmail);
    quoted(tr("Server join password"), s.edtPass);
    if (dialect.hasControl("edtJoinPassword"))
        quoted(tr("Player join password"), s.edtJoinPassword);
    quoted(tr("RCON password"), s.edtRcon);
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        quoted(tr("RCON password %1").arg(slot + 1), s.rconPasswords[slot]);
        quoted(tr("RCON commands %1").arg(slot + 1), s.rconCommands[slot]);
    }
    quoted(tr("Access list"), s.edtACL);
    for (const QString& line : s.mMOTD)
        quoted(tr("Message of the Day"), line);
    checkBare(tr("Gravity"), s.edtGravity);
    checkBare(tr("DMFlags"), s.edtDMFlags);
    checkBare(tr("DMFlags 2"), s.edtDMFlags2);
    quoted(tr("Load additional bans from this URL"), s.leBansURL);
    for (const QString& entry : s.lbCvars)
        checkBare(tr("CVAR overrides"), entry);
    for (const QString& map : s.lbMaps)
        checkBare(tr("Map list"), map);
    checkText(tr("Bind to IP address"), s.leLocalIP);
    checkText(tr("Additional parameters"), s.leAddParam);
}

} // namespace serverfiles
