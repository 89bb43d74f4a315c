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
// are set through the setters below. A field of the field table (settingfields.cpp) takes
// its start value from its row; the others have theirs here.
struct ServerSettings {
    ServerSettings();

    static constexpr int kRconSlots = 9;
    static const QString kHostname;
    static const QString kCustomItem; // "Custom..."
    static QStringList defaultMotd(); // the five lines Reset writes

    // General / Server Options
    int cbGtype;
    QString edtHostname;
    QString edtURL;
    QString edtEmail;
    int cbAd;
    QString edtPass;
    QString edtJoinPassword;
    int sePort;
    int cbSkill;
    QStringList cbIWADItems{kCustomItem}; // titles found, then "Custom..."
    int cbIWAD = -1;                      // index into cbIWADItems, -1 for none
    QString customIwad = QStringLiteral("doom2.wad");
    QString cbPWADSText;
    QStringList lbPwads;
    QString pwadDialogFile; // the file name the PWAD dialog remembers
    QString edtRcon;
    bool cbMaplist = false;
    bool btnMaplistEnabled;

    // General / ZServ Options
    bool rbWin32 = true; // rbConsole is its opposite
    QString leOutput;
    QString leResponse;
    QString leConfig;
    QString leAddParam;

    // General / Server Limits
    int cbMaxclients;
    int cbMaxplayers;
    int cbIPLimit;
    int seFraglimit;
    int seKillLimit;
    int seTeamKillLimit;
    int seTimelimit;
    int seMaxLives;
    int seWarmupTime;
    int seSpam;
    int seSpamW;
    int seDeathLimit;

    // General / Gameplay Options
    QString edtGravity;
    int sbAircontrol = 1;
    QString stAircontrol = QStringLiteral("0,00390625");
    QString edtDMFlags;
    QString edtDMFlags2;
    QString edtDMFlags3;
    int sbTeamDamage = 0;
    QString stTeamDamage = QStringLiteral("0");

    // General / Teamplay
    int seScorelimit;
    int cbMaxteams;
    int cbBalance;
    int cbPlayersPerTeam;
    bool cbPlayersPerTeamEnabled;
    bool cbOverTime;

    // Advanced / Bots
    int cbPermBots;
    int cbMinplayers;
    int cbRmBots;

    // Advanced / Logs
    bool cbGenLog;
    bool cbConnLog;
    bool cbWeapLog;
    bool cbFragLog;
    bool cbDbgLog;
    int cbDisposal;

    // Advanced / Server Access
    QString edtACL;
    QString leBansURL;

    // Advanced / Additional Server Flags
    bool cbUnlag;
    bool cbUnlagReport;
    bool cbResend;
    bool cbNoDisturb;
    bool cbRestart;
    bool cbPain;
    bool cbAutoRestart;
    bool cbAutoRestartEnabled;
    bool cbUPNP;
    bool cbBackground;

    // Advanced / CVAR Overrides
    QString leCvarMap;
    QString leCvarCvar;
    QString leCvarValue;
    QStringList lbCvars;

    // Advanced / Server Runtime
    QString leLocalIP;
    bool cbBatch = true;
    QString edtBatch;
    QString leCustomExe;
    bool cbDelay;
    QTime dtpDelay{0, 0, 0};
    bool cbCloseProgram;
    // The server version the files are written for: 0 "Automatic" (read from the server
    // program), 1 "1.10", 2 "1.08". A choice about the folder's server, kept by Reset.
    int cbServerVersion;

    // Advanced / Vote Setup
    bool cbMapReset;
    bool cbChangeMap;
    int seMapPercent;
    int semapskip;
    bool cbkick;
    int sekickpercent;
    int sevotelimit;
    int sevoteduration;

    // Advanced / Alternate WADS
    QStringList cbMainWadsItems;
    int cbMainWads;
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
    // Whether every line of that file stood where a save puts it: such a file is written
    // anew, as nothing in it would be lost.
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
