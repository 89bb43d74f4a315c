#include "settings/settingfields.h"

#include <QtGlobal>

#include <array>

namespace settingfields {
namespace {

using S = ServerSettings;

constexpr Field text(const char* name, QString S::*field, const char* command = nullptr,
                     int length = 0) {
    return {name, Kind::Text, field, nullptr, nullptr, command, {0, 0, 0, length}};
}
constexpr Field quoted(const char* name, QString S::*field, const char* command, int length = 0) {
    return {name, Kind::QuotedText, field, nullptr, nullptr, command, {0, 0, 0, length}};
}
constexpr Field number(const char* name, int S::*field, NumberSpec range,
                       const char* command = nullptr) {
    return {name, Kind::Number, nullptr, field, nullptr, command, range};
}
constexpr Field onOff(const char* name, bool S::*field, const char* command = nullptr) {
    return {name, Kind::Switch, nullptr, nullptr, field, command, {}};
}
constexpr Field choice(const char* name, int S::*field, int items, const char* command = nullptr) {
    return {name, Kind::Choice, nullptr, field, nullptr, command, {0, items - 1, 1, 0}};
}

// "Unlimited" and 1 up to the newest server's limit of 100; 1.08 offers up to 16.
constexpr int kClientItems = 101;
constexpr int kIpLimitItems = 17;
constexpr int kNoLimit = 999999999;

const std::array kFields = {
    choice("cbMaxclients", &S::cbMaxclients, kClientItems, "maxclients "),
    choice("cbMaxplayers", &S::cbMaxplayers, kClientItems, "maxplayers "),
    choice("cbIPLimit", &S::cbIPLimit, kIpLimitItems, "sv_maxclientsperip "),
    number("seSpam", &S::seSpam, {0, kNoLimit, 1, 9}, "spam_limit "),
    number("seSpamW", &S::seSpamW, {0, kNoLimit, 1, 9}, "spam_window "),
    number("seDeathLimit", &S::seDeathLimit, {0, kNoLimit, 15, 9}, "sv_deathlimit "),
    number("seFraglimit", &S::seFraglimit, {0, kNoLimit, 5, 9}, "fraglimit "),
    number("seKillLimit", &S::seKillLimit, {0, kNoLimit, 5, 9}, "killlimit "),
    number("seTeamKillLimit", &S::seTeamKillLimit, {0, kNoLimit, 1, 9}, "teamkilllimit "),
    number("seTimelimit", &S::seTimelimit, {0, kNoLimit, 3, 9}, "timelimit "),
    number("seMaxLives", &S::seMaxLives, {1, 9999, 1, 4}, "maxlives "),
    number("seWarmupTime", &S::seWarmupTime, {0, 1000, 1, 4}, "warmup_timelimit "),
    quoted("edtHostname", &S::edtHostname, "hostname ", 255),
    quoted("edtURL", &S::edtURL, "website "),
    quoted("edtEmail", &S::edtEmail, "email ", 255),
    choice("cbAd", &S::cbAd, 4, "master_advertise "),
    quoted("edtPass", &S::edtPass, "password ", 255),
    quoted("edtJoinPassword", &S::edtJoinPassword, "join_password ", 255),
    quoted("edtRcon", &S::edtRcon, "rcon_password ", 255),
    quoted("edtACL", &S::edtACL, "acl "),
    choice("cbSkill", &S::cbSkill, 5, "skill "),
    text("edtGravity", &S::edtGravity, "sv_gravity ", 20),
    number("seScorelimit", &S::seScorelimit, {0, kNoLimit, 5, 9}, "teamscorelimit "),
    onOff("cbOverTime", &S::cbOverTime, "overtime "),
    text("edtDMFlags", &S::edtDMFlags, "dmflags ", 8),
    text("edtDMFlags2", &S::edtDMFlags2, "dmflags2 ", 8),
    text("edtDMFlags3", &S::edtDMFlags3, "dmflags3 ", 10),
    onOff("cbUnlag", &S::cbUnlag, "sv_unlag "),
    onOff("cbUnlagReport", &S::cbUnlagReport, "sv_unlag_report "),
    onOff("cbResend", &S::cbResend, "sv_resend "),
    onOff("cbNoDisturb", &S::cbNoDisturb, "specs_dont_disturb_players "),
    onOff("cbRestart", &S::cbRestart, "restartemptymap "),
    onOff("cbPain", &S::cbPain, "limitpainelemental "),
    quoted("leBansURL", &S::leBansURL, "banlist_url "),
    onOff("cbMapReset", &S::cbMapReset, "sv_vote_reset "),
    onOff("cbChangeMap", &S::cbChangeMap, "sv_vote_map "),
    onOff("cbkick", &S::cbkick, "sv_vote_kick "),
    number("seMapPercent", &S::seMapPercent, {0, 100, 1, 3}, "sv_vote_map_percent "),
    number("semapskip", &S::semapskip, {0, 1023, 1, 4}, "sv_vote_map_skip "),
    number("sekickpercent", &S::sekickpercent, {0, 100, 1, 3}, "sv_vote_kick_percent "),
    number("sevotelimit", &S::sevotelimit, {0, 9999, 1, 4}, "sv_vote_limit "),
    number("sevoteduration", &S::sevoteduration, {0, 900, 5, 3}, "sv_vote_timeout "),

    // Shown and kept, but written by the other files or by lines of their own.
    choice("cbGtype", &S::cbGtype, 8),
    number("sePort", &S::sePort, {0, 99999, 1, 5}),
    text("leOutput", &S::leOutput),
    text("leResponse", &S::leResponse),
    text("leConfig", &S::leConfig),
    text("leAddParam", &S::leAddParam, nullptr, 255),
    choice("cbMaxteams", &S::cbMaxteams, 3),
    choice("cbBalance", &S::cbBalance, 3),
    choice("cbPlayersPerTeam", &S::cbPlayersPerTeam, 8),
    choice("cbPermBots", &S::cbPermBots, 17),
    choice("cbMinplayers", &S::cbMinplayers, 16),
    choice("cbRmBots", &S::cbRmBots, 2),
    onOff("cbGenLog", &S::cbGenLog),
    onOff("cbConnLog", &S::cbConnLog),
    onOff("cbWeapLog", &S::cbWeapLog),
    onOff("cbFragLog", &S::cbFragLog),
    onOff("cbDbgLog", &S::cbDbgLog),
    choice("cbDisposal", &S::cbDisposal, 3),
    onOff("cbAutoRestart", &S::cbAutoRestart),
    onOff("cbUPNP", &S::cbUPNP),
    onOff("cbBackground", &S::cbBackground),
    text("leLocalIP", &S::leLocalIP),
    text("edtBatch", &S::edtBatch),
    text("leCustomExe", &S::leCustomExe),
    onOff("cbDelay", &S::cbDelay),
    onOff("cbCloseProgram", &S::cbCloseProgram),
    choice("cbServerVersion", &S::cbServerVersion, 3),
};

} // namespace

std::span<const Field> all() {
    return kFields;
}

const Field& named(std::string_view name) {
    for (const Field& field : kFields) {
        if (name == field.name)
            return field;
    }
    qFatal("No setting named %.*s", int(name.size()), name.data());
}

} // namespace settingfields
