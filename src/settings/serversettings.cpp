#include "settings/serversettings.h"

#include "settings/settingfields.h"

#include <QLocale>

const QString ServerSettings::kHostname =
    settingfields::startText(settingfields::named("edtHostname"));
const QString ServerSettings::kCustomItem = QStringLiteral("Custom...");

namespace {
QChar g_separator;
} // namespace

ServerSettings::ServerSettings() {
    for (const settingfields::Field& field : settingfields::all())
        settingfields::setStart(*this, field);
}

// The message names no server version, so that one default serves 1.08 and 1.10.
QStringList ServerSettings::defaultMotd() {
    return {QStringLiteral("Welcome to the ZDaemon server"), QString(),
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

void ServerSettings::reset(ResetSteps& steps, WadListing& listing) {
    ServerSettings fresh;
    fresh.mMOTD = defaultMotd();

    // The scans build their suggestions with the PWAD list already empty.
    lbPwads = fresh.lbPwads;
    cbPWADSText = fresh.cbPWADSText;
    steps.scanIWADs(listing);
    steps.scanPWADs(listing);
    fresh.cbIWADItems = cbIWADItems;
    fresh.cbIWAD = cbIWAD;
    // Which server the folder holds is no setting of the server.
    fresh.cbServerVersion = cbServerVersion;

    // The ban list editor is cleared after the access list and before the bans URL.
    edtACL = fresh.edtACL;
    steps.clearBanlist();

    // A slider's display follows only a move of the slider, as when set through it.
    if (sbAircontrol != fresh.sbAircontrol)
        stAircontrol = aircontrolText(fresh.sbAircontrol, decimalSeparator());
    fresh.stAircontrol = stAircontrol;
    if (sbTeamDamage != fresh.sbTeamDamage)
        stTeamDamage = QString::number(fresh.sbTeamDamage);
    fresh.stTeamDamage = stTeamDamage;

    *this = std::move(fresh);
}
