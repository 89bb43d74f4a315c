/*
 * Tests ServerSettings: its start values, its reset and the small handlers behind its switches and
 * sliders. A state is compared as a whole, either with == or through dump(), which turns it into
 * one line per field. The reset tests first move the fields away from their start with scramble(),
 * then run reset() with ResetSteps objects that do nothing, record what they see or write a scan
 * result. The remaining tests separate plain assignment, which runs no handler, from the setters,
 * which run one on a change.
 */
#include "settingsdump.h"

#include "settings/serversettings.h"
#include "wads/wadlisting.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// The separator is process-wide; each test starts from the system's and leaves it so.
class Settings : public ::testing::Test {
  protected:
    void SetUp() override { ServerSettings::setDecimalSeparator(QChar()); }
    void TearDown() override { ServerSettings::setDecimalSeparator(QChar()); }
};

// Every field away from its start value, the switches' enable states included.
void scramble(ServerSettings& s) {
    s.cbGtype = 3;
    s.edtHostname = QStringLiteral("My server");
    s.edtURL = QStringLiteral("http://wads.example/");
    s.edtEmail = QStringLiteral("admin@example.org");
    s.cbAd = 3;
    s.edtPass = QStringLiteral("join");
    s.sePort = 10667;
    s.cbSkill = 2;
    // Two entries, so that index 1 below selects the custom one; at the start the list holds that
    // entry alone and the index is -1.
    s.cbIWADItems = {QStringLiteral("TNT: Evilution"), ServerSettings::kCustomItem};
    s.cbIWAD = 1;
    s.customIwad = QStringLiteral("/wads/freedoom2.wad");
    s.cbPWADSText = QStringLiteral("typed.wad");
    s.lbPwads = {QStringLiteral("a.wad"), QStringLiteral("[b.wad]")};
    s.pwadDialogFile = QStringLiteral("/wads/b.wad");
    s.edtRcon = QStringLiteral("rcon");
    // Goes through the setter so that btnMaplistEnabled moves too; assigning the switch would
    // leave the button as it was.
    s.setCbMaplist(true);
    s.rbWin32 = false;
    s.leOutput = QStringLiteral("out.cfg");
    s.leResponse = QStringLiteral("mine.rsp");
    s.leConfig = QStringLiteral("mine.cfg");
    s.leAddParam = QStringLiteral("+map MAP07");
    s.cbMaxclients = 16;
    s.cbMaxplayers = 2;
    s.cbIPLimit = 0;
    s.seFraglimit = 50;
    s.seKillLimit = 7;
    s.seTimelimit = 20;
    s.seSpam = 9;
    s.seSpamW = 10;
    s.seDeathLimit = 30;
    s.edtGravity = QStringLiteral("400");
    // The setter also rewrites stAircontrol, here to the text for 64/256. With a plain assignment
    // the text would keep its start value and the check that each field moved would fail.
    s.setSbAircontrol(64);
    s.edtDMFlags = QStringLiteral("1");
    s.edtDMFlags2 = QStringLiteral("2");
    s.setSbTeamDamage(50);
    s.seScorelimit = 5;
    s.cbMaxteams = 2;
    s.cbBalance = 2;
    // Assigning cbBalance runs no handler, so it is called by hand; with balance 2 it turns
    // cbPlayersPerTeamEnabled on.
    s.cbBalanceChange();
    s.cbPlayersPerTeam = 7;
    s.cbOverTime = true;
    s.cbPermBots = 4;
    s.cbMinplayers = 3;
    s.cbRmBots = 0;
    s.cbGenLog = s.cbConnLog = s.cbWeapLog = false;
    s.cbFragLog = s.cbDbgLog = true;
    s.cbDisposal = 2;
    s.edtACL = QStringLiteral("acl.txt");
    s.leBansURL = QStringLiteral("ftp://bans.example/bans.txt");
    s.cbUnlag = false;
    s.cbUnlagReport = true;
    s.cbResend = false;
    s.cbNoDisturb = s.cbRestart = s.cbPain = s.cbUPNP = s.cbBackground = true;
    s.leCvarMap = QStringLiteral("MAP01");
    s.leCvarCvar = QStringLiteral("sv_x");
    s.leCvarValue = QStringLiteral("1");
    s.lbCvars = {QStringLiteral("MAP01 sv_x 1")};
    s.leLocalIP = QStringLiteral("10.0.0.2");
    // Has to come before the next line: switching the batch file off clears cbAutoRestart and
    // disables it.
    s.setCbBatch(false);
    s.cbAutoRestart = true; // cannot happen through the switch; Reset must still clear it
    s.edtBatch = QStringLiteral("go.bat");
    s.leCustomExe = QStringLiteral("/opt/zserv");
    s.cbDelay = true;
    s.dtpDelay = QTime(21, 30, 15);
    s.cbCloseProgram = true;
    s.cbMapReset = s.cbChangeMap = s.cbkick = true;
    s.seMapPercent = 60;
    s.semapskip = 2;
    s.sekickpercent = 90;
    s.sevotelimit = 5;
    s.sevoteduration = 30;
    s.cbMainWadsItems = {QStringLiteral("doom2.wad")};
    s.cbMainWads = 0;
    s.mAltWads = {QStringLiteral("alt.wad")};
    s.lbAltWads = {QStringLiteral("doom2.wad=alt.wad")};
    s.mMOTD = {QStringLiteral("Hello")};
    s.lbMaps = {QStringLiteral("MAP01")};
    // The first and the last of the nine slots, so a reset that misses either end of the array
    // shows.
    s.rconPasswords[0] = QStringLiteral("p1");
    s.rconPasswords[8] = QStringLiteral("p9");
    s.rconCommands[4] = QStringLiteral("kick");
}

// Reset with a listing of its own, as the window's Reset button gives it.
void reset(ServerSettings& settings, ResetSteps& steps) {
    // The listing ends with this call. A step that keeps its address may compare it afterwards but
    // must not read through it.
    WadListing listing;
    settings.reset(steps, listing);
}

// What the borrowed steps see of the settings when they run.
struct RecordingSteps : ResetSteps {
    // Holds a reference and not a copy, so each step sees the settings as they stand in the middle
    // of the reset. The settings must outlive this object.
    explicit RecordingSteps(const ServerSettings& settings) : settings(settings) {}
    void scanIWADs(WadListing& listing) override {
        calls << QStringLiteral("scanIWADs");
        iwadListing = &listing;
        // Sampled during the call, because by the time the test looks the reset has finished and
        // both are empty either way.
        pwadsClearedBeforeScan = settings.lbPwads.isEmpty() && settings.cbPWADSText.isEmpty();
        rconAtScan = settings.edtRcon;
    }
    void scanPWADs(WadListing& listing) override {
        calls << QStringLiteral("scanPWADs");
        pwadListing = &listing;
    }
    void clearBanlist() override {
        calls << QStringLiteral("clearBanlist");
        aclAtBanlist = settings.edtACL;
        bansUrlAtBanlist = settings.leBansURL;
    }

    const ServerSettings& settings;
    QStringList calls;
    const WadListing* iwadListing = nullptr;
    const WadListing* pwadListing = nullptr;
    bool pwadsClearedBeforeScan = false;
    QString rconAtScan;
    QString aclAtBanlist;
    QString bansUrlAtBanlist;
};

// The state Reset leads to from `before`: a fresh start but for the message of the day,
// the suggestions the scans own (no scan runs here) and the AirControl text, which
// Reset's move of the slider recomputes with the system separator.
ServerSettings resetState(const ServerSettings& before) {
    // Built from a default object, so a field that reset forgets to restore shows up as a
    // difference without being listed here.
    ServerSettings fresh;
    fresh.mMOTD = ServerSettings::defaultMotd();
    fresh.stAircontrol = ServerSettings::aircontrolText(1, ServerSettings::decimalSeparator());
    // Taken over from the caller, since without a scan reset is expected to leave the IWAD
    // suggestions and their selection alone.
    fresh.cbIWADItems = before.cbIWADItems;
    fresh.cbIWAD = before.cbIWAD;
    return fresh;
}

// A scan that finds one IWAD, as the real one fills the suggestions.
struct FindingSteps : ResetSteps {
    // Takes a non-const reference because the scan writes its result straight into the settings
    // being reset.
    explicit FindingSteps(ServerSettings& settings) : settings(settings) {}
    void scanIWADs(WadListing&) override {
        settings.cbIWADItems = {QStringLiteral("DOOM II: Hell on Earth"),
                                ServerSettings::kCustomItem};
        settings.cbIWAD = 0;
    }
    ServerSettings& settings;
};

} // namespace

// Pins each dumped field of a default-built object. The list must match the order of dump(), so a
// new field needs a line in both places. The AirControl text is expected with a comma whatever the
// system's separator is, because no handler has formatted it yet.
TEST_F(Settings, StartValues) {
    const ServerSettings s;
    const QStringList expected{
        "cbGtype=1",
        "edtHostname=ZDaemon Server",
        "edtURL=http://",
        "edtEmail=",
        "cbAd=1",
        "edtPass=",
        "sePort=10666",
        "cbSkill=4",
        "cbIWADItems=Custom...",
        "cbIWAD=-1",
        "customIwad=doom2.wad",
        "cbPWADSText=",
        "lbPwads=",
        "pwadDialogFile=",
        "edtRcon=",
        "cbMaplist=off",
        "btnMaplistEnabled=off",
        "rbWin32=on",
        "leOutput=zserv.cfg",
        "leResponse=default.rsp",
        "leConfig=default.cfg",
        "leAddParam=",
        "cbMaxclients=12",
        "cbMaxplayers=8",
        "cbIPLimit=4",
        "seFraglimit=40",
        "seKillLimit=0",
        "seTimelimit=15",
        "seSpam=4",
        "seSpamW=8",
        "seDeathLimit=180",
        "edtGravity=800.00",
        "sbAircontrol=1",
        "stAircontrol=0,00390625",
        "edtDMFlags=283652",
        "edtDMFlags2=1048576",
        "sbTeamDamage=0",
        "stTeamDamage=0",
        "seScorelimit=0",
        "cbMaxteams=0",
        "cbBalance=0",
        "cbPlayersPerTeam=1",
        "cbPlayersPerTeamEnabled=off",
        "cbOverTime=off",
        "cbPermBots=0",
        "cbMinplayers=0",
        "cbRmBots=1",
        "cbGenLog=on",
        "cbConnLog=on",
        "cbWeapLog=on",
        "cbFragLog=off",
        "cbDbgLog=off",
        "cbDisposal=1",
        "edtACL=",
        "leBansURL=http://",
        "cbUnlag=on",
        "cbUnlagReport=off",
        "cbResend=on",
        "cbNoDisturb=off",
        "cbRestart=off",
        "cbPain=off",
        "cbAutoRestart=off",
        "cbAutoRestartEnabled=on",
        "cbUPNP=off",
        "cbBackground=off",
        "leCvarMap=",
        "leCvarCvar=",
        "leCvarValue=",
        "lbCvars=",
        "leLocalIP=",
        "cbBatch=on",
        "edtBatch=myserver.bat",
        "leCustomExe=",
        "cbDelay=off",
        "dtpDelay=00:00:00",
        "cbCloseProgram=off",
        "cbMapReset=off",
        "cbChangeMap=off",
        "seMapPercent=51",
        "semapskip=0",
        "cbkick=off",
        "sekickpercent=75",
        "sevotelimit=3",
        "sevoteduration=45",
        "cbMainWadsItems=",
        "cbMainWads=-1",
        "mAltWads=",
        "lbAltWads=",
        "mMOTD=Welcome to the ZDaemon server||http://www.zdaemon.org||Happy fragging!| |",
        "lbMaps=",
        "rconPasswords=||||||||",
        "rconCommands=||||||||",
    };
    EXPECT_EQ(dump(s), expected);
    // A function and not a field, so the dump does not show it; it is false while rbWin32 is on.
    EXPECT_FALSE(s.rbConsole());
    // The start message has seven lines, the last two being a single space and an empty one. The
    // message that reset installs has five, which is why the two states differ there.
    EXPECT_EQ(s.mMOTD.size(), 7);
}

TEST_F(Settings, ResetEqualsAFreshStartButForTheMotdAndTheScans) {
    ServerSettings s;
    scramble(s);
    // Both dumps list the fields in the same order, so index i names the same field in each.
    const QStringList start = dump(ServerSettings());
    const QStringList scrambled = dump(s);
    // The fixture must move every field, or the comparison below proves nothing for it.
    for (qsizetype i = 0; i < start.size(); ++i) {
        // The prefix covers both cbIWADItems and cbIWAD.
        if (start[i].startsWith(QLatin1String("cbIWAD")))
            continue; // rebuilt by the scans, not by Reset itself
        EXPECT_NE(scrambled[i], start[i]);
    }

    // Copied before the reset, as the expected state takes the IWAD suggestions from it.
    const ServerSettings before = s;
    ResetSteps none;
    reset(s, none);
    EXPECT_EQ(s, resetState(before));
    EXPECT_EQ(s.mMOTD, ServerSettings::defaultMotd());
    EXPECT_EQ(s.mMOTD.size(), 5);
}

TEST_F(Settings, ResetKeepsWhatTheScansFound) {
    ServerSettings s;
    scramble(s);
    FindingSteps steps(s);
    reset(s, steps);
    // Here the expected state borrows the suggestions from the reset object itself, so this line
    // proves nothing about them; the two checks below do.
    EXPECT_EQ(s, resetState(s));
    EXPECT_EQ(s.cbIWADItems, (QStringList{"DOOM II: Hell on Earth", ServerSettings::kCustomItem}));
    EXPECT_EQ(s.cbIWAD, 0);
}

// Each sampled value is either the scrambled one, meaning reset had not reached that field yet, or
// the cleared one, meaning it had. Together they fix where the steps sit among the field writes.
TEST_F(Settings, ResetRunsTheBorrowedStepsInOrder) {
    ServerSettings s;
    scramble(s);
    RecordingSteps steps(s);
    reset(s, steps);
    EXPECT_EQ(steps.calls, (QStringList{"scanIWADs", "scanPWADs", "clearBanlist"}));
    // Both scans read through one listing, so each directory once.
    EXPECT_EQ(steps.iwadListing, steps.pwadListing);
    // The PWAD list is cleared before the scans, the console password only after them.
    EXPECT_TRUE(steps.pwadsClearedBeforeScan);
    // Still the value from scramble(), so the password had not been cleared when the scan ran.
    EXPECT_EQ(steps.rconAtScan, QStringLiteral("rcon"));
    // The ban list editor is cleared after the access list and before the bans URL.
    EXPECT_EQ(steps.aclAtBanlist, QString());
    EXPECT_EQ(steps.bansUrlAtBanlist, QStringLiteral("ftp://bans.example/bans.txt"));
}

TEST_F(Settings, ResetTwiceEqualsOnce) {
    ServerSettings once;
    scramble(once);
    RecordingSteps stepsOnce(once);
    reset(once, stepsOnce);

    ServerSettings twice;
    scramble(twice);
    RecordingSteps stepsTwice(twice);
    reset(twice, stepsTwice);
    reset(twice, stepsTwice);

    EXPECT_EQ(twice, once);
    // The same recorder serves both resets and its list grows, so three calls for one reset must
    // become six for two.
    EXPECT_EQ(stepsTwice.calls.size(), 2 * stepsOnce.calls.size());
}

// Moves both sliders off their start first, so that reset has to bring positions and texts back
// together.
TEST_F(Settings, ResetAfterDisplaysMovedShowsTheStartTexts) {
    ServerSettings s;
    s.setSbAircontrol(0);
    s.setSbTeamDamage(100);
    ResetSteps none;
    reset(s, none);
    EXPECT_EQ(s.sbAircontrol, 1);
    // Computed and not written out, because the expected separator is the system's and may be a
    // comma or a point.
    EXPECT_EQ(s.stAircontrol,
              ServerSettings::aircontrolText(1, ServerSettings::decimalSeparator()));
    EXPECT_EQ(s.sbTeamDamage, 0);
    EXPECT_EQ(s.stTeamDamage, QStringLiteral("0"));
}

TEST_F(Settings, PlayersPerTeamEnabledOnlyForCustomBalance) {
    // The order matters: enabled, disabled twice, then enabled again, which shows that the handler
    // follows the current balance and does not latch.
    const struct {
        int balance;
        bool enabled;
    } cases[] = {{2, true}, {0, false}, {1, false}, {2, true}};
    ServerSettings s;
    s.cbPlayersPerTeam = 5;
    for (const auto& c : cases) {
        s.cbBalance = c.balance;
        s.cbBalanceChange();
        EXPECT_EQ(s.cbPlayersPerTeamEnabled, c.enabled) << c.balance;
        // Disabling the field must not lose the number typed into it.
        EXPECT_EQ(s.cbPlayersPerTeam, 5);
    }
}

TEST_F(Settings, ChoiceSetFromCodeRunsNoHandler) {
    ServerSettings s;
    s.cbBalance = 2;
    EXPECT_FALSE(s.cbPlayersPerTeamEnabled);
}

TEST_F(Settings, BatchSwitchGovernsAutoRestart) {
    ServerSettings s;
    // Assigned directly, so that the state exists for the next line to leave untouched.
    s.cbAutoRestart = true;
    s.setCbBatch(true); // no change: the handler does not run, the state stays
    EXPECT_TRUE(s.cbAutoRestart);
    EXPECT_TRUE(s.cbAutoRestartEnabled);

    s.setCbBatch(false);
    EXPECT_FALSE(s.cbBatch);
    EXPECT_FALSE(s.cbAutoRestart);
    EXPECT_FALSE(s.cbAutoRestartEnabled);

    s.setCbBatch(true);
    EXPECT_TRUE(s.cbAutoRestartEnabled);
    EXPECT_FALSE(s.cbAutoRestart) << "turning the batch file on must not turn restarts on";

    // Off again before the reset, so the reset has to turn the switch on and enable cbAutoRestart,
    // not merely find them so.
    s.setCbBatch(false);
    ResetSteps none;
    reset(s, none);
    EXPECT_TRUE(s.cbBatch);
    EXPECT_TRUE(s.cbAutoRestartEnabled);
    EXPECT_FALSE(s.cbAutoRestart);
}

TEST_F(Settings, MaplistSwitchEnablesItsButtonAndKeepsTheList) {
    ServerSettings s;
    s.lbMaps = {QStringLiteral("MAP01"), QStringLiteral("MAP02")};
    s.setCbMaplist(true);
    EXPECT_TRUE(s.btnMaplistEnabled);
    s.setCbMaplist(false);
    EXPECT_FALSE(s.btnMaplistEnabled);
    // Turning the switch off disables the button but must not empty the map list.
    EXPECT_EQ(s.lbMaps.size(), 2);
}

TEST_F(Settings, AircontrolTexts) {
    // The text is position/256 written exactly, without trailing zeros: 3/256 gives 0.01171875 and
    // 128/256 gives 0.5. Whole results carry no separator, so 0 and 256 give "0" and "1" with
    // either one.
    const struct {
        int position;
        QChar separator;
        const char* text;
    } cases[] = {
        {0, ',', "0"},     {1, ',', "0,00390625"}, {1, '.', "0.00390625"},   {3, '.', "0.01171875"},
        {128, ',', "0,5"}, {128, '.', "0.5"},      {255, ',', "0,99609375"}, {256, ',', "1"},
        {256, '.', "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerSettings::aircontrolText(c.position, c.separator), QLatin1String(c.text))
            << c.position;
}

// The start text is a fixed string with a comma, even though the separator set here is a point.
// The first real move, to 2, replaces it with 2/256 in the current separator, and moving back to 1
// formats again and does not restore the old text.
TEST_F(Settings, AircontrolKeepsTheDesignTextUntilTheFirstChange) {
    ServerSettings::setDecimalSeparator(QLatin1Char('.'));
    ServerSettings s;
    EXPECT_EQ(s.stAircontrol, QStringLiteral("0,00390625"));
    s.setSbAircontrol(1); // no change, no handler
    EXPECT_EQ(s.stAircontrol, QStringLiteral("0,00390625"));
    s.setSbAircontrol(2);
    EXPECT_EQ(s.stAircontrol, QStringLiteral("0.0078125"));
    s.setSbAircontrol(1);
    EXPECT_EQ(s.stAircontrol, QStringLiteral("0.00390625"));
}

TEST_F(Settings, SlidersClampToTheirRange) {
    // One input goes to both sliders, whose ranges differ: 300 becomes 256 on the first (0 to 256)
    // and 100 on the second (0 to 100), while -5 becomes 0 on both. In range, 37 stays and reads
    // 37/256 = 0.14453125.
    const struct {
        int set;
        int air;
        const char* airText;
        int team;
        const char* teamText;
    } cases[] = {
        {300, 256, "1", 100, "100"},
        {-5, 0, "0", 0, "0"},
        {37, 37, "0,14453125", 37, "37"},
        {100, 100, "0,390625", 100, "100"},
    };
    // Fixed here so that the expected texts do not depend on the system's locale.
    ServerSettings::setDecimalSeparator(QLatin1Char(','));
    for (const auto& c : cases) {
        // A new object for each row, so a row does not start from the position the last one left;
        // a repeated position would run no handler.
        ServerSettings s;
        s.setSbAircontrol(c.set);
        s.setSbTeamDamage(c.set);
        EXPECT_EQ(s.sbAircontrol, c.air) << c.set;
        EXPECT_EQ(s.stAircontrol, QLatin1String(c.airText)) << c.set;
        EXPECT_EQ(s.sbTeamDamage, c.team) << c.set;
        EXPECT_EQ(s.stTeamDamage, QLatin1String(c.teamText)) << c.set;
    }
}

TEST_F(Settings, FriendlyFireTextFollowsOnlyChanges) {
    ServerSettings s;
    // A marker that the handler would overwrite, which makes it visible whether the handler ran.
    s.stTeamDamage = QStringLiteral("stale");
    s.setSbTeamDamage(0); // same position: the handler does not run
    EXPECT_EQ(s.stTeamDamage, QStringLiteral("stale"));
    s.setSbTeamDamage(100);
    EXPECT_EQ(s.stTeamDamage, QStringLiteral("100"));
}

// The same default serves either server: no version in the host name or the message.
TEST(DefaultTexts, NameNoServerVersion) {
    EXPECT_EQ(ServerSettings::kHostname, QStringLiteral("ZDaemon Server"));
    EXPECT_EQ(ServerSettings::defaultMotd().value(0),
              QStringLiteral("Welcome to the ZDaemon server"));
    // Matches digits, a point and digits, such as 1.10. The web address in the message passes
    // because its points stand between letters.
    const QRegularExpression version(QStringLiteral("\\d+\\.\\d+"));
    for (const QString& text :
         QStringList{ServerSettings::kHostname} + ServerSettings::defaultMotd())
        EXPECT_FALSE(text.contains(version)) << text.toStdString();
}
