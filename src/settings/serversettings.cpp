#include "settings/serversettings.h"

#include "wads/wadlisting.h"

#include <QLocale>

const QString ServerSettings::kHostname = QStringLiteral("ZDaemon 1.08.07 Server");
const QString ServerSettings::kCustomItem = QStringLiteral("Custom...");

namespace {
QChar g_separator;
} // namespace

QStringList ServerSettings::defaultMotd() {
    return {QStringLiteral("Welcome to the ZDaemon 1.08.07 server"), QString(),
            QStringLiteral("http://www.zdaemon.org"), QString(), QStringLiteral("Happy fragging!")};
}

void ServerSettings::setDecimalSeparator(QChar separator) {
    g_separator = separator;
}

QChar ServerSettings::decimalSeparator() {
    if (g_separator.isNull())
        return QLocale::system().decimalPoint().front();
    return g_separator;
}

QString ServerSettings::aircontrolText(int position, QChar separator) {
    // Single precision: every k/256 is exact in it, so the text never shows rounding.
    const float value = static_cast<float>(position) / 256.0f;
    QString text = QString::number(static_cast<double>(value), 'f', 15);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    text.replace(QLatin1Char('.'), separator);
    return text;
}

void ServerSettings::setCbBatch(bool on) {
    if (cbBatch == on)
        return;
    cbBatch = on;
    cbAutoRestartEnabled = on;
    if (!on)
        cbAutoRestart = false;
}

void ServerSettings::setCbMaplist(bool on) {
    if (cbMaplist == on)
        return;
    cbMaplist = on;
    btnMaplistEnabled = on;
}

void ServerSettings::setSbAircontrol(int position) {
    position = std::clamp(position, 0, 256);
    if (sbAircontrol == position)
        return;
    sbAircontrol = position;
    stAircontrol = aircontrolText(position, decimalSeparator());
}

void ServerSettings::setSbTeamDamage(int position) {
    position = std::clamp(position, 0, 100);
    if (sbTeamDamage == position)
        return;
    sbTeamDamage = position;
    stTeamDamage = QString::number(position);
}

void ServerSettings::cbBalanceChange() {
    cbPlayersPerTeamEnabled = cbBalance == 2;
}

void ServerSettings::reset(ResetSteps& steps) {
    WadListing listing;
    reset(steps, listing);
}

void ServerSettings::reset(ResetSteps& steps, WadListing& listing) {
    const ServerSettings d;

    cbGtype = d.cbGtype;
    edtHostname = d.edtHostname;
    edtURL = d.edtURL;
    edtEmail.clear();
    cbAd = d.cbAd;
    edtPass.clear();
    sePort = d.sePort;
    cbSkill = d.cbSkill;

    lbPwads.clear();
    cbPWADSText.clear();
    steps.scanIWADs(listing);
    steps.scanPWADs(listing);

    edtRcon.clear();
    rconPasswords = {};
    rconCommands = {};

    mMOTD = defaultMotd();
    lbMaps.clear();

    setCbMaplist(false);
    rbWin32 = true;
    leOutput = d.leOutput;
    leResponse = d.leResponse;
    leConfig = d.leConfig;
    leAddParam.clear();

    cbMaxclients = d.cbMaxclients;
    cbMaxplayers = d.cbMaxplayers;
    cbIPLimit = d.cbIPLimit;
    seFraglimit = d.seFraglimit;
    seKillLimit = d.seKillLimit;
    seTimelimit = d.seTimelimit;
    seSpam = d.seSpam;
    seSpamW = d.seSpamW;
    seDeathLimit = d.seDeathLimit;
    edtGravity = d.edtGravity;
    setSbAircontrol(d.sbAircontrol);
    setSbTeamDamage(d.sbTeamDamage);
    seScorelimit = d.seScorelimit;
    cbMaxteams = d.cbMaxteams;
    cbBalance = d.cbBalance;
    cbPlayersPerTeam = d.cbPlayersPerTeam;
    cbPlayersPerTeamEnabled = false;
    cbOverTime = false;

    cbPermBots = d.cbPermBots;
    cbMinplayers = d.cbMinplayers;
    cbRmBots = d.cbRmBots;
    cbGenLog = cbConnLog = cbWeapLog = true;
    cbFragLog = cbDbgLog = false;
    cbDisposal = d.cbDisposal;

    cbUnlag = true;
    cbUnlagReport = false;
    cbResend = true;
    cbNoDisturb = cbRestart = cbUPNP = cbPain = false;
    edtACL.clear();

    steps.clearBanlist();
    leBansURL = d.leBansURL;

    lbCvars.clear();
    leCvarMap.clear();
    leCvarCvar.clear();
    leCvarValue.clear();

    customIwad = d.customIwad;
    pwadDialogFile.clear();
    edtDMFlags = d.edtDMFlags;
    edtDMFlags2 = d.edtDMFlags2;

    leLocalIP.clear();
    setCbBatch(true);
    edtBatch = d.edtBatch;
    leCustomExe.clear();
    cbAutoRestart = false;
    cbDelay = false;
    dtpDelay = d.dtpDelay;
    cbBackground = false;
    cbCloseProgram = false;

    cbMapReset = cbChangeMap = false;
    seMapPercent = d.seMapPercent;
    semapskip = d.semapskip;
    cbkick = false;
    sekickpercent = d.sekickpercent;
    sevotelimit = d.sevotelimit;
    sevoteduration = d.sevoteduration;

    lbAltWads.clear();
    mAltWads.clear();
    cbMainWadsItems.clear();
    cbMainWads = -1;
}
