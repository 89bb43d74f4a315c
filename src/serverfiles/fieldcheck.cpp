/*
 * Turns setting values that the saved files or the server's command line could not carry into
 * FieldProblem entries. valueProblems walks the settings and hands fields to the Checks method
 * that fits the place they are written to. Those methods build on one another, from line breaks
 * through encoding to quoting, and append to one list, so the order of the calls is the order of
 * the report. checkFields puts the WAD folder and the IWAD in front of that list and throws on its
 * first entry, so it has to run before anything is written.
 */
#include "serverfiles/fieldcheck.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "serverfiles/configline.h"
#include "serverfiles/pwadlists.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/texts.h"
#include "settings/serversettings.h"
#include "wads/commandwords.h"
#include "wads/iwads.h"
#include "wads/pwadlist.h"

#include <algorithm>
#include <tuple>

namespace serverfiles {
namespace {

// Either character counts alone, so a single carriage return is refused like a newline.
bool holdsLineBreak(const QString& value) {
    return value.contains(QLatin1Char('\r')) || value.contains(QLatin1Char('\n'));
}

// Collects the problems; each check stops at a value's first problem.
class Checks {
  public:
    // Only a reference is kept, so the dialect must outlive this object.
    explicit Checks(const ServerDialect& dialect) : m_dialect(dialect) {}

    QList<FieldProblem> problems;

    void refuse(const char* control, const QString& field, const QString& problem) {
        problems.append({QLatin1String(control), field, problem});
    }

    // Other checks begin here: false means a problem is already recorded and the caller must stop,
    // or one value would be reported twice. The encoding is not looked at, so a file name may hold
    // characters that text() refuses.
    bool path(const char* control, const QString& field, const QString& value) {
        if (!holdsLineBreak(value))
            return true;
        refuse(control, field, Texts::tr("holds a line break"));
        return false;
    }

    // The line break is tested first, so a value with both faults is reported for the break. The
    // encoding problem then names the first character that does not fit.
    bool text(const char* control, const QString& field, const QString& value) {
        if (!path(control, field, value))
            return false;
        if (const QString c = textfile::firstUnencodable(value); !c.isEmpty()) {
            refuse(control, field,
                   Texts::tr("holds \"%1\", which Windows-1252 cannot hold").arg(c));
            return false;
        }
        return true;
    }

    // A text the config holds between double quotes.
    void quoted(const char* control, const QString& field, const QString& value) {
        if (!text(control, field, value))
            return;
        // What cannot stand between quotes differs by server version, so the dialect words the
        // problem itself; an empty answer means the text fits.
        if (const QString problem = m_dialect.quotingProblem(value); !problem.isEmpty())
            refuse(control, field, problem);
    }

    // A text the config holds bare: a ";" or a double quote would end the command early and
    // let the rest run as commands of its own.
    void bare(const char* control, const QString& field, const QString& value) {
        if (!text(control, field, value))
            return;
        if (value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('"'))) {
            refuse(control, field,
                   Texts::tr("holds \"%1\": a \";\" or a double quote, which would end the command")
                       .arg(value));
        }
    }

    // A CVAR override: map and variable bare, the value bare or between the dialect's
    // quotes; anything else would end the command early or split its value.
    void override(const char* control, const QString& field, const QString& entry) {
        if (!text(control, field, entry))
            return;
        const QString line = QStringLiteral("add_cvaroverride ") + entry;
        // The entry is parsed as part of a whole command, the way the config will hold it, so the
        // test follows the same splitting rules as the reader. "map01 sv_gravity 800; quit" gives
        // two commands and is refused.
        const QList<ConfigLine> commands = parseConfigCommands(line);
        qsizetype quotes = 0;
        for (qsizetype i = 0; i < entry.size(); ++i) {
            // A quote after a backslash belongs to the text and is not counted; the test for i ==
            // 0 keeps the look back inside the string.
            if (entry.at(i) == QLatin1Char('"') && (i == 0 || entry.at(i - 1) != QLatin1Char('\\')))
                ++quotes;
        }
        // The three tests complement each other: one command only, a value that covers the entire
        // entry so that nothing trails behind it, and an even number of quotes so that none stays
        // open. value() needs the very line that was parsed, as it cuts by position.
        if (commands.size() != 1 || commands.constFirst().value(line) != entry || quotes % 2 != 0)
            refuse(control, field,
                   Texts::tr("holds \"%1\": a \";\" or a double quote outside the value's quotes, "
                             "which would end the command")
                       .arg(entry));
    }

    // A file name of the response file, one word of the server's command line.
    void word(const char* control, const QString& field, const QString& value) {
        // No Windows-1252 check here: beyond line breaks, commandwords alone decides what fits one
        // word.
        if (!path(control, field, value))
            return;
        if (const QString problem = commandwords::problem(value); !problem.isEmpty())
            refuse(control, field, Texts::tr("holds %1").arg(problem));
    }

    // One of the names of a list field, named by the problem.
    bool listedWord(const char* control, const QString& field, const QString& name) {
        // Unlike word(), this returns whether the name passed, so the caller can go on to a
        // further check of the same entry, and it quotes the name, since the field's caption alone
        // would not tell which entry is meant.
        if (!path(control, field, name))
            return false;
        const QString problem = commandwords::problem(name);
        if (problem.isEmpty())
            return true;
        refuse(control, field, Texts::tr("holds \"%1\": %2").arg(name, problem));
        return false;
    }

    // Four numbers from 0 to 255 separated by dots, without leading zeros (which some
    // readers take for octal), or nothing.
    void ipv4(const char* control, const QString& field, const QString& value) {
        // An empty value splits into one empty part and so is not valid; the test for emptiness
        // below lets it pass. A line break needs no check of its own, as it is no digit.
        const QStringList parts = value.split(QLatin1Char('.'));
        const bool valid =
            parts.size() == 4 && std::all_of(parts.begin(), parts.end(), [](const QString& part) {
                bool number = false;
                // The order matters: three digits at most keep toInt from overflowing, and the
                // digit test shuts out signs and spaces that toInt would accept. "0" passes, "010"
                // fails on its leading zero and "256" on the range.
                return !part.isEmpty() && part.size() <= 3 &&
                       std::all_of(part.begin(), part.end(),
                                   [](QChar c) { return c >= u'0' && c <= u'9'; }) &&
                       (part.size() == 1 || part[0] != QLatin1Char('0')) &&
                       part.toInt(&number) <= 255 && number;
            });
        if (!value.isEmpty() && !valid)
            refuse(control, field,
                   Texts::tr("is \"%1\", which is no IPv4 address: four numbers from 0 to 255 "
                             "separated by dots, as 192.168.0.10")
                       .arg(value));
    }

    // Free text of the command line: an odd double quote would open a word that never ends.
    void commandText(const char* control, const QString& field, const QString& value) {
        // Counting is enough because only the balance matters: -x "a b" holds two quotes and
        // passes, -x "a b holds one and is refused. The count is not reached when text() has
        // already refused the value.
        if (text(control, field, value) && value.count(QLatin1Char('"')) % 2 != 0)
            refuse(
                control, field,
                Texts::tr("leaves a double quote open: the server would take everything after it "
                          "as one word"));
    }

    // A name of a space-separated list in quotes.
    void listName(const char* control, const QString& field, const QString& name) {
        if (!path(control, field, name))
            return;
        // The list has no way to quote a name: "my map.wad" would be read back as the two names
        // "my" and "map.wad".
        if (name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('"')))
            refuse(control, field,
                   Texts::tr("holds \"%1\", which cannot stand in a list separated by spaces: "
                             "a space or a double quote")
                       .arg(name));
    }

  private:
    const ServerDialect& m_dialect;
};

} // namespace

// Both parts go in with a single arg call, so a "%1" or "%2" typed into a value that the problem
// quotes stays as it is.
QString FieldProblem::text() const {
    return QStringLiteral("\"%1\" %2").arg(field, problem);
}

QList<FieldProblem> valueProblems(const ServerSettings& s, const ServerDialect& dialect) {
    Checks check(dialect);
    // Game types count from 0, so with a count of 10 the highest accepted number is 9.
    if (s.cbGtype >= dialect.gameTypeCount())
        check.refuse("cbGtype", Texts::tr("Gametype"),
                     Texts::tr("is a game type zserv %1 does not have").arg(dialect.name()));
    // Both counts share the dialect's one limit, and a value equal to it still passes. Each gets
    // its own problem when both are too high.
    for (const auto& [control, field, value] :
         {std::tuple{"cbMaxclients", Texts::tr("Max. Clients"), s.cbMaxclients},
          std::tuple{"cbMaxplayers", Texts::tr("Max. Players"), s.cbMaxplayers}}) {
        if (value > dialect.clientLimit()) {
            check.refuse(control, field,
                         Texts::tr("is %1, more than zserv %2 takes (%3)")
                             .arg(value)
                             .arg(dialect.name())
                             .arg(dialect.clientLimit()));
        }
    }
    // Checked only where the version has such a file, so a name left over in the field does not
    // block a save for another version.
    if (dialect.hasOutputConfig())
        check.word("leOutput", Texts::tr("Output Config"), s.leOutput);
    check.path("leResponse", Texts::tr("Response file"), s.leResponse);
    check.word("leConfig", Texts::tr("Tervane Config file"), s.leConfig);
    check.path("leCustomExe", Texts::tr("Custom ZServ executable"), s.leCustomExe);
    check.path("edtBatch", Texts::tr("Batch file"), s.edtBatch);
    // The custom name matters only when the chosen IWAD is none of the known titles; otherwise
    // whatever it still holds is ignored.
    if (!iwads::isKnownTitle(iwads::choiceText(s)))
        check.word("cbIWAD", Texts::tr("IWAD"), s.customIwad);
    for (const QString& entry : s.lbPwads) {
        const QString wad = pwadlist::wadOf(entry);
        // Each PWAD goes on the command line, but an optional one is also named, without its
        // folder, in a space-separated list. So a space in the folder does not matter to the
        // second check, while one in the file name does. It runs only after the first has passed,
        // which keeps an entry to one problem.
        if (check.listedWord("lbPwads", Texts::tr("PWADs"), wad) && pwadlist::isOptional(entry))
            check.listName("lbPwads", Texts::tr("PWADs"), bareName(wad).toString());
    }
    for (const QString& entry : s.lbAltWads)
        check.listName("lbAltWads", Texts::tr("Alternate WADS"), entry);

    check.quoted("edtHostname", Texts::tr("Hostname"), s.edtHostname);
    check.quoted("edtURL", Texts::tr("WAD URL"), s.edtURL);
    check.quoted("edtEmail", Texts::tr("Admin E-Mail"), s.edtEmail);
    check.quoted("edtPass", Texts::tr("Server join password"), s.edtPass);
    // A password for a control this version lacks is left unchecked, as with the output config
    // above.
    if (dialect.hasControl("edtJoinPassword"))
        check.quoted("edtJoinPassword", Texts::tr("Player join password"), s.edtJoinPassword);
    check.quoted("edtRcon", Texts::tr("RCON password"), s.edtRcon);
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        // Slots count from 0 in the arrays and from 1 in the captions: slot 0 is reported as "RCON
        // password 1".
        check.quoted("lbPass", Texts::tr("RCON password %1").arg(slot + 1), s.rconPasswords[slot]);
        check.quoted("lbCMDS", Texts::tr("RCON commands %1").arg(slot + 1), s.rconCommands[slot]);
    }
    check.quoted("edtACL", Texts::tr("Access list"), s.edtACL);
    // Each line is tested alone, so the breaks between lines are no problem, and several bad lines
    // give several problems under the same caption.
    for (const QString& line : s.mMOTD)
        check.quoted("mMOTD", Texts::tr("Message of the Day"), line);
    check.bare("edtGravity", Texts::tr("Gravity"), s.edtGravity);
    check.bare("edtDMFlags", Texts::tr("DMFlags"), s.edtDMFlags);
    check.bare("edtDMFlags2", Texts::tr("DMFlags 2"), s.edtDMFlags2);
    check.quoted("leBansURL", Texts::tr("Load additional bans from this URL"), s.leBansURL);
    for (const QString& entry : s.lbCvars)
        check.override("lbCvars", Texts::tr("CVAR overrides"), entry);
    for (const QString& map : s.lbMaps)
        check.bare("lbMaps", Texts::tr("Map list"), map);
    check.ipv4("leLocalIP", Texts::tr("Bind to IP address"), s.leLocalIP);
    check.commandText("leAddParam", Texts::tr("Additional parameters"), s.leAddParam);
    return check.problems;
}

void checkFields(const ServerSettings& s, const QString& waddir, const QStringList& wadDirs,
                 const ServerDialect& dialect) {
    // This object collects just the two values that are worked out for the save; valueProblems
    // uses one of its own.
    Checks check(dialect);
    // The empty control name says that no control is tied to this problem.
    check.word("", Texts::tr("WADDIR"), waddir);
    check.word("cbIWAD", Texts::tr("IWAD"), iwads::serverFile(s, waddir, wadDirs));
    // The order decides the message: only the first problem is thrown, so a bad WAD folder is
    // named before an IWAD, and both before any settings field.
    QList<FieldProblem> problems = check.problems + valueProblems(s, dialect);
    if (!problems.isEmpty())
        throw ConvertError(Texts::tr("Nothing was saved: %1.").arg(problems.constFirst().text()));
}

} // namespace serverfiles
