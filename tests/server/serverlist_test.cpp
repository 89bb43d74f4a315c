/*
 * Checks how one list of servers is put together from registry records, saved folders, schedules
 * and login units, and how a folder's facts and its log's last line are read from files. Each test
 * writes its files and records first, then asks a ServerList or the reading functions and compares
 * what comes back. Records are built around real child processes, because the state shown depends
 * on the process and not only on what was written. The runtime and configuration variables point
 * into the test's temporary folder, so they must be set before any call that stores something.
 */
#include "platform/userservice.h"
#include "server/serverlist.h"
#include "serverfiles/saveload.h"
#include "serverfixture.h"
#include "settings/folderstore.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <memory>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// Each test has a registry and a configuration folder of its own.
class ServerListTest : public TempDirTest {
  protected:
    // The variables are set here rather than in a constructor, so they stand from before the test
    // body until TearDown and no longer.
    void SetUp() override {
        TempDirTest::SetUp();
        m_runtime = std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", QFile::encodeName(path("run")));
        m_config =
            std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    }
    // Undone in the reverse order of SetUp: both variables are let go before the base class tears
    // down.
    void TearDown() override {
        m_config.reset();
        m_runtime.reset();
        TempDirTest::TearDown();
    }
    // canonicalPath() gives an empty string for a folder that does not exist, so the folder must
    // be made first. It also resolves links, so the same folder always compares equal.
    QString dir(const QString& name) const { return QDir(path(name)).canonicalPath(); }
    // A folder as Save Settings leaves it.
    QString saved(const QString& name, const ServerSettings& settings) {
        makeDir(name);
        serverfiles::WriteSettingsFiles(settings, path(name), {}, {}, zserv110());
        // Fixes the working folder after the writing, whatever it was before. One test below
        // compares it before and after a listing.
        QDir::setCurrent(m_dir.path());
        return dir(name);
    }
    // A record of a child of the test that leads its own process group, as if it were a
    // running server.
    ServerRecord ownRecord(const QString& folder, int port) const {
        ServerRecord record;
        record.folder = folder;
        record.port = port;
        record.logFile = folder + QStringLiteral("/console.log");
        record.pid = m_server.pid();
        // Pid and start time together name one process: a later one that gets the same number has
        // another start time.
        record.pidStart = registry::processStart(record.pid);
        record.bootId = registry::bootId();
        record.startedAt = QDateTime::currentDateTime();
        return record;
    }
    // Finds a row by folder and port together, since one folder may have several rows. The pointer
    // leads into the list given, so it holds only while that list lives unchanged; nullptr when no
    // row fits.
    const ServerRow* rowOf(const QList<ServerRow>& rows, const QString& folder, int port) {
        for (const ServerRow& row : rows)
            if (row.folder == folder && row.port == port)
                return &row;
        return nullptr;
    }

    std::unique_ptr<ScopedEnv> m_runtime;
    std::unique_ptr<ScopedEnv> m_config;
    // Forked when the fixture is constructed, before SetUp, and killed and reaped with it. By
    // default it leads its own group, which a record needs to count as running.
    WaitingChild m_server;
};

// A process that has ended and been reaped: its pid names nothing, or someone else.
std::pair<qint64, quint64> endedProcess() {
    QProcess process;
    process.start(standinServer(), {});
    EXPECT_TRUE(process.waitForStarted());
    // Pid and start time have to be read while the process lives; once it is reaped, the system
    // has neither for it.
    const qint64 pid = process.processId();
    const quint64 start = registry::processStart(pid);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Waiting also reaps the process. Without it a zombie would be left, which is a different case
    // in the test below.
    EXPECT_TRUE(process.waitForFinished());
    return {pid, start};
}

// Every case starts from a record that would show as running and changes it. All are written
// before the one listing, and the port ties a row back to its case.
TEST_F(ServerListTest, StateComesFromTheProcessNowNotFromWhatTheRecordSays) {
    // Named copies: the cases below capture them, which clang does not allow of a binding.
    const std::pair<qint64, quint64> dead = endedProcess();
    const qint64 deadPid = dead.first;
    const quint64 deadStart = dead.second;
    // The test process itself plays the live supervisor, so its real start time is needed.
    const quint64 ownStart = registry::processStart(::getpid());
    // Left in the test's process group: its pid is alive but leads no group.
    const WaitingChild inTestsGroup(WaitingChild::Group::Tests);
    const pid_t ungrouped = inTestsGroup.pid();
    Zombie zombie;
    const pid_t zombiePid = zombie.pid();
    // Read before the child ends, so that the record differs from a good one only in the process
    // being a zombie.
    const quint64 zombieStart = registry::processStart(zombiePid);
    ASSERT_TRUE(zombie.end());
    // The state is the beginning of the text expected, because a running server's text goes on
    // with a time.
    struct Case {
        const char* what;
        std::function<void(ServerRecord&)> change;
        const char* state;
    };
    const Case cases[] = {
        {"running here", [](ServerRecord&) {}, "running since "},
        {"pid reused by another process", [](ServerRecord& r) { r.pidStart += 1; }, "stopped"},
        {"a pid that leads no process group",
         [&](ServerRecord& r) {
             r.pid = ungrouped;
             // The start time is made to fit the new pid, so the missing group is the only thing
             // that can make this record stopped.
             r.pidStart = registry::processStart(ungrouped);
         },
         "stopped"},
        {"ended, not yet reaped",
         [&](ServerRecord& r) {
             r.pid = zombiePid;
             r.pidStart = zombieStart;
         },
         "stopped"},
        {"recorded in another boot",
         [](ServerRecord& r) { r.bootId = QStringLiteral("0badb00t-other-boot"); }, "stopped"},
        {"killed with -9, its supervisor too",
         [&](ServerRecord& r) {
             r.pid = deadPid;
             r.pidStart = deadStart;
             // The supervisor is gone as well, so nothing is left that could start the server
             // again.
             r.supervisorPid = deadPid;
             r.supervisorStart = deadStart;
         },
         "stopped"},
        {"refused",
         [&](ServerRecord& r) {
             r.pid = deadPid;
             r.pidStart = deadStart;
             // The phase outlives the process here: a refused start shows its note instead of
             // plain "stopped".
             r.phase = ServerState::Refused;
             r.note = QStringLiteral("Can't find 'zdaemon.wad'");
         },
         "failed to start: Can't find 'zdaemon.wad'"},
        {"waiting to restart under a live supervisor",
         [&](ServerRecord& r) {
             r.pid = deadPid;
             r.pidStart = deadStart;
             r.supervisorPid = ::getpid();
             r.supervisorStart = ownStart;
             r.phase = ServerState::Restarting;
             // The count shows up in the text: refusals of 2 gives "restarting 2 of 3".
             r.refusals = 2;
         },
         "restarting 2 of 3"},
        {"waiting to restart, its supervisor gone",
         [&](ServerRecord& r) {
             r.pid = deadPid;
             r.pidStart = deadStart;
             r.supervisorPid = deadPid;
             r.supervisorStart = deadStart;
             // The same phase as in the case before, but with a dead supervisor no restart will
             // come.
             r.phase = ServerState::Restarting;
             r.refusals = 1;
         },
         "stopped"},
    };
    makeDir(QStringLiteral("srv"));
    int port = 20000;
    for (const Case& c : cases) {
        // The port is raised before use, so the first case gets 20001 and the ninth 20009. The
        // folder is the same for all.
        ServerRecord record = ownRecord(dir(QStringLiteral("srv")), ++port);
        c.change(record);
        registry::write(record);
    }
    ServerList list;
    const QList<ServerRow> rows = list.list({});
    // One row for each record: the folder they share adds none of its own.
    ASSERT_EQ(rows.size(), std::size(cases));
    // Starts over, so that the second loop meets the same ports in the same order as the first.
    port = 20000;
    for (const Case& c : cases) {
        const ServerRow* row = rowOf(rows, dir(QStringLiteral("srv")), ++port);
        ASSERT_TRUE(row) << c.what;
        EXPECT_TRUE(row->stateText(QDateTime::currentDateTime()).startsWith(QLatin1String(c.state)))
            << c.what << ": " << row->stateText(QDateTime::currentDateTime()).toStdString();
    }
}

TEST_F(ServerListTest, SavedFoldersAreListedOnceWithWhatTheirFilesSay) {
    ServerSettings duel;
    // The quotes inside the name must survive being written to the config and read back.
    duel.edtHostname = QStringLiteral("Duel \"night\" server");
    duel.cbGtype = 7;
    duel.sePort = 10777;
    const QString duelDir = saved(QStringLiteral("duel"), duel);
    ServerSettings ctf;
    ctf.edtHostname = QStringLiteral("CTF");
    ctf.cbGtype = 3;
    ctf.sePort = 10700;
    const QString ctfDir = saved(QStringLiteral("ctf"), ctf);
    // The CTF folder runs: its row is the record's.
    registry::write(ownRecord(ctfDir, 10700));
    const QString before = QDir::currentPath();

    ServerList list;
    // Today's date, while the text expected below carries the time alone.
    const QDateTime evening(QDate::currentDate(), QTime(23, 45));
    // Both folders are scheduled, but only the one that is not running may show it.
    const QList<ServerRow> rows = list.list({{QStringLiteral("7"), evening, duelDir, 10777},
                                             {QStringLiteral("8"), evening, ctfDir, 10700}});

    EXPECT_EQ(QDir::currentPath(), before);
    // The CTF folder is known from its files, its record and its schedule, and still gives one
    // row.
    ASSERT_EQ(rows.size(), 2);
    const ServerRow* duelRow = rowOf(rows, duelDir, 10777);
    ASSERT_TRUE(duelRow);
    // Without a record, everything in this row comes from the folder's files and the schedule.
    EXPECT_FALSE(duelRow->record);
    EXPECT_EQ(duelRow->facts.hostName, duel.edtHostname);
    EXPECT_EQ(duelRow->facts.gameType, QStringLiteral("Duel"));
    EXPECT_EQ(duelRow->facts.serverVersion, QStringLiteral("1.10"));
    EXPECT_EQ(duelRow->stateText(QDateTime::currentDateTime()),
              QStringLiteral("scheduled at 23:45"));
    const ServerRow* ctfRow = rowOf(rows, ctfDir, 10700);
    ASSERT_TRUE(ctfRow);
    EXPECT_TRUE(ctfRow->record);
    EXPECT_EQ(ctfRow->facts.gameType, QStringLiteral("Capture The Flag"));
    EXPECT_EQ(ctfRow->state, ServerState::Running);
    EXPECT_FALSE(ctfRow->scheduledAt);
}

// One ServerList is asked twice, so facts it may have kept from the first reading must not hide
// the change.
TEST_F(ServerListTest, AFolderFileChangedIsReadAgain) {
    ServerSettings settings;
    settings.edtHostname = QStringLiteral("Before");
    const QString folder = saved(QStringLiteral("srv"), settings);
    ServerList list;
    EXPECT_EQ(list.facts(folder).hostName, QStringLiteral("Before"));
    settings.edtHostname = QStringLiteral("After the change");
    saved(QStringLiteral("srv"), settings);
    EXPECT_EQ(list.facts(folder).hostName, QStringLiteral("After the change"));
}

TEST_F(ServerListTest, FolderFactsFollowTheResponseFileTheIniNames) {
    makeDir(QStringLiteral("srv"));
    // The third line names the response file, here with a space in it. The second line, where a
    // custom program would stand, is empty.
    writeFile(QStringLiteral("srv/tervane.ini"), "FALSE\r\n\r\nmy server.rsp\r\n");
    // The config's name has a space too, hence the quotes. Of the log options only -log and -wlog
    // are given.
    writeFile(QStringLiteral("srv/my server.rsp"),
              "-cfg \"my cfg.cfg\"\r\n-log\r\n-wlog\r\n-port 10999\r\n");
    writeFile(QStringLiteral("srv/my cfg.cfg"), "hostname \"Found it\"\r\ngametype 1\r\n");
    // Would be read if the names in the ini and the response file were not followed.
    writeFile(QStringLiteral("srv/default.cfg"), "hostname \"Wrong file\"\r\n");
    for (const char* name : {"srv/gen-20261215.log", "srv/weap-20261216.log",
                             "srv/conn-20261216.log", "srv/gen-notes.txt"})
        writeFile(QString::fromLatin1(name), "12345");
    // Seven bytes against five in the others, so a size taken from the wrong file shows.
    writeFile(QStringLiteral("srv/gen-20261216.log"), "1234567");

    const FolderFacts facts = readFolderFacts(dir(QStringLiteral("srv")));
    EXPECT_EQ(facts.problem, QString());
    EXPECT_EQ(facts.hostName, QStringLiteral("Found it"));
    EXPECT_EQ(facts.port, 10999);
    EXPECT_EQ(facts.gameType, QStringLiteral("Team Deathmatch"));
    EXPECT_EQ(facts.serverVersion, QStringLiteral("1.10"));
    // -clog is not given: its file is an old one, not listed.
    const QList<ServerLogFile> expected{{QStringLiteral("gen-20261215.log"), 5},
                                        {QStringLiteral("gen-20261216.log"), 7},
                                        {QStringLiteral("weap-20261216.log"), 5}};
    // Compared in order: by name, with gen-notes.txt left out because it is not a log.
    EXPECT_EQ(serverLogFiles(dir(QStringLiteral("srv")), facts.logKinds), expected);
}

// The version shown is the folder's kept choice, else the custom program's own mark, else
// what the config's words say; nothing, when none of them tells.
TEST_F(ServerListTest, TheVersionShownIsTheChoiceElseTheProgramElseTheConfig) {
    struct Case {
        const char* what;
        int choice;
        QByteArray program; // the custom program's contents; none when empty
        QByteArray config;
        const char* shown;
    };
    // The marked program's literal is split after \x7f because a hex escape takes in every hex
    // digit that follows, and E is one.
    const Case cases[] = {
        {"nothing tells", 0, {}, "hostname \"A\"\r\n", ""},
        {"an older config", 0, {}, "deathmatch 1\r\n", "1.08"},
        {"a newer config", 0, {}, "gametype 1\r\n", "1.10"},
        {"a marked program", 0,
         "\x7f"
         "ELF ZServ/1.10.13\n",
         "deathmatch 1\r\n", "1.10.13"},
        {"an unmarked program", 0, "#!/bin/sh\n", "deathmatch 1\r\n", "1.08"},
        {"the kept choice", 2, "ZServ/1.10.13\n", "gametype 1\r\n", "1.08"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString name = QStringLiteral("srv%1").arg(++n);
        makeDir(name);
        // An empty program leaves out the ini as well, so such a case rests on default.rsp alone.
        if (!c.program.isEmpty()) {
            writeFile(name + QStringLiteral("/myzserv"), c.program);
            writeFile(name + QStringLiteral("/tervane.ini"), "FALSE\r\nmyzserv\r\n");
        }
        writeFile(name + QStringLiteral("/default.rsp"), "-cfg default.cfg\r\n");
        writeFile(name + QStringLiteral("/default.cfg"), c.config);
        // A choice of 0 counts as none made; 2 shows as 1.08, even over a program marked 1.10.13.
        folderstore::setValue(dir(name), QStringLiteral("serverVersion"), c.choice);
        EXPECT_EQ(readFolderFacts(dir(name)).serverVersion, QLatin1String(c.shown)) << c.what;
    }
}

TEST_F(ServerListTest, ABrokenFileIsToldAndTheRestShown) {
    makeDir(QStringLiteral("srv"));
    writeFile(QStringLiteral("srv/default.rsp"), "-cfg default.cfg\r\n-port 10888\r\n");
    // The bad value comes after a good line and must not cost that line or the port from the
    // response file.
    writeFile(QStringLiteral("srv/default.cfg"), "hostname \"Kept\"\r\nmaxclients many\r\n");
    const FolderFacts facts = readFolderFacts(dir(QStringLiteral("srv")));
    EXPECT_EQ(facts.port, 10888);
    EXPECT_EQ(facts.hostName, QStringLiteral("Kept"));
    EXPECT_TRUE(facts.problem.contains(QStringLiteral("many"))) << facts.problem.toStdString();
}

TEST_F(ServerListTest, LastLineIsTheLastMeaningfulOneOfTheLogsEnd) {
    struct Case {
        const char* what;
        QByteArray log;
        const char* line;
    };
    // 5001 bytes with the newline, more than is read from the end of a log. In "far back\n" +
    // filler the reading therefore starts among the x's: that line is cut and dropped, and "far
    // back" is never reached, which leaves nothing to show.
    const QByteArray filler = QByteArray(5000, 'x') + '\n';
    const Case cases[] = {
        {"plain", "standin started\nready\n", "ready"},
        {"unfinished last line", "ready\nechoing", "echoing"},
        {"blank lines and notes after it",
         "map01 loaded\r\n\r\n-- Server stopped by Tervane.\n ---- \n", "map01 loaded"},
        {"only the end is read", "far back\n" + filler + "tail\n", "tail"},
        {"a line cut by the window is not shown", "far back\n" + filler, ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        writeFile(QStringLiteral("console.log"), c.log);
        EXPECT_EQ(lastLogLine(path(QStringLiteral("console.log"))), QString::fromLatin1(c.line))
            << c.what;
    }
    // A log that does not exist gives an empty string, the same as an empty one.
    EXPECT_EQ(lastLogLine(path(QStringLiteral("missing.log"))), QString());
}

TEST_F(ServerListTest, AFolderWithAnEnabledUnitIsMarkedToStartAtLogin) {
    const QString on = saved(QStringLiteral("on"), ServerSettings());
    const QString off = saved(QStringLiteral("off"), ServerSettings());
    const QString installedOnly = saved(QStringLiteral("installed"), ServerSettings());
    userservice::enableFor(on, QStringLiteral("/usr/bin/tervane"));
    const QString name = userservice::enableFor(installedOnly, QStringLiteral("/usr/bin/tervane"));
    // Removing the link under default.target.wants leaves the unit file in place: installed, but
    // no longer started at login.
    ASSERT_TRUE(QFile::remove(userservice::unitDirectory() + "/default.target.wants/" +
                              userservice::unitName(name)));
    ServerList list;
    const QList<ServerRow> rows = list.list({});
    ASSERT_EQ(rows.size(), 3);
    // 10666 is the port a default ServerSettings is saved with, so the rows are found by it.
    EXPECT_TRUE(rowOf(rows, on, 10666)->atLogin);
    EXPECT_FALSE(rowOf(rows, off, 10666)->atLogin);
    EXPECT_FALSE(rowOf(rows, off, 10666)->unit);
    EXPECT_FALSE(rowOf(rows, installedOnly, 10666)->atLogin);
    // The unit is still named although it does not start at login, which tells this folder from
    // one that never had a unit.
    EXPECT_EQ(rowOf(rows, installedOnly, 10666)->unit, name);
    // A change is seen by the same list.
    userservice::disableFor(on);
    // The list returned here is a temporary that lives to the end of the statement, so the row's
    // pointer is good just long enough.
    EXPECT_FALSE(rowOf(list.list({}), on, 10666)->atLogin);
}

} // namespace
