/*
 * Turns a ServerSettings into text lines for the tests, one "name=value" line per field. dump()
 * walks a hand-written field list, and the type of each field picks the show() overload that
 * formats it. The list has to be extended when a field is added, otherwise the new field stays out
 * of the comparisons made through the dump.
 */
#include "settingsdump.h"

namespace {

QString show(const QString& value) {
    return value;
}
QString show(int value) {
    return QString::number(value);
}
// Needed beside the int overload: without it a bool would be promoted and print as 1 or 0.
QString show(bool value) {
    return value ? QStringLiteral("on") : QStringLiteral("off");
}
// The bars are not escaped, so an empty list and a list holding one empty text both print as
// nothing.
QString show(const QStringList& value) {
    return value.join(QLatin1Char('|'));
}
// Midnight prints as 00:00:00, while an invalid time gives an empty text.
QString show(const QTime& value) {
    return value.toString(QStringLiteral("HH:mm:ss"));
}
// Empty slots still count: nine empty texts print as eight bars, so the position of a filled slot
// can be read off.
template <std::size_t N> QString show(const std::array<QString, N>& value) {
    return QStringList(value.begin(), value.end()).join(QLatin1Char('|'));
}

} // namespace

QStringList dump(const ServerSettings& s) {
    QStringList lines;
// The # makes the field's own name the label, so label and value cannot drift apart: FIELD(cbAd)
// gives "cbAd=" followed by show(s.cbAd). It relies on the parameter being called s.
#define FIELD(name) lines << QStringLiteral(#name "=") + show(s.name)
    FIELD(cbGtype);
    FIELD(edtHostname);
    FIELD(edtURL);
    FIELD(edtEmail);
    FIELD(cbAd);
    FIELD(edtPass);
    FIELD(sePort);
    FIELD(cbSkill);
    FIELD(cbIWADItems);
    FIELD(cbIWAD);
    FIELD(customIwad);
    FIELD(cbPWADSText);
    FIELD(lbPwads);
    FIELD(pwadDialogFile);
    FIELD(edtRcon);
    FIELD(cbMaplist);
    FIELD(btnMaplistEnabled);
    FIELD(rbWin32);
    FIELD(leOutput);
    FIELD(leResponse);
    FIELD(leConfig);
    FIELD(leAddParam);
    FIELD(cbMaxclients);
    FIELD(cbMaxplayers);
    FIELD(cbIPLimit);
    FIELD(seFraglimit);
    FIELD(seKillLimit);
    FIELD(seTimelimit);
    FIELD(seSpam);
    FIELD(seSpamW);
    FIELD(seDeathLimit);
    FIELD(edtGravity);
    FIELD(sbAircontrol);
    FIELD(stAircontrol);
    FIELD(edtDMFlags);
    FIELD(edtDMFlags2);
    FIELD(sbTeamDamage);
    FIELD(stTeamDamage);
    FIELD(seScorelimit);
    FIELD(cbMaxteams);
    FIELD(cbBalance);
    FIELD(cbPlayersPerTeam);
    FIELD(cbPlayersPerTeamEnabled);
    FIELD(cbOverTime);
    FIELD(cbPermBots);
    FIELD(cbMinplayers);
    FIELD(cbRmBots);
    FIELD(cbGenLog);
    FIELD(cbConnLog);
    FIELD(cbWeapLog);
    FIELD(cbFragLog);
    FIELD(cbDbgLog);
    FIELD(cbDisposal);
    FIELD(edtACL);
    FIELD(leBansURL);
    FIELD(cbUnlag);
    FIELD(cbUnlagReport);
    FIELD(cbResend);
    FIELD(cbNoDisturb);
    FIELD(cbRestart);
    FIELD(cbPain);
    FIELD(cbAutoRestart);
    FIELD(cbAutoRestartEnabled);
    FIELD(cbUPNP);
    FIELD(cbBackground);
    FIELD(leCvarMap);
    FIELD(leCvarCvar);
    FIELD(leCvarValue);
    FIELD(lbCvars);
    FIELD(leLocalIP);
    FIELD(cbBatch);
    FIELD(edtBatch);
    FIELD(leCustomExe);
    FIELD(cbDelay);
    FIELD(dtpDelay);
    FIELD(cbCloseProgram);
    FIELD(cbMapReset);
    FIELD(cbChangeMap);
    FIELD(seMapPercent);
    FIELD(semapskip);
    FIELD(cbkick);
    FIELD(sekickpercent);
    FIELD(sevotelimit);
    FIELD(sevoteduration);
    FIELD(cbMainWadsItems);
    FIELD(cbMainWads);
    FIELD(mAltWads);
    FIELD(lbAltWads);
    FIELD(mMOTD);
    FIELD(lbMaps);
    FIELD(rconPasswords);
    FIELD(rconCommands);
#undef FIELD
    return lines;
}
