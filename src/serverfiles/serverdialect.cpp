/*
 * Answers what server versions 1.10 and 1.08 each accept and how a config has to be worded for
 * them. Their differences are cells of one table with a row per version; a ServerDialect holds a
 * pointer to its row and a yes or no for each settings field, and its methods read these instead
 * of comparing versions. Callers share the two objects that of() hands out. Rows and objects are
 * both picked by the numeric value of ServerVersion, so the three orders have to agree. A further
 * version needs a row, an object and a term in inEveryVersion().
 */
#include "serverfiles/serverdialect.h"

#include "settings/gametypes.h"
#include "settings/servervariables.h"
#include "settings/settingfields.h"

#include <algorithm>
#include <array>
#include <span>

namespace {

// The commands 1.10 knows beside its settings: those a config uses (maps, alternate WADs,
// overrides, scripting, bans, access lists, logs), then those of the live console, which
// have no place in a config but are no misspelling there either.
constexpr std::array kCommands110 = {"set",

                                     "addmap",
                                     "maplist",
                                     "clearmaplist",
                                     "delmapbyidx",
                                     "delmapbyname",
                                     "setaltwads",
                                     "add_cvaroverride",
                                     "remove_cvaroverride",
                                     "alias",
                                     "atexit",
                                     "exec",
                                     "echo",
                                     "pullin",
                                     "addban",
                                     "acl_add",
                                     "acl_remove",
                                     "acl_clear",
                                     "commentators_add",
                                     "commentators_remove",
                                     "commentators_clear",
                                     "logfile",
                                     "connectionlog",
                                     "fraglog",
                                     "weaponlog",
                                     "ctflog",
                                     "killlog",
                                     "debuglog",
                                     "eval",
                                     "test",
                                     "get",
                                     "toggle",
                                     "unset",
                                     "archivecvar",
                                     "key",
                                     "addtempban",
                                     "killban",
                                     "refreshbans",
                                     "players",
                                     "playerinfo",
                                     "pings",
                                     "kick",
                                     "say",
                                     "map",
                                     "map_reset",
                                     "mapskipto",
                                     "mapskipby",
                                     "resetscores",
                                     "addbot",
                                     "removebots",
                                     "listbots",
                                     "banlist",
                                     "listmaps",
                                     "wads",
                                     "showaltwads",
                                     "list_cvaroverride",
                                     "gameversion",
                                     "cvarlist",
                                     "cmdlist",
                                     "listwatch",
                                     "clearwatch",
                                     "quit",
                                     "exit",
                                     "print",
                                     "puke",
                                     "pukename",
                                     "scriptstat",
                                     "dumpclasses",
                                     "dumpheap",
                                     "dumpmapthings",
                                     "dumpspawnables",
                                     "mem",
                                     "utid",
                                     "skins",
                                     "soundlist",
                                     "soundlinks",
                                     "playersounds",
                                     "voicepacks",
                                     "botdebug",
                                     "error",
                                     "testcrash",
                                     "testinfloopcrash",
                                     "teststackcrash"};

} // namespace

// The kinds of the version table's cells: named, as ServerDialect's own table holds them.
namespace dialecttable {

// `note` is the untranslated source text: QT_TRANSLATE_NOOP only marks it, and configNote()
// translates it at each call, so the language in use at that moment counts.
struct CommandNote {
    const char* name;
    const char* note;
};

// Both names also stand in kCommands110, so knowsCommand() still accepts them; the note tells that
// the command is real but has no effect in a config. The table's row holds only a span over this
// array, which therefore needs static storage.
constexpr std::array kNotes110 = {
    CommandNote{"map", QT_TRANSLATE_NOOP("serverfiles",
                                         "zserv 1.10 ignores \"map\" in a config: it starts on "
                                         "MAP01 or on an entry of the map list (\"addmap\").")},
    CommandNote{"addbot",
                QT_TRANSLATE_NOOP("serverfiles", "\"addbot\" in a config finds no bot: zserv 1.10 "
                                                 "reads bots.cfg only when the first map starts.")},
};

// Which names a version knows: those of the settings table and its own list of commands,
// or, where its full list is not known, every name the table does not mark newer.
enum class Names { Listed, AllButNewer };
// How a config says the game type: the "gametype" number, or the older switches.
enum class GameTypeForm { Number, Switches };
// What a double quote inside a quoted text needs: \" is one, or it cannot stand there.
enum class Quoting { Escaped, NoQuote };

} // namespace dialecttable

struct ServerDialect::Form {
    // What version() returns; formOf() picks a row by its position and not by this cell.
    ServerVersion version;
    const char* name;
    dialecttable::Names names;
    // Empty with Names::AllButNewer, where knowsCommand() returns before it would look here.
    std::span<const char* const> commands;            // with Names::Listed, beside the settings
    std::span<const dialecttable::CommandNote> notes; // commands that do nothing from a config
    bool outputConfig;
    bool serverVariables;
    bool needsGameType;
    // How many game types there are, counted from index 0: the 4 of the 1.08 row match the indexes
    // 0 to 3 that gameTypeLines() tells apart as switches.
    int gameTypes;
    int clientLimit;
    bool unlimitedIsLimit;     // "Unlimited" (0) written as the limit: 0 would run as 2
    bool playersWithinClients; // players written no higher than clients
    dialecttable::GameTypeForm gameTypeForm;
    dialecttable::Quoting quoting;
};

// A row per version, in the order of ServerVersion.
const ServerDialect::Form& ServerDialect::formOf(ServerVersion version) {
    // Built at the first call and kept until the program ends, so the row pointers in the dialects
    // stay valid. Being local, it is also ready when another file's static object asks for a
    // dialect during start-up.
    static const std::array<Form, 2> rows = {{
        {.version = ServerVersion::V110,
         .name = "1.10",
         .names = dialecttable::Names::Listed,
         .commands = kCommands110,
         .notes = dialecttable::kNotes110,
         .outputConfig = false,
         .serverVariables = true,
         .needsGameType = true,
         .gameTypes = 8,
         .clientLimit = 100,
         .unlimitedIsLimit = true,
         .playersWithinClients = true,
         .gameTypeForm = dialecttable::GameTypeForm::Number,
         .quoting = dialecttable::Quoting::Escaped},
        {.version = ServerVersion::V108,
         .name = "1.08",
         .names = dialecttable::Names::AllButNewer,
         .commands = {},
         .notes = {},
         .outputConfig = true,
         .serverVariables = false,
         .needsGameType = false,
         .gameTypes = 4,
         .clientLimit = 16,
         .unlimitedIsLimit = false,
         .playersWithinClients = false,
         .gameTypeForm = dialecttable::GameTypeForm::Switches,
         .quoting = dialecttable::Quoting::NoQuote},
    }};
    return rows[static_cast<std::size_t>(version)];
}

namespace {

// The setting a field's line names: its command without the trailing space.
QString commandName(const settingfields::Field& field) {
    // The caller rules out a null command first, as the constructor does; null would give an empty
    // name, which would then be looked up like any other.
    return QString::fromLatin1(field.command).trimmed();
}

} // namespace

// m_form has to be set before the loop, because knowsCommand() reads the row. m_holds gets one
// entry per field in the order of settingfields::all(), which has() relies on. A field without a
// command has no config line that a version could refuse, so it counts as held.
ServerDialect::ServerDialect(ServerVersion version) : m_form(&formOf(version)) {
    // Worked out once: windows and every save ask it of each field.
    for (const settingfields::Field& field : settingfields::all())
        m_holds.push_back(field.command == nullptr || knowsCommand(commandName(field)));
}

const ServerDialect& ServerDialect::of(ServerVersion version) {
    // Both are built at the first call, in the order of the enum, and live until the program ends,
    // so a caller may keep the reference.
    static const std::array dialects = {ServerDialect(ServerVersion::V110),
                                        ServerDialect(ServerVersion::V108)};
    return dialects[static_cast<std::size_t>(version)];
}

const ServerDialect& ServerDialect::newest() {
    // Named by hand, not worked out from the table: a newer row does not change the answer by
    // itself.
    return of(ServerVersion::V110);
}

ServerVersion ServerDialect::version() const {
    return m_form->version;
}

QString ServerDialect::name() const {
    return QLatin1String(m_form->name);
}

bool ServerDialect::has(const settingfields::Field& field) const {
    // The field's index is its distance from the start of the table, so `field` must refer to an
    // element of settingfields::all() itself. The address of a copy would give an index that has
    // nothing to do with m_holds.
    return m_holds[static_cast<std::size_t>(&field - settingfields::all().data())];
}

bool ServerDialect::inEveryVersion(const settingfields::Field& field) {
    return of(ServerVersion::V110).has(field) && of(ServerVersion::V108).has(field);
}

bool ServerDialect::hasControl(const char* name) const {
    // Takes a field's name, such as "sePort", and not its command.
    return has(settingfields::named(name));
}

bool ServerDialect::knowsCommand(QStringView name) const {
    const servervariables::Variable* setting = servervariables::find(name);
    // The list for 1.08 is not complete, so a name missing from the settings table passes as
    // known, a misspelling included; only a setting marked newer is refused.
    if (m_form->names == dialecttable::Names::AllButNewer)
        return setting == nullptr || !setting->newer;
    // For 1.10 a name has to be in one of the two tables. Commands are compared with their case,
    // so "Map" does not match "map".
    return setting != nullptr ||
           std::any_of(m_form->commands.begin(), m_form->commands.end(),
                       [name](const char* command) { return name == QLatin1String(command); });
}

QString ServerDialect::configNote(QStringView name) const {
    // The 1.08 row has no notes, so its answer is always empty.
    for (const dialecttable::CommandNote& note : m_form->notes) {
        if (name == QLatin1String(note.name))
            return tr(note.note);
    }
    return {};
}

bool ServerDialect::hasOutputConfig() const {
    // Several things hang on this one cell: whether a save writes leOutput, which of the two
    // configs "-cfg" names in the response file, and whether a "+exec" line follows there.
    return m_form->outputConfig;
}

bool ServerDialect::hasServerVariables() const {
    // SaveGuard::serverConfig() looks for the server's own "zserv.cfg" only where this is true.
    return m_form->serverVariables;
}

bool ServerDialect::needsGameType() const {
    return m_form->needsGameType;
}

int ServerDialect::gameTypeCount() const {
    return m_form->gameTypes;
}

int ServerDialect::clientLimit() const {
    return m_form->clientLimit;
}

int ServerDialect::clientsValue(int index) const {
    // Index 0 is "Unlimited": 1.10 gets 100 for it, 1.08 gets the 0 itself. Any other index is its
    // own value, so 16 gives 16; nothing is capped here.
    if (index == 0 && m_form->unlimitedIsLimit)
        return clientLimit();
    return index;
}

int ServerDialect::playersValue(int players, int clients) const {
    if (!m_form->playersWithinClients)
        return players;
    // `clients` is the index as the field holds it, with 0 for "Unlimited", and is converted here.
    // For 1.10, 32 players with 16 clients give 16, and 8 players stay 8. A 0 for players becomes
    // the number of clients: 16 with 16 clients, 100 with unlimited ones. std::min alone would
    // keep that 0.
    const int most = clientsValue(clients);
    return players == 0 ? most : std::min(players, most);
}

QStringList ServerDialect::gameTypeLines(int cbGtype) const {
    // The index goes through gameTypeNumber(), since the position in the list need not be the
    // number the server reads.
    if (m_form->gameTypeForm == dialecttable::GameTypeForm::Number)
        return {QStringLiteral("gametype %1").arg(gameTypeNumber(cbGtype))};
    // Index 0 gives "deathmatch 0" and 1 gives "deathmatch 1" alone; 2 adds "teamplay 1" and 3
    // adds "ctf 1" to "deathmatch 1". A switch that is off, other than deathmatch, gets no line.
    // An index of 4 or more would read as plain deathmatch, so it has to stay below
    // gameTypeCount().
    QStringList lines{cbGtype == 0 ? QStringLiteral("deathmatch 0")
                                   : QStringLiteral("deathmatch 1")};
    if (cbGtype == 2)
        lines << QStringLiteral("teamplay 1");
    if (cbGtype == 3)
        lines << QStringLiteral("ctf 1");
    return lines;
}

QString ServerDialect::quoted(const QString& text) const {
    QString inner = text;
    // For 1.10, say "hi" becomes "say \"hi\"". Backslashes are left alone, and for 1.08 an inner
    // quote goes through unchanged, so quotingProblem() has to be asked about the text as well.
    if (m_form->quoting == dialecttable::Quoting::Escaped)
        inner.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString ServerDialect::quotingProblem(const QString& text) const {
    // An empty result means that quoted() can write the text. Otherwise the result is the rest of
    // a sentence, to which the caller adds the subject.
    if (m_form->quoting == dialecttable::Quoting::NoQuote) {
        if (text.contains(QLatin1Char('"')))
            return tr("holds a double quote, which zserv 1.08 cannot read inside quotes");
        return {};
    }
    if (text.endsWith(QLatin1Char('\\')))
        return tr("ends in a backslash, which zserv 1.10 would read as a quote");
    return {};
}
