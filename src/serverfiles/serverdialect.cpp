#include "serverfiles/serverdialect.h"

#include "settings/servervariables.h"
#include "settings/settingfields.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <array>

namespace {

// cbGtype index -> 1.10 "gametype" number: Cooperative, Deathmatch, Team Deathmatch,
// Capture The Flag keep the indexes they always had; 1.10's own types follow.
constexpr std::array<int, 8> kServerNumbers = {2, 0, 1, 3, 4, 5, 6, 9};

// The commands of 1.10 besides its settings: those of a config (maps, alternate WADs,
// overrides, scripting, bans, access lists, logs), then those of the live console, which it
// knows as well.
const QSet<QString>& commands110() {
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char* name : {"set",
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
                                 "teststackcrash"})
            set.insert(QLatin1String(name));
        return set;
    }();
    return names;
}

bool only110(QStringView name) {
    for (const char* newer :
         {"gametype", "join_password", "maxlives", "warmup_timelimit", "teamkilllimit", "dmflags3",
          "lobby", "auto_altwads", "survival_timed_spec_reset"}) {
        if (name == QLatin1String(newer))
            return true;
    }
    return false;
}

} // namespace

const ServerDialect& ServerDialect::of(ServerVersion version) {
    static const ServerDialect v110(ServerVersion::V110);
    static const ServerDialect v108(ServerVersion::V108);
    return version == ServerVersion::V110 ? v110 : v108;
}

const ServerDialect& ServerDialect::newest() {
    return of(ServerVersion::V110);
}

QString ServerDialect::name() const {
    return m_version == ServerVersion::V110 ? QStringLiteral("1.10") : QStringLiteral("1.08");
}

bool ServerDialect::has(const settingfields::Field& field) const {
    const unsigned bit =
        m_version == ServerVersion::V110 ? settingfields::V110 : settingfields::V108;
    return (field.versions & bit) != 0;
}

bool ServerDialect::hasControl(const char* name) const {
    return has(settingfields::named(name));
}

bool ServerDialect::knowsCommand(QStringView name) const {
    if (m_version == ServerVersion::V108)
        return !only110(name);
    return servervariables::find(name) != nullptr || commands110().contains(name.toString());
}

QString ServerDialect::configNote(QStringView name) const {
    if (m_version == ServerVersion::V108)
        return {};
    const auto tr = [](const char* s) { return QCoreApplication::translate("serverfiles", s); };
    if (name == QLatin1String("map"))
        return tr("zserv 1.10 ignores \"map\" in a config: it starts on MAP01 or on an entry of "
                  "the map list (\"addmap\").");
    if (name == QLatin1String("addbot"))
        return tr("\"addbot\" in a config finds no bot: zserv 1.10 reads bots.cfg only when the "
                  "first map starts.");
    return {};
}

int ServerDialect::clientsValue(int index) const {
    if (index == 0 && m_version == ServerVersion::V110)
        return clientLimit();
    return index;
}

int ServerDialect::playersValue(int players, int clients) const {
    if (m_version != ServerVersion::V110)
        return players;
    const int most = clientsValue(clients);
    return players == 0 ? most : std::min(players, most);
}

QStringList ServerDialect::gameTypeLines(int cbGtype) const {
    if (m_version == ServerVersion::V110)
        return {QStringLiteral("gametype %1").arg(gametypes::serverNumber(cbGtype))};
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
    if (m_version == ServerVersion::V110)
        inner.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString ServerDialect::quotingProblem(const QString& text) const {
    const auto tr = [](const char* s) { return QCoreApplication::translate("serverfiles", s); };
    if (m_version == ServerVersion::V108) {
        if (text.contains(QLatin1Char('"')))
            return tr("holds a double quote, which zserv 1.08 cannot read inside quotes");
        return {};
    }
    if (text.endsWith(QLatin1Char('\\')))
        return tr("ends in a backslash, which zserv 1.10 would read as a quote");
    return {};
}

namespace gametypes {

int serverNumber(int cbGtype) {
    if (cbGtype < 0 || cbGtype >= static_cast<int>(kServerNumbers.size()))
        return -1;
    return kServerNumbers[static_cast<std::size_t>(cbGtype)];
}

int choiceIndex(int number) {
    for (std::size_t i = 0; i < kServerNumbers.size(); ++i) {
        if (kServerNumbers[i] == number)
            return static_cast<int>(i);
    }
    return -1;
}

} // namespace gametypes
