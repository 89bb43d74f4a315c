#include "serverfiles/fieldcheck.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "serverfiles/pwadlists.h"
#include "settings/serversettings.h"
#include "wads/iwads.h"
#include "wads/pwadlist.h"

#include <QCoreApplication>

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

void checkTexts(const QString& field, const QStringList& values) {
    for (const QString& value : values)
        checkText(field, value);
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

void checkFields(const ServerSettings& s, const QString& waddir, const QStringList& wadDirs) {
    checkPath(tr("Output Config"), s.leOutput);
    checkPath(tr("Response file"), s.leResponse);
    checkPath(tr("Tervane Config file"), s.leConfig);
    checkPath(tr("Custom ZServ executable"), s.leCustomExe);
    checkPath(tr("Batch file"), s.edtBatch);
    checkPath(tr("WADDIR"), waddir);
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

    checkText(tr("Hostname"), s.edtHostname);
    checkText(tr("WAD URL"), s.edtURL);
    checkText(tr("Admin E-Mail"), s.edtEmail);
    checkText(tr("Server join password"), s.edtPass);
    checkText(tr("RCON password"), s.edtRcon);
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        checkText(tr("RCON password %1").arg(slot + 1), s.rconPasswords[slot]);
        checkText(tr("RCON commands %1").arg(slot + 1), s.rconCommands[slot]);
    }
    checkText(tr("Access list"), s.edtACL);
    checkTexts(tr("Message of the Day"), s.mMOTD);
    checkText(tr("Gravity"), s.edtGravity);
    checkText(tr("DMFlags"), s.edtDMFlags);
    checkText(tr("DMFlags 2"), s.edtDMFlags2);
    checkText(tr("Load additional bans from this URL"), s.leBansURL);
    checkTexts(tr("CVAR overrides"), s.lbCvars);
    checkTexts(tr("Map list"), s.lbMaps);
    checkText(tr("Bind to IP address"), s.leLocalIP);
    checkText(tr("Additional parameters"), s.leAddParam);
}

} // namespace serverfiles
