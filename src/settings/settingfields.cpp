/*
 * Describes fields of ServerSettings in one table, so that code can walk over them instead of
 * naming each. A row ties a control's name to a pointer to the member, with its kind, range, start
 * value and, for some, its config command. The small builders fill in rows by kind, and setStart
 * and carryTyped reach the member through whichever pointer the row holds. The ServerSettings
 * constructor runs setStart over all rows, so a field in the table gets its start value from
 * there.
 */
#include "settings/settingfields.h"

#include <QtGlobal>

#include <array>
#include <string>

namespace settingfields {
namespace {

using S = ServerSettings;

// Only the length of the range has a use for text. It is not a cap when 0: edtURL passes none, yet
// starts with seven characters. Each command given in the table ends in a space, which a new row
// should keep.
constexpr Field text(const char* name, QString S::*field, const char16_t* start,
                     const char* command = nullptr, int length = 0) {
    return {.name = name,
            .kind = Kind::Text,
            .text = field,
            .command = command,
            .range = {0, 0, 0, length},
            .startText = start};
}
// Differs from a plain text row in its kind alone, so setStart, which looks at the member pointer,
// treats both alike.
constexpr Field quoted(const char* name, QString S::*field, const char16_t* start,
                       const char* command, int length = 0) {
    Field row = text(name, field, start, command, length);
    row.kind = Kind::QuotedText;
    return row;
}
// The start value is not checked against the range, so a new row must keep the two in step.
constexpr Field number(const char* name, int S::*field, int start, NumberSpec range,
                       const char* command = nullptr) {
    return {.name = name,
            .kind = Kind::Number,
            .number = field,
            .command = command,
            .range = range,
            .start = start};
}
// The switch's start shares the member that numbers use, as 0 or 1; setStart turns it back into a
// bool.
constexpr Field onOff(const char* name, bool S::*field, bool start, const char* command = nullptr) {
    return {.name = name, .kind = Kind::Switch, .on = field, .command = command, .start = start};
}
// The field holds the index of the chosen item, so the range follows from the count: 101 items
// give 0 to 100. With 0 items the range is 0 to -1, which holds no index; cbMainWads uses that
// with -1 as its start, for no selection.
constexpr Field choice(const char* name, int S::*field, int start, int items,
                       const char* command = nullptr) {
    Field row = number(name, field, start, {0, items - 1, 1, 0}, command);
    row.kind = Kind::Choice;
    return row;
}
// A list has no start value in its row; setStart empties it.
constexpr Field list(const char* name, QStringList S::*field) {
    return {.name = name, .kind = Kind::List, .list = field};
}
// A field the history does not compare, as no Save writes it.
constexpr Field unsaved(Field field) {
    field.saved = false;
    return field;
}

// "Unlimited", then 1 up to the most clients any version takes: one list serves every
// version, each offering the items up to its own limit.
constexpr int kClientItems = 101;
// The indexes run from 0 to 16.
constexpr int kIpLimitItems = 17;
// The largest number that fits the nine characters these fields take; it is also within a 32-bit
// int.
constexpr int kNoLimit = 999999999;

// The rows are built by constexpr functions from constants, so the table is ready before any
// start-up code runs. ServerSettings::kHostname, a global in another source file, looks up its row
// during start-up and depends on this. A row that needed work at run time would break that order.
// Rows are handed out by all() in the order they stand here.
const std::array kFields = {
    choice("cbMaxclients", &S::cbMaxclients, 12, kClientItems, "maxclients "),
    choice("cbMaxplayers", &S::cbMaxplayers, 8, kClientItems, "maxplayers "),
    choice("cbIPLimit", &S::cbIPLimit, 4, kIpLimitItems, "sv_maxclientsperip "),
    number("seSpam", &S::seSpam, 4, {0, kNoLimit, 1, 9}, "spam_limit "),
    number("seSpamW", &S::seSpamW, 8, {0, kNoLimit, 1, 9}, "spam_window "),
    number("seDeathLimit", &S::seDeathLimit, 180, {0, kNoLimit, 15, 9}, "sv_deathlimit "),
    number("seFraglimit", &S::seFraglimit, 40, {0, kNoLimit, 5, 9}, "fraglimit "),
    number("seKillLimit", &S::seKillLimit, 0, {0, kNoLimit, 5, 9}, "killlimit "),
    number("seTeamKillLimit", &S::seTeamKillLimit, 0, {0, kNoLimit, 1, 9}, "teamkilllimit "),
    number("seTimelimit", &S::seTimelimit, 15, {0, kNoLimit, 3, 9}, "timelimit "),
    number("seMaxLives", &S::seMaxLives, 1, {1, 9999, 1, 4}, "maxlives "),
    number("seWarmupTime", &S::seWarmupTime, 5, {0, 1000, 1, 4}, "warmup_timelimit "),
    quoted("edtHostname", &S::edtHostname, u"ZDaemon Server", "hostname ", 255),
    quoted("edtURL", &S::edtURL, u"http://", "website "),
    quoted("edtEmail", &S::edtEmail, u"", "email ", 255),
    choice("cbAd", &S::cbAd, 1, 4, "master_advertise "),
    quoted("edtPass", &S::edtPass, u"", "password ", 255),
    quoted("edtJoinPassword", &S::edtJoinPassword, u"", "join_password ", 255),
    quoted("edtRcon", &S::edtRcon, u"", "rcon_password ", 255),
    quoted("edtACL", &S::edtACL, u"", "acl "),
    choice("cbSkill", &S::cbSkill, 4, 5, "skill "),
    text("edtGravity", &S::edtGravity, u"800.00", "sv_gravity ", 20),
    number("seScorelimit", &S::seScorelimit, 0, {0, kNoLimit, 5, 9}, "teamscorelimit "),
    onOff("cbOverTime", &S::cbOverTime, false, "overtime "),
    text("edtDMFlags", &S::edtDMFlags, u"283652", "dmflags ", 8),
    text("edtDMFlags2", &S::edtDMFlags2, u"1048576", "dmflags2 ", 8),
    text("edtDMFlags3", &S::edtDMFlags3, u"0", "dmflags3 ", 10),
    onOff("cbUnlag", &S::cbUnlag, true, "sv_unlag "),
    onOff("cbUnlagReport", &S::cbUnlagReport, false, "sv_unlag_report "),
    onOff("cbResend", &S::cbResend, true, "sv_resend "),
    onOff("cbNoDisturb", &S::cbNoDisturb, false, "specs_dont_disturb_players "),
    onOff("cbRestart", &S::cbRestart, false, "restartemptymap "),
    onOff("cbPain", &S::cbPain, false, "limitpainelemental "),
    quoted("leBansURL", &S::leBansURL, u"http://", "banlist_url "),
    onOff("cbMapReset", &S::cbMapReset, false, "sv_vote_reset "),
    onOff("cbChangeMap", &S::cbChangeMap, false, "sv_vote_map "),
    onOff("cbkick", &S::cbkick, false, "sv_vote_kick "),
    number("seMapPercent", &S::seMapPercent, 51, {0, 100, 1, 3}, "sv_vote_map_percent "),
    number("semapskip", &S::semapskip, 0, {0, 1023, 1, 4}, "sv_vote_map_skip "),
    number("sekickpercent", &S::sekickpercent, 75, {0, 100, 1, 3}, "sv_vote_kick_percent "),
    number("sevotelimit", &S::sevotelimit, 3, {0, 9999, 1, 4}, "sv_vote_limit "),
    number("sevoteduration", &S::sevoteduration, 45, {0, 900, 5, 3}, "sv_vote_timeout "),

    // Shown and kept, but written by the other files or by lines of their own.
    choice("cbGtype", &S::cbGtype, 1, 8),
    number("sePort", &S::sePort, 10666, {0, 99999, 1, 5}),
    text("leOutput", &S::leOutput, u"zserv.cfg"),
    text("leResponse", &S::leResponse, u"default.rsp"),
    text("leConfig", &S::leConfig, u"default.cfg"),
    text("leAddParam", &S::leAddParam, u"", nullptr, 255),
    choice("cbMaxteams", &S::cbMaxteams, 0, 3),
    choice("cbBalance", &S::cbBalance, 0, 3),
    choice("cbPlayersPerTeam", &S::cbPlayersPerTeam, 1, 8),
    choice("cbPermBots", &S::cbPermBots, 0, 17),
    choice("cbMinplayers", &S::cbMinplayers, 0, 16),
    choice("cbRmBots", &S::cbRmBots, 1, 2),
    onOff("cbGenLog", &S::cbGenLog, true),
    onOff("cbConnLog", &S::cbConnLog, true),
    onOff("cbWeapLog", &S::cbWeapLog, true),
    onOff("cbFragLog", &S::cbFragLog, false),
    onOff("cbDbgLog", &S::cbDbgLog, false),
    choice("cbDisposal", &S::cbDisposal, 1, 3),
    onOff("cbAutoRestart", &S::cbAutoRestart, false),
    onOff("cbUPNP", &S::cbUPNP, false),
    onOff("cbBackground", &S::cbBackground, false),
    text("leLocalIP", &S::leLocalIP, u""),
    text("edtBatch", &S::edtBatch, u"myserver.bat"),
    text("leCustomExe", &S::leCustomExe, u""),
    onOff("cbDelay", &S::cbDelay, false),
    onOff("cbCloseProgram", &S::cbCloseProgram, false),
    unsaved(choice("cbServerVersion", &S::cbServerVersion, 0, 3)),

    // What the windows keep beside the settings: the state of a control, a scan's offer,
    // a line being typed. No Save writes them.
    unsaved(text("cbPWADSText", &S::cbPWADSText, u"")),
    unsaved(text("pwadDialogFile", &S::pwadDialogFile, u"")),
    unsaved(onOff("btnMaplistEnabled", &S::btnMaplistEnabled, false)),
    unsaved(onOff("cbPlayersPerTeamEnabled", &S::cbPlayersPerTeamEnabled, false)),
    unsaved(onOff("cbAutoRestartEnabled", &S::cbAutoRestartEnabled, true)),
    unsaved(text("leCvarMap", &S::leCvarMap, u"")),
    unsaved(text("leCvarCvar", &S::leCvarCvar, u"")),
    unsaved(text("leCvarValue", &S::leCvarValue, u"")),
    unsaved(list("cbMainWadsItems", &S::cbMainWadsItems)),
    unsaved(choice("cbMainWads", &S::cbMainWads, -1, 0)),
    unsaved(list("mAltWads", &S::mAltWads)),
};

} // namespace

// The view stays valid for the whole run, as the table is a constant global.
std::span<const Field> all() {
    return kFields;
}

// For names fixed in the code, not for text from a user or a file: an unknown name ends the
// program. Names are compared exactly, case included.
const Field& named(std::string_view name) {
    for (const Field& field : kFields) {
        if (name == field.name)
            return field;
    }
    // The length is passed along because a string_view need not end in a NUL. qFatal does not
    // return, so no value is needed after it.
    qFatal("No setting named %.*s", int(name.size()), name.data());
}

// Meant for rows made by text() or quoted(), which are the ones given a start text; the pointer is
// read without a null check.
QString startText(const Field& field) {
    if (*field.startText == u'\0')
        return {};
    // The rows live as long as the program: the text is shared, not copied.
    return QString::fromRawData(reinterpret_cast<const QChar*>(field.startText),
                                qsizetype(std::char_traits<char16_t>::length(field.startText)));
}

// Writes the member directly, so no setter or handler runs. Fields that depend on a switch
// therefore need start values that already match: cbBatch starts on in the header, and the row of
// cbAutoRestartEnabled starts true to agree with it.
void setStart(ServerSettings& settings, const Field& field) {
    // Each row sets exactly one member pointer, and the one that is not null tells the type. The
    // last branch takes a list for granted, so a row without any pointer must not exist.
    if (field.text)
        settings.*field.text = startText(field);
    else if (field.number)
        settings.*field.number = field.start;
    else if (field.on)
        settings.*field.on = field.start != 0;
    else
        (settings.*field.list).clear();
}

// Merges typed edits into settings that may have changed meanwhile. A field counts as edited when
// it differs between `before` and `edited`; the other fields of `onto` keep their own values.
// Lists, and fields without a row in the table, are not carried either. The `saved` mark is not
// looked at, so a half-typed leCvarValue is carried too.
void carryTyped(const ServerSettings& before, const ServerSettings& edited, ServerSettings& onto) {
    // Switches and choices run handlers of their own when set, so they are not carried.
    for (const Field& field : all()) {
        // With 15 before, 20 edited and 30 in `onto`, the result is 20; with 15 in both of the
        // first two, the 30 stays.
        if (field.kind == Kind::Number && edited.*field.number != before.*field.number)
            onto.*field.number = edited.*field.number;
        else if ((field.kind == Kind::Text || field.kind == Kind::QuotedText) &&
                 edited.*field.text != before.*field.text)
            onto.*field.text = edited.*field.text;
    }
}

} // namespace settingfields
