#include "serverfiles/settingsconfig.h"

#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/textfile.h"
#include "serverfiles/configedit.h"
#include "serverfiles/configline.h"
#include "serverfiles/configvalues.h"
#include "serverfiles/pwadlists.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/serverversion.h"
#include "settings/gametypes.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"
#include "settings/settingfields.h"
#include "wads/pwadlist.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace serverfiles {
namespace {

const QString kBreak = QStringLiteral("<br>");

// Item counts of the choices with lines of their own.
constexpr int kTeamItems = 3;
constexpr int kPerTeamItems = 8;
constexpr int kMinplayerItems = 16;
constexpr int kRmBotsItems = 2;
constexpr int kDisposalItems = 3;

QString switchText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The text a choice of numbers shows; an unselected choice shows nothing.
QString itemText(int index, int items, int first) {
    return index >= 0 && index < items ? QString::number(index + first) : QString();
}

// Ends each line with a break, the last one too: "a" and "b" give "a<br>b<br>". motdLines cuts at
// the breaks, so the final one is needed for the last line to come back.
QString motdValue(const QStringList& lines) {
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + kBreak.size();
    QString value;
    value.reserve(size);
    for (const QString& line : lines) {
        value += line;
        value += kBreak;
    }
    return value;
}

QStringList motdLines(QStringView value) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype at = value.indexOf(kBreak); at >= 0; at = value.indexOf(kBreak, start)) {
        lines.append(value.mid(start, at - start).toString());
        start = at + kBreak.size();
    }
    // The server shows text after the last marker too.
    if (lines.isEmpty() || start < value.size())
        lines.append(value.mid(start).toString());
    return lines;
}

// Marks, for each name in order, the first unmarked entry whose bare name equals it. The
// entries are indexed once, each name chained to the next entry of the same bare name, so a
// long list with many optional names stays linear.
void markOptional(QStringList& entries, const QStringList& names) {
    struct Chain {
        qsizetype first;
        qsizetype last;
    };
    QHash<QStringView, Chain> byName;
    byName.reserve(entries.size());
    // Holds for each entry the index of the next one with the same bare name, -1 at the chain's
    // end. With the same name at 0 and 2, first is 0 and nextOfName[0] is 2.
    std::vector<qsizetype> nextOfName(entries.size(), -1);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // An entry that is already optional must not be wrapped in brackets a second time.
        if (pwadlist::isOptional(entries.at(i)))
            continue;
        const QStringView name = bareName(entries.at(i));
        const auto chain = byName.find(name);
        if (chain == byName.end()) {
            byName.insert(name, Chain{i, i});
        } else {
            nextOfName[chain->last] = i;
            chain->last = i;
        }
    }
    std::vector<qsizetype> marked;
    for (const QString& name : names) {
        const auto chain = byName.find(QStringView(name));
        if (chain == byName.end() || chain->first < 0)
            continue;
        marked.push_back(chain->first);
        // Moves the chain on, so a name listed twice marks two entries; once the chain is at -1,
        // further repeats are ignored.
        chain->first = nextOfName[chain->first];
    }
    // The keys view the entries, so they change only once the lookups are done.
    byName.clear();
    for (const qsizetype i : marked)
        entries[i] = QLatin1Char('[') + entries.at(i) + QLatin1Char(']');
}

// What must be remembered between lines. The commands that make up the game type may come in
// varying order, so they are collected here and applyGameType turns them into cbGtype.
struct Reader {
    ServerSettings& s;
    bool deathmatch = false;
    bool teamplay = false;
    bool ctf = false;
    int gametype = -1; // a "gametype" line's choice index
};

// One command of a line: its value as written (quotes and all) and unquoted.
struct Line {
    QStringView raw;
    QString value;

    int number() const { return convert::strToInt(value); }
    int lastDigit() const { return convert::strToInt(value.right(1)); }
    bool on() const { return servervariables::switchOn(value); }
};

using Apply = std::function<void(Reader&, const Line&)>;

struct Row {
    QString name;
    Apply apply;
};

// A file's index out of the list's range is clamped into it: a choice with no item selected
// would save a line that does not load ("maxteams ").
int item(int index, int items) {
    return std::clamp(index, 0, items - 1);
}

// The slider's position nearest to the decimal; a value between two positions is kept as
// the file gives it (ServerSettings::keptValues).
int scaledPosition(const QString& decimal, int scale) {
    const double product = convert::strToFloatPoint(decimal) * scale;
    return static_cast<int>(std::lround(std::clamp(product, -1e9, 1e9)));
}

Apply simple(const settingfields::Field& f) {
    using settingfields::Kind;
    switch (f.kind) {
    case Kind::Text:
    case Kind::QuotedText:
        return [field = f.text](Reader& r, const Line& l) { r.s.*field = l.value; };
    case Kind::Number:
    case Kind::Choice:
        return [field = f.number, range = f.range](Reader& r, const Line& l) {
            r.s.*field = range.clamp(l.number());
        };
    case Kind::Switch:
        return [field = f.on](Reader& r, const Line& l) { r.s.*field = l.on(); };
    case Kind::List: // a list has no line
        break;
    }
    Q_UNREACHABLE();
}

// Only raises the flag: after "ctf 1" a later "ctf 0" leaves it set.
void setFlag(bool& flag, const Line& l) {
    flag |= l.lastDigit() == 1;
}

std::vector<Row> buildRows() {
    std::vector<Row> rows;
    for (const settingfields::Field& field : settingfields::all()) {
        if (field.command)
            rows.push_back({QLatin1String(field.command).trimmed(), simple(field)});
    }
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        rows.push_back({QStringLiteral("rcon_pwd_%1").arg(slot + 1),
                        [slot](Reader& r, const Line& l) { r.s.rconPasswords[slot] = l.value; }});
        rows.push_back({QStringLiteral("rcon_cmds_%1").arg(slot + 1),
                        [slot](Reader& r, const Line& l) { r.s.rconCommands[slot] = l.value; }});
    }
    const std::vector<Row> special = {
        {"motd", [](Reader& r, const Line& l) { r.s.mMOTD = motdLines(l.value); }},
        {"deathmatch", [](Reader& r, const Line& l) { setFlag(r.deathmatch, l); }},
        {"teamplay", [](Reader& r, const Line& l) { setFlag(r.teamplay, l); }},
        {"ctf", [](Reader& r, const Line& l) { setFlag(r.ctf, l); }},
        {"gametype",
         [](Reader& r, const Line& l) {
             const int index = gameTypeIndex(l.number());
             if (index >= 0)
                 r.gametype = index;
         }},
        {"sv_aircontrol",
         [](Reader& r, const Line& l) { r.s.setSbAircontrol(scaledPosition(l.value, 256)); }},
        {"teamdamage",
         [](Reader& r, const Line& l) {
             r.s.setSbTeamDamage(scaledPosition(l.value.left(9), 100));
         }},
        {"maxteams",
         [](Reader& r, const Line& l) { r.s.cbMaxteams = item(l.lastDigit() - 2, kTeamItems); }},
        {"maxplayersperteam",
         [](Reader& r, const Line& l) {
             const int n = std::max(l.number(), -1);
             if (n == -1 || n == 0) {
                 r.s.cbBalance = n + 1;
                 return;
             }
             r.s.cbBalance = 2;
             r.s.cbPlayersPerTeamEnabled = true;
             r.s.cbPlayersPerTeam = item(n - 1, kPerTeamItems);
         }},
        {"log_disposition",
         [](Reader& r, const Line& l) { r.s.cbDisposal = item(l.lastDigit(), kDisposalItems); }},
        {"optional_wads",
         [](Reader& r, const Line& l) {
             markOptional(r.s.lbPwads, SplitSpaceList(textfile::decodePath(l.value)));
         }},
        {"setaltwads",
         [](Reader& r, const Line& l) {
             r.s.lbAltWads += SplitSpaceList(textfile::decodePath(l.value));
         }},
        {"minplayers",
         [](Reader& r, const Line& l) {
             const int n = l.number();
             r.s.cbMinplayers = n < 2 ? 0 : item(n - 1, kMinplayerItems);
         }},
        {"removebotswhenhumans",
         [](Reader& r, const Line& l) { r.s.cbRmBots = item(l.number(), kRmBotsItems); }},
        // The entry's words as they stand.
        {"add_cvaroverride",
         [](Reader& r, const Line& l) { r.s.lbCvars.append(l.raw.toString()); }},
        {"addmap",
         [](Reader& r, const Line& l) {
             r.s.setCbMaplist(true);
             r.s.lbMaps.append(l.value);
         }},
    };
    rows.insert(rows.end(), special.begin(), special.end());
    return rows;
}

// Gives null for a command without a row. The table is not changed once built, so pointers into it
// stay valid.
const Row* rowFor(const QString& name) {
    static const std::vector<Row> table = buildRows();
    static const QHash<QString, const Row*> byName = [] {
        QHash<QString, const Row*> index;
        for (const Row& row : table)
            index.insert(row.name, &row);
        return index;
    }();
    return byName.value(name);
}

// A "gametype" line says the type outright; else the three flags of the older files do.
void applyGameType(const Reader& r) {
    // In the older form "deathmatch 1" with "ctf 1" gives 3, and teamplay wins over ctf when both
    // are set. Without the deathmatch flag the other two are ignored and the type is 0.
    if (r.gametype >= 0)
        r.s.cbGtype = r.gametype;
    else if (!r.deathmatch)
        r.s.cbGtype = 0;
    else
        r.s.cbGtype = r.teamplay ? 2 : (r.ctf ? 3 : 1);
}

QString simpleValue(const settingfields::Field& f, const ServerSettings& s,
                    const ServerDialect& dialect) {
    using settingfields::Kind;
    switch (f.kind) {
    case Kind::Text:
        return s.*f.text;
    case Kind::QuotedText:
        return dialect.quoted(s.*f.text);
    case Kind::Number:
        return QString::number(s.*f.number);
    case Kind::Choice:
        if (f.number == &ServerSettings::cbMaxclients)
            return QString::number(dialect.clientsValue(s.cbMaxclients));
        if (f.number == &ServerSettings::cbMaxplayers)
            return QString::number(dialect.playersValue(s.cbMaxplayers, s.cbMaxclients));
        return QString::number(s.*f.number);
    case Kind::Switch:
        return switchText(s.*f.on);
    case Kind::List: // a list has no line
        break;
    }
    Q_UNREACHABLE();
}

// A line the writer makes, under the command it sets.
struct KeyedLine {
    QString key;
    QString line;
};
using Lines = std::vector<KeyedLine>;

void add(Lines& lines, const QString& name, const QString& value) {
    lines.push_back({name, name + QLatin1Char(' ') + value});
}

// The lines with rules of their own, each group written after the simple line it follows.
void addSpecialLines(std::string_view after, const ServerSettings& s, const ServerDialect& d,
                     Lines& lines) {
    if (after == "rcon_password ") {
        for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
            if (s.rconPasswords[slot].isEmpty() || s.rconCommands[slot].isEmpty())
                continue;
            add(lines, QStringLiteral("rcon_pwd_%1").arg(slot + 1),
                d.quoted(s.rconPasswords[slot]));
            add(lines, QStringLiteral("rcon_cmds_%1").arg(slot + 1),
                d.quoted(s.rconCommands[slot]));
        }
    } else if (after == "acl ") {
        const QString optional = SplitPwadList(s.lbPwads).optional;
        if (!optional.isEmpty())
            add(lines, QStringLiteral("optional_wads"), d.quoted(textfile::encodePath(optional)));
        if (!s.lbAltWads.isEmpty()) {
            add(lines, QStringLiteral("setaltwads"),
                d.quoted(textfile::encodePath(s.lbAltWads.join(QLatin1Char(' ')))));
        }
        add(lines, QStringLiteral("motd"), d.quoted(motdValue(s.mMOTD)));
        for (const QString& line : d.gameTypeLines(s.cbGtype))
            lines.push_back({line.section(QLatin1Char(' '), 0, 0), line});
    } else if (after == "sv_gravity ") {
        add(lines, QStringLiteral("sv_aircontrol"),
            QString(s.stAircontrol).replace(QLatin1Char(','), QLatin1Char('.')));
        add(lines, QStringLiteral("teamdamage"), QString::number(s.sbTeamDamage / 100.0, 'g', 15));
    } else if (after == "teamscorelimit ") {
        add(lines, QStringLiteral("maxteams"), itemText(s.cbMaxteams, kTeamItems, 2));
        const QString perTeam = QStringLiteral("maxplayersperteam");
        if (s.cbBalance == 0)
            add(lines, perTeam, QStringLiteral("-1"));
        else if (s.cbBalance == 1)
            add(lines, perTeam, QStringLiteral("0"));
        else if (s.cbBalance == 2)
            add(lines, perTeam, itemText(s.cbPlayersPerTeam, kPerTeamItems, 1));
    } else if (after == "dmflags2 ") {
        if (s.cbMinplayers > 0) {
            add(lines, QStringLiteral("minplayers"), QString::number(s.cbMinplayers + 1));
            add(lines, QStringLiteral("removebotswhenhumans"), QString::number(s.cbRmBots));
        }
        add(lines, QStringLiteral("log_disposition"), QString::number(s.cbDisposal));
    } else if (after.empty()) {
        if (d.hasServerVariables()) {
            for (auto it = s.variables.cbegin(); it != s.variables.cend(); ++it) {
                if (it.value() != configvalues::defaultValue(it.key()))
                    add(lines, it.key(), configvalues::writtenValue(it.key(), it.value(), d));
            }
        }
        for (const QString& entry : s.lbCvars)
            add(lines, QStringLiteral("add_cvaroverride"), entry);
        if (s.cbMaplist) {
            for (const QString& map : s.lbMaps)
                add(lines, QStringLiteral("addmap"), map);
            lines.push_back({QStringLiteral("maplist"), QStringLiteral("maplist")});
        }
    }
}

Lines canonicalLines(const ServerSettings& s, const ServerDialect& dialect) {
    Lines lines;
    lines.reserve(80 + s.lbCvars.size() + s.lbMaps.size());
    for (const settingfields::Field& field : settingfields::all()) {
        if (!field.command)
            continue;
        if (dialect.has(field))
            add(lines, QLatin1String(field.command).trimmed(), simpleValue(field, s, dialect));
        addSpecialLines(field.command, s, dialect, lines);
    }
    addSpecialLines({}, s, dialect, lines);
    if (dialect.hasServerVariables() && !s.keptValues.isEmpty()) {
        for (KeyedLine& line : lines) {
            const auto kept = s.keptValues.constFind(line.key);
            if (kept == s.keptValues.cend())
                continue;
            const ConfigLine parsed = parseConfigLine(line.line);
            const QStringView value = parsed.value(line.line);
            if (unquoted(value) != kept->shown)
                continue;
            const QString written =
                value.startsWith(QLatin1Char('"')) ? dialect.quoted(kept->value) : kept->value;
            line.line = withValue(line.line, parsed, written);
        }
    }
    return lines;
}

bool isKnownLine(const QString& name) {
    return rowFor(name) || name == QLatin1String("maplist");
}

bool isList(const QString& key) {
    return key == QLatin1String("addmap") || key == QLatin1String("add_cvaroverride");
}

// The result is a view into the given line, so that string has to outlive it.
QStringView valueOf(const QString& line) {
    const ConfigLine parsed = parseConfigLine(line);
    return parsed.value(line);
}

// Two values say the same when they do unquoted. A value written another way ("0.0" for
// "0", "1e1") is written anew: kept, it could say what the reader does not take.
bool sameValue(QStringView a, QStringView b) {
    return unquoted(a) == unquoted(b);
}

// The new value in the form the file used: quoted where it was quoted.
QString styled(const QString& line, const ConfigLine& parsed, QStringView value,
               const ServerDialect& dialect) {
    // A line sv_gravity "800" changed to 900 becomes sv_gravity "900". A value that already comes
    // quoted is not quoted twice.
    const bool wasQuoted = parsed.value(line).startsWith(QLatin1Char('"'));
    if (wasQuoted && !value.startsWith(QLatin1Char('"')))
        return withValue(line, parsed, dialect.quoted(value.toString()));
    return withValue(line, parsed, value.toString());
}

// An "optional_wads" line none of whose names is in the PWAD list was never shown: it stays.
bool unseenOptionalLine(const QString& line, const ServerSettings& s) {
    const QStringList names = SplitSpaceList(textfile::decodePath(unquoted(valueOf(line))));
    // One name found in the list means the line was shown to the user; as no entry is optional any
    // more, the marks were taken away and the line may go.
    for (const QString& entry : s.lbPwads) {
        if (names.contains(bareName(pwadlist::wadOf(entry)).toString()))
            return false;
    }
    return true;
}

// The loaded file with each line that says a setting brought up to date where it stands,
// a setting this version does not take dropped, and the settings it lacked added at its
// end; every other line stays as it was.
QStringList mergedLines(const ServerSettings& s, const Lines& generated,
                        const ServerDialect& dialect) {
    QHash<QString, QStringList> byKey;
    for (const KeyedLine& line : generated)
        byKey[line.key].append(line.line);
    QHash<QString, QStringList> loadedLists;
    for (const QString& line : s.loadedConfigLines) {
        const ConfigLine parsed = parseConfigLine(line);
        if (isList(parsed.name))
            loadedLists[parsed.name].append(line);
    }
    const auto listUnchanged = [&](const QString& key) {
        const QStringList& before = loadedLists[key];
        const QStringList now = byKey.value(key);
        if (before.size() != now.size())
            return false;
        for (qsizetype i = 0; i < now.size(); ++i) {
            if (!sameValue(valueOf(before.at(i)), valueOf(now.at(i))))
                return false;
        }
        return true;
    };

    QStringList out;
    QSet<QString> written;
    for (const QString& line : s.loadedConfigLines) {
        const ConfigLine parsed = parseConfigLine(line);
        if (parsed.name.isEmpty() || !isKnownLine(parsed.name)) {
            out.append(line);
            continue;
        }
        const QString& key = parsed.name;
        const QStringList now = byKey.value(key);
        if (now.isEmpty()) {
            if (key == QLatin1String("optional_wads") && unseenOptionalLine(line, s))
                out.append(line);
            continue;
        }
        if (isList(key)) {
            if (listUnchanged(key)) {
                out.append(line);
            } else if (!written.contains(key)) {
                for (const QString& each : now)
                    out.append(styled(line, parsed, valueOf(each), dialect));
            }
        } else if (!written.contains(key)) {
            // The setting takes its place once: a later line of it would set it again, and
            // "setaltwads" would add its names twice.
            const QStringView value = valueOf(now.constFirst());
            out.append(sameValue(parsed.value(line), value) ? line
                                                            : styled(line, parsed, value, dialect));
        }
        written.insert(key);
    }
    for (const KeyedLine& line : generated) {
        if (!written.contains(line.key))
            out.append(line.line);
    }
    return out;
}

// Whether the file says the game type in the words of a version without the settings
// table.
bool inOlderWords(const QStringList& lines) {
    const auto spoken = serverversion::configVersion(lines);
    return spoken && !ServerDialect::of(*spoken).hasServerVariables();
}

} // namespace

QStringList settingsConfigLines(const ServerSettings& s, const ServerDialect& dialect) {
    // A file Tervane wrote is written anew, every line in its place. Of another file, one
    // for the older server is said in the newer one's words, one of the newer one is only
    // edited.
    if (!s.loadedConfigLines.isEmpty() && dialect.hasServerVariables() &&
        !s.loadedConfigOwnLayout && !inOlderWords(s.loadedConfigLines))
        return editedConfigLines(s, dialect);
    const Lines generated = canonicalLines(s, dialect);
    if (!s.loadedConfigLines.isEmpty() && !s.loadedConfigOwnLayout)
        return mergedLines(s, generated, dialect);
    // An optional list none of whose names is in the PWAD list was never shown: it stays.
    QString unseenOptional;
    for (const QString& line : s.loadedConfigLines) {
        if (parseConfigLine(line).name == QLatin1String("optional_wads") &&
            unseenOptionalLine(line, s))
            unseenOptional = line;
    }
    const bool optional = std::any_of(generated.begin(), generated.end(), [](const KeyedLine& l) {
        return l.key == QLatin1String("optional_wads");
    });
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(generated.size()) + 1);
    for (const KeyedLine& line : generated) {
        if (!optional && !unseenOptional.isEmpty() &&
            (line.key == QLatin1String("setaltwads") || line.key == QLatin1String("motd"))) {
            lines.append(unseenOptional);
            unseenOptional.clear();
        }
        lines.append(line.line);
    }
    return lines;
}

void WriteSettingsConfig(const QString& fileName, const ServerSettings& settings,
                         const ServerDialect& dialect) {
    const QStringList lines = settingsConfigLines(settings, dialect);
    const bool loaded = !settings.loadedConfigLines.isEmpty();
    const QString end =
        loaded && settings.loadedConfigLf ? QStringLiteral("\n") : QStringLiteral("\r\n");
    QString text = lines.join(end);
    if (!lines.isEmpty() && (!loaded || settings.loadedConfigFinalEnd))
        text += end;
    // Holds the join and remote console passwords and the ban URL's FTP password.
    textfile::writeBytes(fileName, textfile::encode(text), textfile::NewFile::OwnerOnly);
}

namespace {

// Every line a save of `s` can write in `dialect`, in order: each setting whose line depends
// on another (a remote console slot, the optional list, bots, a team's size, the map list)
// with its line, and every game type's lines. The variables of the newer server stand apart.
QStringList everyKey(const ServerSettings& s, const ServerDialect& dialect) {
    ServerSettings all = s;
    all.variables.clear();
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        all.rconPasswords[slot] = QStringLiteral("x");
        all.rconCommands[slot] = QStringLiteral("x");
    }
    all.lbPwads.append(QStringLiteral("[x.wad]"));
    all.lbAltWads = {QStringLiteral("x.wad")};
    all.cbMinplayers = 1;
    all.cbBalance = 0;
    all.cbMaplist = true;
    all.lbMaps = {QStringLiteral("map01")};
    all.lbCvars = {QStringLiteral("x")};
    all.cbGtype = 2;
    QStringList keys;
    for (const KeyedLine& line : canonicalLines(all, dialect)) {
        if (!keys.contains(line.key))
            keys.append(line.key);
        if (line.key == QLatin1String("teamplay"))
            keys.append(QStringLiteral("ctf"));
    }
    return keys;
}

// The lines every save writes in `dialect`, whatever the settings.
QSet<QString> alwaysWritten(const ServerSettings& s, const ServerDialect& dialect) {
    ServerSettings few = s;
    few.variables.clear();
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot)
        few.rconPasswords[slot].clear();
    few.lbPwads.clear();
    few.lbAltWads.clear();
    few.cbMinplayers = 0;
    few.cbMaplist = false;
    few.lbCvars.clear();
    few.cbGtype = 0;
    QSet<QString> keys;
    for (const KeyedLine& line : canonicalLines(few, dialect))
        keys.insert(line.key);
    return keys;
}

// Whether the file's commands stand one a line, each at its place in the order a save
// writes them in either version, with every line a save always writes: then Tervane wrote
// it, whichever of the lines that come and go it held then, and a save writes it anew.
bool hasOwnLayout(const ServerSettings& s) {
    QStringList names;
    names.reserve(s.loadedConfigLines.size());
    for (const QString& line : s.loadedConfigLines) {
        const QList<ConfigLine> commands = parseConfigCommands(line);
        if (commands.size() != 1 || line.startsWith(QLatin1String("set ")) ||
            commands.constFirst().name.isEmpty())
            return false;
        names.append(commands.constFirst().name);
    }
    for (const ServerDialect* dialect :
         {&ServerDialect::of(ServerVersion::V110), &ServerDialect::of(ServerVersion::V108)}) {
        const QStringList order = everyKey(s, *dialect);
        // The variables stand by name between the settings and the CVAR overrides.
        const qsizetype variables = order.indexOf(QStringLiteral("add_cvaroverride"));
        const auto place = [&](const QString& name) -> std::pair<qsizetype, QString> {
            const qsizetype at = order.indexOf(name);
            if (at >= 0)
                return {2 * at, QString()};
            if (dialect->hasServerVariables() && servervariables::find(name) &&
                !configvalues::isFlagSwitch(name))
                return {2 * variables - 1, name};
            return {-1, QString()};
        };
        QSet<QString> missing = alwaysWritten(s, *dialect);
        std::pair<qsizetype, QString> last{-1, QString()};
        bool inOrder = true;
        for (const QString& name : names) {
            const std::pair<qsizetype, QString> at = place(name);
            if (at.first < 0 || at < last || (at == last && !isList(name))) {
                inOrder = false;
                break;
            }
            last = at;
            missing.remove(name);
        }
        if (inOrder && missing.isEmpty())
            return true;
    }
    return false;
}

QString readError(const QString& fileName, qsizetype line, const QString& command,
                  const QString& reason) {
    return QCoreApplication::translate("serverfiles", "%1, line %2: %3 (%4)")
        .arg(fileName)
        .arg(line)
        .arg(reason, command);
}

} // namespace

void ReadSettingsConfig(const QString& fileName, ServerSettings& settings) {
    const QString text = textfile::decode(textfile::readBytes(fileName));
    const QStringList lines = textfile::splitLines(text);
    settings.loadedConfigLines = lines;
    settings.loadedConfigLf = !text.contains(QLatin1String("\r\n")) && text.contains('\n');
    settings.loadedConfigFinalEnd =
        text.isEmpty() || text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'));
    settings.keptValues.clear();
    Reader reader{settings};
    // What the file says last of each setting: the value the server ends with.
    QHash<QString, QString> last;
    QStringList errors;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        for (const ConfigLine& command : parseConfigCommands(line)) {
            const QStringView raw = command.value(line);
            try {
                if (const Row* row = rowFor(command.name)) {
                    row->apply(reader, Line{raw, unquoted(raw)});
                    last.insert(command.name, unquoted(raw));
                } else {
                    configvalues::applyValue(settings, command.name, raw);
                }
            } catch (const ConvertError& error) {
                errors << readError(fileName, i + 1,
                                    (command.name + QLatin1Char(' ') + raw.toString()).trimmed(),
                                    error.message());
            }
        }
        applyGameType(reader);
    }
    // What the window shows is weighed in the words of the server the file was written for.
    const ServerDialect& dialect = ServerDialect::of(
        serverversion::configVersion(lines).value_or(ServerDialect::newest().version()));
    const configvalues::Values shown = configvalues::savedValues(settings, dialect);
    for (auto it = last.cbegin(); it != last.cend(); ++it) {
        // A text shows as it is; only a number or a choice can fall outside a field.
        const servervariables::Variable* v = servervariables::find(it.key());
        bool number = false;
        it.value().trimmed().toDouble(&number);
        // A DMFLAGS word ends as its switch lines leave it.
        if (!v || !v->isNumber() || !number || configvalues::isFlagSwitch(it.key()) ||
            servervariables::flagWord(it.key()) != 0)
            continue;
        const QString now = configvalues::valueOr(shown, it.key());
        if (!configvalues::sameReading(it.key(), it.value(), now))
            settings.keptValues.insert(it.key(), {it.value(), now});
    }
    settings.loadedConfigValues.clear();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        settings.loadedConfigValues.insert(it.key(), it.value().value);
    settings.loadedConfigOwnLayout = hasOwnLayout(settings);
    if (!errors.isEmpty())
        throw ConvertError(errors.join(QLatin1Char('\n')));
}

namespace configvalues {

Values savedValues(const ServerSettings& s, const ServerDialect& dialect, QStringList* order) {
    Values values;
    const auto note = [&](const QString& name) {
        if (order && !values.contains(name))
            order->append(name);
    };
    for (const KeyedLine& line : canonicalLines(s, dialect)) {
        const ConfigLine parsed = parseConfigLine(line.line);
        const QStringView written = parsed.value(line.line);
        note(line.key);
        Value& value = values[line.key];
        if (isListKey(line.key) && !value.written.isEmpty()) {
            value.value += QLatin1Char('\n') + unquoted(written);
            value.written += QLatin1Char('\n') + written.toString();
        } else {
            value = {unquoted(written), written.toString()};
        }
    }
    if (dialect.hasServerVariables()) {
        for (int word = 1; word <= 3; ++word) {
            const qint64 bits = servervariables::wholeNumber(
                configvalues::valueOr(values, servervariables::flagWordName(word)));
            for (const servervariables::Variable* flag : servervariables::flagBits(word)) {
                const QString on =
                    (bits & flag->dmflagsBit) ? QStringLiteral("1") : QStringLiteral("0");
                note(flag->name);
                values.insert(flag->name, {on, on});
            }
        }
        for (auto it = s.variables.cbegin(); it != s.variables.cend(); ++it) {
            if (values.contains(it.key()))
                continue;
            note(it.key());
            values.insert(it.key(), {it.value(), writtenValue(it.key(), it.value(), dialect)});
        }
        // Settings a save leaves unsaid (an empty optional list) keep their values too.
        for (auto it = s.keptValues.cbegin(); it != s.keptValues.cend(); ++it) {
            if (valueOr(values, it.key()) != it->shown)
                continue;
            note(it.key());
            values.insert(it.key(), {it->value, writtenValue(it.key(), it->value, dialect)});
        }
    }
    return values;
}

QString defaultValue(const QString& name) {
    const servervariables::Variable* v = servervariables::find(name);
    return v ? v->defaultValue : QString();
}

QString valueOr(const QHash<QString, QString>& values, const QString& name) {
    const auto found = values.constFind(name);
    return found != values.cend() ? *found : defaultValue(name);
}

QString valueOr(const Values& values, const QString& name) {
    const auto found = values.constFind(name);
    return found != values.cend() ? found->value : defaultValue(name);
}

QString writtenValue(const QString& name, const QString& value, const ServerDialect& dialect) {
    const servervariables::Variable* v = servervariables::find(name);
    const bool text =
        !v || v->kind == servervariables::Kind::Text || v->kind == servervariables::Kind::Password;
    return text ? dialect.quoted(value) : value;
}

bool sameReading(const QString& name, const QString& a, const QString& b) {
    if (a == b)
        return true;
    const servervariables::Variable* v = servervariables::find(name);
    if (!v || !v->isNumber())
        return false;
    if (v->kind == servervariables::Kind::Switch)
        return servervariables::switchOn(a) == servervariables::switchOn(b);
    bool okA = false;
    bool okB = false;
    const double x = a.trimmed().toDouble(&okA);
    const double y = b.trimmed().toDouble(&okB);
    return okA && okB && x == y;
}

bool isListKey(QStringView name) {
    return name == QLatin1String("addmap") || name == QLatin1String("add_cvaroverride") ||
           name == QLatin1String("setaltwads");
}

bool isModelled(QStringView name) {
    return rowFor(name.toString()) || name == QLatin1String("maplist") ||
           servervariables::find(name);
}

bool isFlagSwitch(QStringView name) {
    const servervariables::Variable* v = servervariables::find(name);
    return v && v->dmflagsWord != 0;
}

bool hasField(QStringView name) {
    return rowFor(name.toString()) != nullptr;
}

void applyValue(ServerSettings& s, const QString& name, QStringView written) {
    if (const Row* row = rowFor(name)) {
        Reader reader{s};
        row->apply(reader, Line{written, unquoted(written)});
        if (reader.gametype >= 0)
            s.cbGtype = reader.gametype;
        return;
    }
    const servervariables::Variable* v = servervariables::find(name);
    if (!v || v->readOnly)
        return;
    const QString value = unquoted(written);
    if (v->dmflagsWord != 0) {
        QString& word = v->dmflagsWord == 1   ? s.edtDMFlags
                        : v->dmflagsWord == 2 ? s.edtDMFlags2
                                              : s.edtDMFlags3;
        qint64 bits = servervariables::wholeNumber(word);
        bits = servervariables::switchOn(value) ? (bits | v->dmflagsBit)
                                                : (bits & ~qint64(v->dmflagsBit));
        word = QString::number(qint32(bits));
        return;
    }
    s.variables.insert(name, value);
}

} // namespace configvalues

} // namespace serverfiles
