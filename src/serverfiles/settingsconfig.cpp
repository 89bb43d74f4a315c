#include "serverfiles/settingsconfig.h"

#include "platform/convert.h"
#include "platform/textfile.h"
#include "serverfiles/pwadlists.h"
#include "settings/numberfield.h"
#include "settings/serversettings.h"
#include "wads/pwadlist.h"

#include <QHash>

#include <functional>
#include <vector>

namespace serverfiles {
namespace {

const QString kBreak = QStringLiteral("<br>");

// Item counts of the choices the file holds by index.
constexpr int kClientItems = 17;
constexpr int kAdItems = 4;
constexpr int kSkillItems = 5;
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

// Out of the list's range leaves the choice with no item selected.
int item(int index, int items) {
    return index >= 0 && index < items ? index : -1;
}

// The decimal times the scale must be a whole number once rounded to 15 significant digits.
int scaledPosition(const QString& decimal, int scale) {
    const double product = convert::strToFloatPoint(decimal) * scale;
    return convert::strToInt(QString::number(product, 'g', 15));
}

Apply choice(int ServerSettings::*field, int items) {
    return [field, items](Reader& r, const Line& l) { r.s.*field = item(l.number(), items); };
}
Apply spin(int ServerSettings::*field, NumberSpec range) {
    return [field, range](Reader& r, const Line& l) { r.s.*field = range.clamp(l.number()); };
}
Apply quotedText(QString ServerSettings::*field) {
    return [field](Reader& r, const Line& l) { r.s.*field = l.quotedValue(); };
}
Apply plainText(QString ServerSettings::*field) {
    return [field](Reader& r, const Line& l) { r.s.*field = l.rest(); };
}
Apply lastSwitch(bool ServerSettings::*field) {
    return [field](Reader& r, const Line& l) { r.s.*field = l.lastSwitch(); };
}

std::vector<Row> buildRows() {
    using S = ServerSettings;
    std::vector<Row> rows = {
        {"maxclients ", choice(&S::cbMaxclients, kClientItems)},
        {"maxplayers ", choice(&S::cbMaxplayers, kClientItems)},
        {"sv_maxclientsperip ", choice(&S::cbIPLimit, kClientItems)},
        {"spam_limit ", spin(&S::seSpam, numbers::seSpam)},
        {"spam_window ", spin(&S::seSpamW, numbers::seSpamW)},
        {"sv_deathlimit ", spin(&S::seDeathLimit, numbers::seDeathLimit)},
        {"fraglimit ", spin(&S::seFraglimit, numbers::seFraglimit)},
        {"killlimit ", spin(&S::seKillLimit, numbers::seKillLimit)},
        {"timelimit ", spin(&S::seTimelimit, numbers::seTimelimit)},
        {"hostname ", quotedText(&S::edtHostname)},
        {"website ", quotedText(&S::edtURL)},
        {"email ", quotedText(&S::edtEmail)},
        {"master_advertise ", choice(&S::cbAd, kAdItems)},
        {"password ", quotedText(&S::edtPass)},
        {"rcon_password ", quotedText(&S::edtRcon)},
    };
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        rows.push_back(
            {QStringLiteral("rcon_pwd_%1 ").arg(slot + 1),
             [slot](Reader& r, const Line& l) { r.s.rconPasswords[slot] = l.quotedValue(); }});
    }
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        rows.push_back(
            {QStringLiteral("rcon_cmds_%1 ").arg(slot + 1),
             [slot](Reader& r, const Line& l) { r.s.rconCommands[slot] = l.quotedValue(); }});
    }
    const std::vector<Row> more = {
        {"acl ", quotedText(&S::edtACL)},
        {"motd ", [](Reader& r, const Line& l) { r.s.mMOTD = motdLines(l.quoted()); }},
        {"deathmatch ", [](Reader& r, const Line& l) { r.deathmatch |= l.lastDigit() == 1; }},
        {"teamplay ", [](Reader& r, const Line& l) { r.teamplay |= l.lastDigit() == 1; }},
        {"ctf ", [](Reader& r, const Line& l) { r.ctf |= l.lastDigit() == 1; }},
        {"skill ", choice(&S::cbSkill, kSkillItems)},
        {"sv_gravity ", plainText(&S::edtGravity)},
        {"sv_aircontrol ",
         [](Reader& r, const Line& l) { r.s.setSbAircontrol(scaledPosition(l.rest(), 256)); }},
        {"teamdamage ",
         [](Reader& r, const Line& l) {
             r.s.setSbTeamDamage(scaledPosition(l.text.mid(l.valueAt, 9), 100));
         }},
        {"teamscorelimit ", spin(&S::seScorelimit, numbers::seScorelimit)},
        {"maxteams ",
         [](Reader& r, const Line& l) { r.s.cbMaxteams = item(l.lastDigit() - 2, kTeamItems); }},
        {"maxplayersperteam ",
         [](Reader& r, const Line& l) {
             const int n = l.number();
             if (n == -1 || n == 0) {
                 r.s.cbBalance = n + 1;
                 return;
             }
             r.s.cbBalance = 2;
             r.s.cbPlayersPerTeamEnabled = true;
             r.s.cbPlayersPerTeam = item(n - 1, kPerTeamItems);
         }},
        {"overtime ", lastSwitch(&S::cbOverTime)},
        {"log_disposition ",
         [](Reader& r, const Line& l) { r.s.cbDisposal = item(l.lastDigit(), kDisposalItems); }},
        {"dmflags ", plainText(&S::edtDMFlags)},
        {"dmflags2 ", plainText(&S::edtDMFlags2)},
        {"sv_unlag ", lastSwitch(&S::cbUnlag)},
        {"sv_unlag_report ", lastSwitch(&S::cbUnlagReport)},
        {"sv_resend ", lastSwitch(&S::cbResend)},
        {"specs_dont_disturb_players ", lastSwitch(&S::cbNoDisturb)},
        {"restartemptymap ", lastSwitch(&S::cbRestart)},
        {"limitpainelemental ", lastSwitch(&S::cbPain)},
        {"sv_vote_reset ", lastSwitch(&S::cbMapReset)},
        {"sv_vote_map ", lastSwitch(&S::cbChangeMap)},
        {"sv_vote_kick ", lastSwitch(&S::cbkick)},
        {"sv_vote_map_percent ", spin(&S::seMapPercent, numbers::seMapPercent)},
        {"sv_vote_map_skip ", spin(&S::semapskip, numbers::semapskip)},
        {"sv_vote_kick_percent ", spin(&S::sekickpercent, numbers::sekickpercent)},
        {"sv_vote_limit ", spin(&S::sevotelimit, numbers::sevotelimit)},
        {"sv_vote_timeout ", spin(&S::sevoteduration, numbers::sevoteduration)},
        {"optional_wads ",
         [](Reader& r, const Line& l) {
             markOptional(r.s.lbPwads, SplitSpaceList(textfile::decodePath(l.quotedValue())));
         }},
        {"setaltwads ",
         [](Reader& r, const Line& l) {
             r.s.lbAltWads += SplitSpaceList(textfile::decodePath(l.quotedValue()));
         }},
        {"banlist_url ", quotedText(&S::leBansURL)},
        {"minplayers ",
         [](Reader& r, const Line& l) {
             const int n = l.number();
             r.s.cbMinplayers = n < 2 ? 0 : item(n - 1, kMinplayerItems);
         }},
        {"removebotswhenhumans ", choice(&S::cbRmBots, kRmBotsItems)},
        {"add_cvaroverride ", [](Reader& r, const Line& l) { r.s.lbCvars.append(l.rest()); }},
        {"addmap ",
         [](Reader& r, const Line& l) {
             r.s.setCbMaplist(true);
             r.s.lbMaps.append(l.rest());
         }},
    };
    rows.insert(rows.end(), more.begin(), more.end());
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

} // namespace

QStringList settingsConfigLines(const ServerSettings& s) {
    QStringList lines;
    lines.reserve(80 + s.lbCvars.size() + s.lbMaps.size());
    const auto add = [&lines](const char* command, const QString& value) {
        lines.append(QLatin1String(command) + value);
    };
    const auto number = [](int value) { return QString::number(value); };

    add("maxclients ", number(s.cbMaxclients));
    add("maxplayers ", number(s.cbMaxplayers));
    add("sv_maxclientsperip ", number(s.cbIPLimit));
    add("spam_limit ", number(s.seSpam));
    add("spam_window ", number(s.seSpamW));
    add("sv_deathlimit ", number(s.seDeathLimit));
    add("fraglimit ", number(s.seFraglimit));
    add("killlimit ", number(s.seKillLimit));
    add("timelimit ", number(s.seTimelimit));
    add("hostname ", quoted(s.edtHostname));
    add("website ", quoted(s.edtURL));
    add("email ", quoted(s.edtEmail));
    add("master_advertise ", number(s.cbAd));
    add("password ", quoted(s.edtPass));
    add("rcon_password ", quoted(s.edtRcon));
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        if (s.rconPasswords[slot].isEmpty() || s.rconCommands[slot].isEmpty())
            continue;
        lines.append(QStringLiteral("rcon_pwd_%1 ").arg(slot + 1) + quoted(s.rconPasswords[slot]));
        lines.append(QStringLiteral("rcon_cmds_%1 ").arg(slot + 1) + quoted(s.rconCommands[slot]));
    }
    add("acl ", quoted(s.edtACL));
    const QString optional = SplitPwadList(s.lbPwads).optional;
    if (!optional.isEmpty())
        add("optional_wads ", quoted(textfile::encodePath(optional)));
    if (!s.lbAltWads.isEmpty())
        add("setaltwads ", quoted(textfile::encodePath(s.lbAltWads.join(QLatin1Char(' ')))));
    add("motd ", quoted(motdValue(s.mMOTD)));
    lines.append(s.cbGtype == 0 ? QStringLiteral("deathmatch 0") : QStringLiteral("deathmatch 1"));
    if (s.cbGtype == 2)
        lines.append(QStringLiteral("teamplay 1"));
    if (s.cbGtype == 3)
        lines.append(QStringLiteral("ctf 1"));
    add("skill ", number(s.cbSkill));
    add("sv_gravity ", s.edtGravity);
    add("sv_aircontrol ", QString(s.stAircontrol).replace(QLatin1Char(','), QLatin1Char('.')));
    add("teamdamage ", QString::number(s.sbTeamDamage / 100.0, 'g', 15));
    add("teamscorelimit ", number(s.seScorelimit));
    add("maxteams ", itemText(s.cbMaxteams, kTeamItems, 2));
    if (s.cbBalance == 0)
        lines.append(QStringLiteral("maxplayersperteam -1"));
    else if (s.cbBalance == 1)
        lines.append(QStringLiteral("maxplayersperteam 0"));
    else if (s.cbBalance == 2)
        add("maxplayersperteam ", itemText(s.cbPlayersPerTeam, kPerTeamItems, 1));
    add("overtime ", switchText(s.cbOverTime));
    add("dmflags ", s.edtDMFlags);
    add("dmflags2 ", s.edtDMFlags2);
    if (s.cbMinplayers > 0) {
        add("minplayers ", number(s.cbMinplayers + 1));
        add("removebotswhenhumans ", number(s.cbRmBots));
    }
    add("log_disposition ", number(s.cbDisposal));
    add("sv_unlag ", switchText(s.cbUnlag));
    add("sv_unlag_report ", switchText(s.cbUnlagReport));
    add("sv_resend ", switchText(s.cbResend));
    add("specs_dont_disturb_players ", switchText(s.cbNoDisturb));
    add("restartemptymap ", switchText(s.cbRestart));
    add("limitpainelemental ", switchText(s.cbPain));
    add("banlist_url ", quoted(s.leBansURL));
    add("sv_vote_reset ", switchText(s.cbMapReset));
    add("sv_vote_map ", switchText(s.cbChangeMap));
    add("sv_vote_kick ", switchText(s.cbkick));
    add("sv_vote_map_percent ", number(s.seMapPercent));
    add("sv_vote_map_skip ", number(s.semapskip));
    add("sv_vote_kick_percent ", number(s.sekickpercent));
    add("sv_vote_limit ", number(s.sevotelimit));
    add("sv_vote_timeout ", number(s.sevoteduration));
    for (const QString& entry : s.lbCvars)
        add("add_cvaroverride ", entry);
    if (s.cbMaplist) {
        for (const QString& map : s.lbMaps)
            add("addmap ", map);
        lines.append(QStringLiteral("maplist"));
    }
    return lines;
}

void WriteSettingsConfig(const QString& fileName, const ServerSettings& settings) {
    textfile::writeLines(fileName, settingsConfigLines(settings));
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
