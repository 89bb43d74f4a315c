#include "serverfiles/settingsconfig.h"

#include "platform/convert.h"
#include "platform/textfile.h"
#include "serverfiles/pwadlists.h"
#include "settings/serversettings.h"
#include "settings/settingfields.h"
#include "wads/pwadlist.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <string_view>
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

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}
QString switchText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// The text a choice of numbers shows; an unselected choice shows nothing.
QString itemText(int index, int items, int first) {
    return index >= 0 && index < items ? QString::number(index + first) : QString();
}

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
    if (lines.isEmpty())
        lines.append(value.toString());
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
    std::vector<qsizetype> nextOfName(entries.size(), -1);
    for (qsizetype i = 0; i < entries.size(); ++i) {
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
        chain->first = nextOfName[chain->first];
    }
    // The keys view the entries, so they change only once the lookups are done.
    byName.clear();
    for (const qsizetype i : marked)
        entries[i] = QLatin1Char('[') + entries.at(i) + QLatin1Char(']');
}

struct Reader {
    ServerSettings& s;
    bool deathmatch = false;
    bool teamplay = false;
    bool ctf = false;
};

// One line: the whole of it and where the value begins (just after the prefix).
struct Line {
    const QString& text;
    qsizetype valueAt;

    QString rest() const { return text.mid(valueAt); }
    int number() const { return convert::strToInt(rest()); }
    // Between the quote after the prefix and the last character; neither is checked.
    QStringView quoted() const {
        return QStringView(text).mid(valueAt + 1,
                                     std::max<qsizetype>(0, text.size() - valueAt - 2));
    }
    QString quotedValue() const { return quoted().toString(); }
    int lastDigit() const { return convert::strToInt(text.right(1)); }
    bool lastSwitch() const { return text.endsWith(QLatin1Char('1')); }
};

using Apply = std::function<void(Reader&, const Line&)>;

struct Row {
    QString prefix;
    Apply apply;
};

// A file's index out of the list's range is clamped into it: a choice with no item selected
// would save a line that does not load ("maxteams ").
int item(int index, int items) {
    return std::clamp(index, 0, items - 1);
}

// The decimal times the scale must be a whole number once rounded to 15 significant digits.
int scaledPosition(const QString& decimal, int scale) {
    const double product = convert::strToFloatPoint(decimal) * scale;
    return convert::strToInt(QString::number(product, 'g', 15));
}

Apply simple(const settingfields::Field& f) {
    using settingfields::Kind;
    switch (f.kind) {
    case Kind::Text:
        return [field = f.text](Reader& r, const Line& l) { r.s.*field = l.rest(); };
    case Kind::QuotedText:
        return [field = f.text](Reader& r, const Line& l) { r.s.*field = l.quotedValue(); };
    case Kind::Number:
    case Kind::Choice:
        return [field = f.number, range = f.range](Reader& r, const Line& l) {
            r.s.*field = range.clamp(l.number());
        };
    case Kind::Switch:
        return [field = f.on](Reader& r, const Line& l) { r.s.*field = l.lastSwitch(); };
    }
    Q_UNREACHABLE();
}

std::vector<Row> buildRows() {
    std::vector<Row> rows;
    for (const settingfields::Field& field : settingfields::all()) {
        if (field.command)
            rows.push_back({QLatin1String(field.command), simple(field)});
    }
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        rows.push_back(
            {QStringLiteral("rcon_pwd_%1 ").arg(slot + 1),
             [slot](Reader& r, const Line& l) { r.s.rconPasswords[slot] = l.quotedValue(); }});
        rows.push_back(
            {QStringLiteral("rcon_cmds_%1 ").arg(slot + 1),
             [slot](Reader& r, const Line& l) { r.s.rconCommands[slot] = l.quotedValue(); }});
    }
    const std::vector<Row> special = {
        {"motd ", [](Reader& r, const Line& l) { r.s.mMOTD = motdLines(l.quoted()); }},
        {"deathmatch ", [](Reader& r, const Line& l) { r.deathmatch |= l.lastDigit() == 1; }},
        {"teamplay ", [](Reader& r, const Line& l) { r.teamplay |= l.lastDigit() == 1; }},
        {"ctf ", [](Reader& r, const Line& l) { r.ctf |= l.lastDigit() == 1; }},
        {"sv_aircontrol ",
         [](Reader& r, const Line& l) { r.s.setSbAircontrol(scaledPosition(l.rest(), 256)); }},
        {"teamdamage ",
         [](Reader& r, const Line& l) {
             r.s.setSbTeamDamage(scaledPosition(l.text.mid(l.valueAt, 9), 100));
         }},
        {"maxteams ",
         [](Reader& r, const Line& l) { r.s.cbMaxteams = item(l.lastDigit() - 2, kTeamItems); }},
        {"maxplayersperteam ",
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
        {"log_disposition ",
         [](Reader& r, const Line& l) { r.s.cbDisposal = item(l.lastDigit(), kDisposalItems); }},
        {"optional_wads ",
         [](Reader& r, const Line& l) {
             markOptional(r.s.lbPwads, SplitSpaceList(textfile::decodePath(l.quotedValue())));
         }},
        {"setaltwads ",
         [](Reader& r, const Line& l) {
             r.s.lbAltWads += SplitSpaceList(textfile::decodePath(l.quotedValue()));
         }},
        {"minplayers ",
         [](Reader& r, const Line& l) {
             const int n = l.number();
             r.s.cbMinplayers = n < 2 ? 0 : item(n - 1, kMinplayerItems);
         }},
        {"removebotswhenhumans ",
         [](Reader& r, const Line& l) { r.s.cbRmBots = item(l.number(), kRmBotsItems); }},
        {"add_cvaroverride ", [](Reader& r, const Line& l) { r.s.lbCvars.append(l.rest()); }},
        {"addmap ",
         [](Reader& r, const Line& l) {
             r.s.setCbMaplist(true);
             r.s.lbMaps.append(l.rest());
         }},
    };
    rows.insert(rows.end(), special.begin(), special.end());
    return rows;
}

// Every prefix is one word and a space, so a line's first word up to its first space finds
// the only row it can match.
const Row* rowFor(const QString& line) {
    static const std::vector<Row> table = buildRows();
    static const QHash<QStringView, const Row*> byPrefix = [] {
        QHash<QStringView, const Row*> index;
        for (const Row& row : table)
            index.insert(QStringView(row.prefix), &row);
        return index;
    }();
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    return space < 0 ? nullptr : byPrefix.value(QStringView(line).left(space + 1));
}

int gameType(const Reader& r) {
    if (!r.deathmatch)
        return 0;
    if (r.teamplay)
        return 2;
    return r.ctf ? 3 : 1;
}

QString simpleValue(const settingfields::Field& f, const ServerSettings& s) {
    using settingfields::Kind;
    switch (f.kind) {
    case Kind::Text:
        return s.*f.text;
    case Kind::QuotedText:
        return quoted(s.*f.text);
    case Kind::Number:
    case Kind::Choice:
        return QString::number(s.*f.number);
    case Kind::Switch:
        return switchText(s.*f.on);
    }
    Q_UNREACHABLE();
}

// The lines with rules of their own, each group written after the simple line it follows.
void addSpecialLines(std::string_view after, const ServerSettings& s, QStringList& lines) {
    const auto add = [&lines](const char* command, const QString& value) {
        lines.append(QLatin1String(command) + value);
    };
    if (after == "rcon_password ") {
        for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
            if (s.rconPasswords[slot].isEmpty() || s.rconCommands[slot].isEmpty())
                continue;
            lines.append(QStringLiteral("rcon_pwd_%1 ").arg(slot + 1) +
                         quoted(s.rconPasswords[slot]));
            lines.append(QStringLiteral("rcon_cmds_%1 ").arg(slot + 1) +
                         quoted(s.rconCommands[slot]));
        }
    } else if (after == "acl ") {
        const QString optional = SplitPwadList(s.lbPwads).optional;
        if (!optional.isEmpty())
            add("optional_wads ", quoted(textfile::encodePath(optional)));
        if (!s.lbAltWads.isEmpty())
            add("setaltwads ", quoted(textfile::encodePath(s.lbAltWads.join(QLatin1Char(' ')))));
        add("motd ", quoted(motdValue(s.mMOTD)));
        add("deathmatch ", switchText(s.cbGtype != 0));
        if (s.cbGtype == 2)
            add("teamplay ", switchText(true));
        if (s.cbGtype == 3)
            add("ctf ", switchText(true));
    } else if (after == "sv_gravity ") {
        add("sv_aircontrol ", QString(s.stAircontrol).replace(QLatin1Char(','), QLatin1Char('.')));
        add("teamdamage ", QString::number(s.sbTeamDamage / 100.0, 'g', 15));
    } else if (after == "teamscorelimit ") {
        add("maxteams ", itemText(s.cbMaxteams, kTeamItems, 2));
        if (s.cbBalance == 0)
            add("maxplayersperteam ", QStringLiteral("-1"));
        else if (s.cbBalance == 1)
            add("maxplayersperteam ", QStringLiteral("0"));
        else if (s.cbBalance == 2)
            add("maxplayersperteam ", itemText(s.cbPlayersPerTeam, kPerTeamItems, 1));
    } else if (after == "dmflags2 ") {
        if (s.cbMinplayers > 0) {
            add("minplayers ", QString::number(s.cbMinplayers + 1));
            add("removebotswhenhumans ", QString::number(s.cbRmBots));
        }
        add("log_disposition ", QString::number(s.cbDisposal));
    } else if (after.empty()) {
        for (const QString& entry : s.lbCvars)
            add("add_cvaroverride ", entry);
        if (s.cbMaplist) {
            for (const QString& map : s.lbMaps)
                add("addmap ", map);
            lines.append(QStringLiteral("maplist"));
        }
    }
}

} // namespace

QStringList settingsConfigLines(const ServerSettings& s) {
    QStringList lines;
    lines.reserve(80 + s.lbCvars.size() + s.lbMaps.size());
    for (const settingfields::Field& field : settingfields::all()) {
        if (!field.command)
            continue;
        lines.append(QLatin1String(field.command) + simpleValue(field, s));
        addSpecialLines(field.command, s, lines);
    }
    addSpecialLines({}, s, lines);
    return lines;
}

void WriteSettingsConfig(const QString& fileName, const ServerSettings& settings) {
    // Holds the join and remote console passwords and the ban URL's FTP password.
    textfile::writeLines(fileName, settingsConfigLines(settings), textfile::LineEnd::CrLf,
                         textfile::NewFile::OwnerOnly);
}

void ReadSettingsConfig(const QString& fileName, ServerSettings& settings) {
    const QStringList lines = textfile::readLines(fileName);
    Reader reader{settings};
    for (const QString& text : lines) {
        if (const Row* row = rowFor(text))
            row->apply(reader, Line{text, row->prefix.size()});
        settings.cbGtype = gameType(reader);
    }
}

} // namespace serverfiles
