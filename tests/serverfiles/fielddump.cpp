/*
 * Renders a settings object as plain text so that tests can compare two states as one string. A
 * generic lambda in fileFields picks the rendering from the static type of each value and appends
 * a line to a shared list, which is joined once at the end. The order of the calls fixes the order
 * of the lines, so both sides of a comparison line up. The settings are only read.
 */
#include "fielddump.h"

#include "settings/serversettings.h"
#include "wads/iwads.h"

namespace {

// Two entries a and b become {a|b}, and an empty list becomes {}.
QString text(const QStringList& list) {
    return QLatin1Char('{') + list.join(QLatin1Char('|')) + QLatin1Char('}');
}

} // namespace

std::string fileFields(const ServerSettings& s) {
    QStringList out;
    // value arrives as a const reference, so decay_t has to strip that first; otherwise the
    // is_same_v tests for bool, int and list would not match.
    const auto add = [&out](const char* name, const auto& value) {
        using T = std::decay_t<decltype(value)>;
        QString shown;
        // Only the branch that fits the type is compiled, so the plain assignment at the end is
        // not built for lists. A field of a further type must be assignable to QString or get its
        // own branch.
        if constexpr (std::is_same_v<T, bool>)
            shown = value ? QStringLiteral("on") : QStringLiteral("off");
        else if constexpr (std::is_same_v<T, int>)
            shown = QString::number(value);
        else if constexpr (std::is_same_v<T, QStringList>)
            shown = text(value);
        else
            shown = value;
        out.append(QLatin1String(name) + QLatin1Char('=') + shown);
    };
    add("cbGtype", s.cbGtype);
    add("edtHostname", s.edtHostname);
    add("edtURL", s.edtURL);
    add("edtEmail", s.edtEmail);
    add("cbAd", s.cbAd);
    add("edtPass", s.edtPass);
    add("sePort", s.sePort);
    add("cbSkill", s.cbSkill);
    // The index itself is left out, so two settings with different item lists still compare equal
    // when their choices resolve to the same file.
    add("iwad", iwads::selectedFile(s));
    add("lbPwads", s.lbPwads);
    add("edtRcon", s.edtRcon);
    add("cbMaplist", s.cbMaplist);
    add("btnMaplistEnabled", s.btnMaplistEnabled);
    add("leOutput", s.leOutput);
    add("leAddParam", s.leAddParam);
    add("cbMaxclients", s.cbMaxclients);
    add("cbMaxplayers", s.cbMaxplayers);
    add("cbIPLimit", s.cbIPLimit);
    add("seFraglimit", s.seFraglimit);
    add("seKillLimit", s.seKillLimit);
    add("seTimelimit", s.seTimelimit);
    add("seSpam", s.seSpam);
    add("seSpamW", s.seSpamW);
    add("seDeathLimit", s.seDeathLimit);
    add("edtGravity", s.edtGravity);
    add("sbAircontrol", s.sbAircontrol);
    // The file holds the display with a point; its design text differs by the separator.
    add("stAircontrol", QString(s.stAircontrol).replace(QLatin1Char(','), QLatin1Char('.')));
    add("edtDMFlags", s.edtDMFlags);
    add("edtDMFlags2", s.edtDMFlags2);
    add("sbTeamDamage", s.sbTeamDamage);
    add("stTeamDamage", s.stTeamDamage);
    add("seScorelimit", s.seScorelimit);
    add("cbMaxteams", s.cbMaxteams);
    add("cbBalance", s.cbBalance);
    add("cbPlayersPerTeam", s.cbPlayersPerTeam);
    add("cbPlayersPerTeamEnabled", s.cbPlayersPerTeamEnabled);
    add("cbOverTime", s.cbOverTime);
    add("cbPermBots", s.cbPermBots);
    add("cbMinplayers", s.cbMinplayers);
    add("cbRmBots", s.cbRmBots);
    add("cbGenLog", s.cbGenLog);
    add("cbConnLog", s.cbConnLog);
    add("cbWeapLog", s.cbWeapLog);
    add("cbFragLog", s.cbFragLog);
    add("cbDbgLog", s.cbDbgLog);
    add("cbDisposal", s.cbDisposal);
    add("edtACL", s.edtACL);
    add("leBansURL", s.leBansURL);
    add("cbUnlag", s.cbUnlag);
    add("cbUnlagReport", s.cbUnlagReport);
    add("cbResend", s.cbResend);
    add("cbNoDisturb", s.cbNoDisturb);
    add("cbRestart", s.cbRestart);
    add("cbPain", s.cbPain);
    add("cbAutoRestart", s.cbAutoRestart);
    add("cbUPNP", s.cbUPNP);
    add("lbCvars", s.lbCvars);
    add("leLocalIP", s.leLocalIP);
    add("cbMapReset", s.cbMapReset);
    add("cbChangeMap", s.cbChangeMap);
    add("seMapPercent", s.seMapPercent);
    add("semapskip", s.semapskip);
    add("cbkick", s.cbkick);
    add("sekickpercent", s.sekickpercent);
    add("sevotelimit", s.sevotelimit);
    add("sevoteduration", s.sevoteduration);
    add("lbAltWads", s.lbAltWads);
    add("mMOTD", s.mMOTD);
    add("lbMaps", s.lbMaps);
    // An unused slot is printed too, as "rcon1=/", so the number of lines does not depend on the
    // content.
    for (int slot = 0; slot < ServerSettings::kRconSlots; ++slot) {
        // Both texts go into one arg call, which fills %2 and %3 in a single pass. With two
        // chained calls, a password containing "%3" would itself be replaced by the command.
        out.append(QStringLiteral("rcon%1=%2/%3")
                       .arg(slot + 1)
                       .arg(s.rconPasswords[slot], s.rconCommands[slot]));
    }
    return out.join(QLatin1Char('\n')).toStdString();
}
