#pragma once

#include "settings/numberfield.h"

#include <QChar>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <array>

class WadListing;

// Hooks into the subsystems that Reset borrows steps from and that keep their state
// outside ServerSettings. The default does nothing, for callers without them.
class ResetSteps {
  public:
    virtual ~ResetSteps() = default;
    // Both scans of one action read each directory once, through `listing`.
    virtual void scanIWADs(WadListing&) {}
    virtual void scanPWADs(WadListing&) {}
    virtual void clearBanlist() {}
};

// One complete server configuration. Each field is named after the control that shows
// it; a window shows these values and writes every user edit straight back, so the two
// never disagree. Fields whose setting from code must run a handler (switches, sliders)
// are set through the setters below.
struct ServerSettings {
    static constexpr int kRconSlots = 9;
    static const QString kHostname;
    static const QString kCustomItem; // "Custom..."
    static QStringList defaultMotd(); // the five lines Reset writes

    // General / Server Options
    int cbGtype = 1;
    QString edtHostname = kHostname;
    QString edtURL = QStringLiteral("http://");
    QString edtEmail;
    int cbAd = 1;
    QString edtPass;
    QString edtJoinPassword;
    int sePort = 10666;
    int cbSkill = 4;
    QStringList cbIWADItems{kCustomItem}; // titles found, then "Custom..."
    int cbIWAD = -1;                      // index into cbIWADItems, -1 for none
    QString customIwad = QStringLiteral("doom2.wad");
    QString cbPWADSText;
    QStringList lbPwads;
    QString pwadDialogFile; // the file name the PWAD dialog remembers
    QString edtRcon;
    bool cbMaplist = false;
    bool btnMaplistEnabled = false;

    // General / ZServ Options
    bool rbWin32 = true; // rbConsole is its opposite
    QString leOutput = QStringLiteral("zserv.cfg");
    QString leResponse = QStringLiteral("default.rsp");
    QString leConfig = QStringLiteral("default.cfg");
    QString leAddParam;

    // General / Server Limits
    int cbMaxclients = 12;
    int cbMaxplayers = 8;
    int cbIPLimit = 4;
    int seFraglimit = 40;
    int seKillLimit = 0;
    int seTeamKillLimit = 0;
    int seTimelimit = 15;
    int seMaxLives = 1;
    int seWarmupTime = 5;
    int seSpam = 4;
    int seSpamW = 8;
    int seDeathLimit = 180;

    // General / Gameplay Options
    QString edtGravity = QStringLiteral("800.00");
    int sbAircontrol = 1;
    QString stAircontrol = QStringLiteral("0,00390625");
    QString edtDMFlags = QStringLiteral("283652");
    QString edtDMFlags2 = QStringLiteral("1048576");
    QString edtDMFlags3 = QStringLiteral("0");
    int sbTeamDamage = 0;
    QString stTeamDamage = QStringLiteral("0");

    // General / Teamplay
    int seScorelimit = 0;
    int cbMaxteams = 0;
    int cbBalance = 0;
    int cbPlayersPerTeam = 1;
    bool cbPlayersPerTeamEnabled = false;
    bool cbOverTime = false;

    // Advanced / Bots
    int cbPermBots = 0;
    int cbMinplayers = 0;
    int cbRmBots = 1;

    // Advanced / Logs
    bool cbGenLog = true;
    bool cbConnLog = true;
    bool cbWeapLog = true;
    bool cbFragLog = false;
    bool cbDbgLog = false;
    int cbDisposal = 1;

    // Advanced / Server Access
    QString edtACL;
    QString leBansURL = QStringLiteral("http://");

    // Advanced / Additional Server Flags
    bool cbUnlag = true;
    bool cbUnlagReport = false;
    bool cbResend = true;
    bool cbNoDisturb = false;
    bool cbRestart = false;
    bool cbPain = false;
    bool cbAutoRestart = false;
    bool cbAutoRestartEnabled = true;
    bool cbUPNP = false;
    bool cbBackground = false;

    // Advanced / CVAR Overrides
    QString leCvarMap;
    QString leCvarCvar;
    QString leCvarValue;
    QStringList lbCvars;

    // Advanced / Server Runtime
    QString leLocalIP;
    bool cbBatch = true;
    QString edtBatch = QStringLiteral("myserver.bat");
    QString leCustomExe;
    bool cbDelay = false;
    QTime dtpDelay{0, 0, 0};
    bool cbCloseProgram = false;
    // The server version the files are written for: 0 "Automatic" (read from the server
    // program), 1 "1.10", 2 "1.08". A choice about the folder's server, kept by Reset.
    int cbServerVersion = 0;

    // Advanced / Vote Setup
    bool cbMapReset = false;
    bool cbChangeMap = false;
    int seMapPercent = 51;
    int semapskip = 0;
    bool cbkick = false;
    int sekickpercent = 75;
    int sevotelimit = 3;
    int sevoteduration = 45;

    // Advanced / Alternate WADS
    QStringList cbMainWadsItems;
    int cbMainWads = -1;
    QStringList mAltWads; // the memo's lines
    QStringList lbAltWads;

    // Lists of the editor windows
    QStringList mMOTD = defaultMotd() << QStringLiteral(" ") << QString();
    QStringList lbMaps;
    std::array<QString, kRconSlots> rconPasswords; // edtRcon1 .. edtRcon9
    std::array<QString, kRconSlots> rconCommands;  // edtCmds1 .. edtCmds9

    // The server's settings that have no field of their own, by name, each as a config line
    // says it (unquoted): set in the Server Variables window or read from a config. A
    // setting missing here holds the server's default.
    QMap<QString, QString> variables;

    // The settings config file as it was loaded, line for line: a save keeps the lines it
    // does not model, comments and blank lines included, where they stood.
    QStringList loadedConfigLines;
    // How that file ended its lines, so that a save keeps its form.
    bool loadedConfigLf = false;
    bool loadedConfigFinalEnd = true;
    // What each setting of that file said once it was read, as a save would write it: a
    // save of a file Tervane did not write changes only the settings that differ from it.
    QHash<QString, QString> loadedConfigValues;
    // Whether that file was laid out as Tervane writes it, every line in its place.
    bool loadedConfigOwnLayout = false;
    // Values a config or the Server Variables window gave that a field cannot show (outside
    // its range, a decimal a slider cannot hold), by setting name: `value` is saved in place
    // of the field's own as long as the field still shows `shown`.
    struct KeptValue {
        QString value;
        QString shown;
        bool operator==(const KeptValue&) const = default;
    };
    QMap<QString, KeptValue> keptValues;

    bool rbConsole() const { return !rbWin32; }

    bool operator==(const ServerSettings&) const = default;

    // Switches: set from code runs the click handler when the state changes.
    void setCbBatch(bool on);
    void setCbMaplist(bool on);
    // Sliders: clamp, and run the change handler when the position changes.
    void setSbAircontrol(int position);
    void setSbTeamDamage(int position);
    // The user's selection in cbBalance (choices set from code run no handler).
    void cbBalanceChange();

    // Reset to defaults, in the system's order of steps, its scans reading directories
    // through `listing` (a Load shares it further).
    void reset(ResetSteps& steps, WadListing& listing);

    // The decimal separator the AirControl display uses; the system's by default.
    static void setDecimalSeparator(QChar separator);
    static QChar decimalSeparator();
    static QString aircontrolText(int position, QChar separator);
};
