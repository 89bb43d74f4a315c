/*
 * Supplies data shared by the tests: one richly filled settings object and a reader for stored
 * test files. The object begins with the defaults and is then changed field by field, through
 * setters or change handlers where the class has them. Tests can save it, or use it as a starting
 * point that a load has to overwrite, so a value moved back to its default here would weaken those
 * checks.
 */
#include "samples.h"

#include "settings/serversettings.h"

#include <QFile>

ServerSettings fullSettings() {
    ServerSettings s;
    s.cbGtype = 2;
    s.edtHostname = QStringLiteral("My best server \u00e9\u20ac");
    s.edtURL = QStringLiteral("http://wads.example/");
    s.edtEmail = QStringLiteral("admin@example.org");
    s.cbAd = 3;
    s.edtPass = QStringLiteral("join");
    s.sePort = 27960;
    s.cbSkill = 2;
    s.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"),
                     QStringLiteral("Hexen: Beyound Heretic"), ServerSettings::kCustomItem};
    // Index 1 picks the Hexen title from the list just above, so the two must be changed together.
    s.cbIWAD = 1;
    // One plain name, two optional ones with different slashes, and "[abc", which is an ordinary
    // name for want of a closing bracket.
    s.lbPwads = {QStringLiteral("x.wad"), QStringLiteral("[maps\\y.wad]"),
                 QStringLiteral("[/srv/wads/z.wad]"), QStringLiteral("[abc")};
    s.edtRcon = QStringLiteral("master");
    s.rconPasswords[0] = QStringLiteral("p1");
    s.rconCommands[0] = QStringLiteral("kick ban");
    // This slot gets a password but no commands, so a save leaves it out between the written slots
    // 0 and 8. A round trip has to clear it before comparing.
    s.rconPasswords[1] = QStringLiteral("p2");
    s.rconPasswords[8] = QStringLiteral("p9");
    s.rconCommands[8] = QStringLiteral("map");
    s.setCbMaplist(true);
    s.lbMaps = {QStringLiteral("map01"), QStringLiteral("map07")};
    s.cbGenLog = false;
    s.cbWeapLog = false;
    s.cbFragLog = true;
    s.cbDbgLog = true;
    s.leOutput = QStringLiteral("out.cfg");
    s.leConfig = QStringLiteral("my.cfg");
    s.leAddParam = QStringLiteral("+sv_cheats 1");
    s.cbMaxclients = 16;
    s.cbMaxplayers = 0;
    s.cbIPLimit = 2;
    s.seFraglimit = 100;
    s.seKillLimit = 5;
    s.seTimelimit = 30;
    s.seSpam = 1;
    s.seSpamW = 2;
    s.seDeathLimit = 999999999;
    s.edtGravity = QStringLiteral("9.81");
    s.setSbAircontrol(128);
    s.setSbTeamDamage(33);
    s.edtDMFlags = QStringLiteral("1234");
    s.edtDMFlags2 = QStringLiteral("0");
    s.seScorelimit = 10;
    s.cbMaxteams = 2;
    s.cbBalance = 2;
    // Called once the balance choice is set and before the team size, so that the size below is
    // set last.
    s.cbBalanceChange();
    s.cbPlayersPerTeam = 4;
    s.cbOverTime = true;
    s.cbPermBots = 3;
    s.cbMinplayers = 5;
    s.cbRmBots = 0;
    s.cbDisposal = 2;
    s.edtACL = QStringLiteral("acl.txt");
    s.leBansURL = QStringLiteral("ftp://bans.example/bans.txt");
    s.cbUnlag = false;
    s.cbUnlagReport = true;
    s.cbResend = false;
    s.cbNoDisturb = true;
    s.cbRestart = true;
    s.cbPain = true;
    s.cbAutoRestart = true;
    s.cbUPNP = true;
    s.lbCvars = {QStringLiteral("map01 sv_gravity 400"), QStringLiteral("map07 teamdamage 0.5")};
    s.leLocalIP = QStringLiteral("192.168.1.2");
    s.cbMapReset = true;
    s.cbChangeMap = true;
    s.seMapPercent = 60;
    s.semapskip = 2;
    s.cbkick = true;
    s.sekickpercent = 80;
    s.sevotelimit = 5;
    s.sevoteduration = 30;
    s.lbAltWads = {QStringLiteral("x.wad=x2.wad=x3.wad"), QStringLiteral("hexen.wad")};
    // The empty line in the middle shows whether blank lines are kept.
    s.mMOTD = {QStringLiteral("Hi"), QString(), QStringLiteral("Bye")};
    return s;
}

QByteArray fixture(const QString& name) {
    // The macro has to be a string literal, as the compiler joins it with the text next to it.
    QFile file(QStringLiteral(TERVANE_TEST_DATA "/serverfiles/") + name);
    // A file that cannot be opened gives the same empty result as an empty file, so a wrong name
    // shows up only in the caller's comparison.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
