#include "cli/servercommands.h"
#include "platform/userservice.h"
#include "processwatch.h"
#include "server/launchplan.h"
#include "server/processgroup.h"
#include "server/serverregistry.h"
#include "serverfiles/saveload.h"
#include "serverfiles/serverversion.h"
#include "serverfixture.h"
#include "settings/serversettings.h"
#include "support/atdaemon.h"
#include "support/dialects.h"
#include "support/scopedenv.h"
#include "support/tempdir.h"
#include "support/wadbuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QtCore/qtestsupport_core.h>
#include <QTime>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// What one finished run left behind. The -1 is outside the 0 to 255 that a process can exit with,
// so an unset result cannot pass for a real one.
struct Result {
    int status = -1;
    QString out;
    QString err;
};

// The program itself, as on a server without a desktop: no display of any kind.
class Commands : public TempDirTest {
  protected:
    // Fills the settings in memory only. Nothing is written to srv until a test calls
    // saveWithWads() or WriteSettingsFiles(), so a test makes its changes to `settings` before
    // that.
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("srv"));
        settings.leCustomExe = standinServer();
        settings.customIwad = QStringLiteral("doom2.wad");
        // The brackets mark the entry and are not part of the file name: the file made for it, and
        // the messages about it, say b.wad.
        settings.lbPwads = {QStringLiteral("a.wad"), QStringLiteral("[b.wad]")};
        settings.sePort = freeUdpPort();
        settings.leLocalIP = QStringLiteral("127.0.0.1");
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("WADDIR"));
        env.remove(QStringLiteral("TERVANE_STANDIN"));
        // Service units and the records of running servers go below these two folders. Pointing
        // them into the temporary folder keeps the tests away from the user's own.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("run")));
    }
    // The resolved path, because the program prints that one even if the temporary folder is
    // reached through a link. QDir gives an empty string for a folder that does not exist, so this
    // is of no use once srv has been renamed.
    QString srv() const { return QDir(path(QStringLiteral("srv"))).canonicalPath(); }
    // The folder as Save Settings leaves it, with the WADs it names and the server's own WAD
    // in the folder the server runs in.
    void saveWithWads() {
        writeFile(QStringLiteral("srv/zdaemon.wad"), wadbuilder::build({}));
        // In capitals, although the settings say doom2.wad: DOOM2.WAD is the spelling the
        // program's own messages use.
        writeFile(QStringLiteral("srv/DOOM2.WAD"), wadbuilder::build({}, "IWAD"));
        for (const char* wad : {"srv/a.wad", "srv/b.wad"})
            writeFile(QString::fromLatin1(wad), wadbuilder::build({}));
        serverfiles::WriteSettingsFiles(settings, path(QStringLiteral("srv")), {}, {}, zserv108());
    }
    void start(QProcess& tervane, const QStringList& arguments) {
        tervane.setProcessEnvironment(env);
        // Runs inside srv, so a command without --dir works on that folder.
        tervane.setWorkingDirectory(path(QStringLiteral("srv")));
        tervane.start(program, arguments);
        ASSERT_TRUE(tervane.waitForStarted());
    }
    Result run(const QStringList& arguments) {
        QProcess tervane;
        start(tervane, arguments);
        // Ends standard input at once, so a command that reads it sees the end of the input and
        // does not wait for a user.
        tervane.closeWriteChannel();
        EXPECT_TRUE(tervane.waitForFinished(60000));
        // The exit code means something only after a normal exit, so a crash of the program is
        // reported as a failure of its own.
        EXPECT_EQ(tervane.exitStatus(), QProcess::NormalExit);
        return {tervane.exitCode(), QString::fromUtf8(tervane.readAllStandardOutput()),
                QString::fromUtf8(tervane.readAllStandardError())};
    }

    ServerSettings settings;
    QString program = QStringLiteral(TERVANE_PROGRAM); // or tervane-server, started itself
    // Belongs to the child processes only: a change here does not reach the test's own process.
    // Tests that call the registry or the stop code directly set the variable there too, with
    // ScopedEnv.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
};

// Lets a failed check end with << r and print all three parts of the run, as the status alone
// seldom tells why.
std::ostream& operator<<(std::ostream& out, const Result& r) {
    return out << "status " << r.status << ", out: " << r.out.toStdString()
               << ", err: " << r.err.toStdString();
}

TEST_F(Commands, UsageErrorsAreRefusedWithStatus2) {
    // The arguments, the start of the error text, and whether the usage follows it. The times sit
    // at the edges of what is valid: 24:00 is one minute past the last one, and 9:5 fails for its
    // one-digit minutes, since the hour may have one digit, as the scheduler test's H:mm shows.
    const struct {
        QStringList arguments;
        QString message;
        bool usage; // followed by the usage
    } cases[] = {
        {{},
         "tervane: no display to open a window on; see tervane --help for the commands that "
         "need none.\n",
         false},
        {{"--bogus"}, "tervane: Unknown option 'bogus'.\n", true},
        {{"--check", "--run"}, "tervane: Give one command at a time.\n", true},
        {{"--dir", "/srv"}, "tervane: --dir needs a command.\n", true},
        {{"--at", "24:00"}, "tervane: \"24:00\" is not a time of day (HH:MM or HH:MM:SS).\n", true},
        {{"--at", "9:5"}, "tervane: \"9:5\" is not a time of day (HH:MM or HH:MM:SS).\n", true},
        {{"--at", "cancel"},
         "tervane: --at cancel needs the number of one job, as --at list shows.\n",
         true},
        {{"--at", "cancel", "5;rm"},
         "tervane: --at cancel needs the number of one job, as --at list shows.\n",
         true},
        {{"--at", "list", "5"}, "tervane: Unexpected argument '5'.\n", true},
        {{"--install-service", "../x"},
         "tervane: Service name \"../x\" is not valid: use letters, digits, \"_\", \"-\" and "
         "\".\".\n",
         true},
        {{"--remove-service", ""},
         "tervane: Service name \"\" is not valid: use letters, digits, \"_\", \"-\" and \".\".\n",
         true},
    };
    for (const auto& c : cases) {
        const Result r = run(c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        EXPECT_TRUE(r.err.startsWith(c.message)) << r.err.toStdString();
        // Compared both ways: the usage has to be there where it is expected and absent where it
        // is not.
        EXPECT_EQ(r.err.contains(QStringLiteral("Usage:")), c.usage) << r.err.toStdString();
    }
}

TEST_F(Commands, HelpListsEveryCommandOnALineOfItsOwn) {
    const Result r = run({QStringLiteral("--help")});
    EXPECT_EQ(r.status, 0);
    // Everything after the heading, so the usage line and the description above it are not taken
    // for options.
    const QString options = r.out.section(QStringLiteral("Options:\n"), 1);
    QStringList names;
    for (const QString& line : options.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Not wrapped: every line names an option.
        EXPECT_TRUE(line.startsWith(QLatin1String("  -"))) << line.toStdString();
        // The first word of the line, with its comma where a short form leads: a line that starts
        // "-h, --help" gives "-h,", and one that starts with --dir gives "--dir". The order of the
        // lines is therefore checked as well.
        names.append(line.trimmed().section(QLatin1Char(' '), 0, 0));
    }
    EXPECT_EQ(names.join(QLatin1Char(' ')),
              QStringLiteral("-h, -v, --dir --print-command --check --run --at --install-service "
                             "--remove-service --status --stop --attach"));
}

TEST_F(Commands, PrintCommandGivesALaunchThatPastesIntoAShell) {
    // A program and response file whose names need quoting, found in the folder.
    ASSERT_TRUE(QFile::copy(standinServer(), path(QStringLiteral("srv/it's zserv"))));
    QFile(path(QStringLiteral("srv/it's zserv")))
        .setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    // The apostrophe, the blanks and the $( ) would each break or change an unquoted command line.
    settings.leCustomExe = QStringLiteral("it's zserv");
    settings.leResponse = QStringLiteral("my $(server).rsp");
    saveWithWads();

    // Makes Qt write each plug-in search to standard error, so the absence of "platforms" there is
    // evidence and not just silence.
    env.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));
    const Result r = run({QStringLiteral("--print-command")});
    EXPECT_EQ(r.status, 0) << r;
    // A single quote cannot stand inside single quotes, so the apostrophe closes them, follows
    // escaped, and opens them again: it's becomes 'it'\''s'. The $(server) needs nothing more, as
    // a shell expands nothing between single quotes.
    EXPECT_EQ(r.out,
              QStringLiteral("# files for zserv 1.08\ncd -- '%1' &&\n'%1/it'\\''s zserv' \\\n"
                             "'@my $(server).rsp'\n")
                  .arg(srv()));
    // No window system is touched: no platform plug-in is even looked for.
    EXPECT_FALSE(r.err.contains(QStringLiteral("platforms"))) << r.err.toStdString();

    QProcess sh;
    QProcessEnvironment shellEnv = env;
    shellEnv.insert(QStringLiteral("TERVANE_STANDIN"), QStringLiteral("exit 7"));
    sh.setProcessEnvironment(shellEnv);
    // Away from srv on purpose: the response file is named without a folder, so the launch works
    // only if the printed cd does.
    sh.setWorkingDirectory(QStringLiteral("/"));
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), r.out});
    ASSERT_TRUE(sh.waitForFinished(30000));
    EXPECT_EQ(sh.exitCode(), 7);
    EXPECT_EQ(sh.readAllStandardOutput(), "standin started\n");
}

TEST_F(Commands, PrintCommandAndCheckNameWhatIsMissing) {
    // Without a custom executable the program falls back to the name zserv, which is then looked
    // up in the folder and on the PATH.
    settings.leCustomExe.clear();
    serverfiles::WriteSettingsFiles(settings, path(QStringLiteral("srv")), {}, {}, zserv108());
    // A folder that does not exist, so a zserv installed on the machine cannot be found and turn
    // the result around.
    env.insert(QStringLiteral("PATH"), path(QStringLiteral("nothing")));
    const QString notFound = QStringLiteral(
        "Server program \"zserv\" not found in the start-up directory or on the PATH. Install "
        "it, or choose the program in \"Custom ZServ executable\" on the Advanced page (line 2 "
        "of tervane.ini).\n");
    // The window would ask this question. A command has nobody to ask, so it takes No and says so
    // in a note.
    const QString iwadNote = QStringLiteral(
        "tervane: note: File \"DOOM2.WAD\" not found! Do you want to enter a new WAD "
        "directory? Answered No.\n");
    // The same lacks, told in three ways. --print-command still prints the command, with the bare
    // name zserv, but exits 1. --check lists everything on standard output, as that list is its
    // result. --run exits 127, the status a shell gives for a command it cannot find. One arg()
    // call fills every %1 in a text, so srv() is passed once even where three lines name it.
    const struct {
        const char* command;
        Result expected;
    } cases[] = {
        {"--print-command",
         {1,
          QStringLiteral("# files for zserv 1.08\ncd -- '%1' &&\n'zserv' \\\n'@default.rsp'\n")
              .arg(srv()),
          iwadNote + "tervane: " + notFound}},
        {"--check",
         {1,
          ("Server program: " + notFound +
           QStringLiteral("IWAD: \"DOOM2.WAD\" was not found in the start-up directory \"%1\".\n"
                          "PWADs: \"a.wad\" was not found in the start-up directory \"%1\".\n"
                          "PWADs: \"b.wad\" was not found in the start-up directory \"%1\".\n")
               .arg(srv())),
          ""}},
        {"--run", {127, "", iwadNote + "tervane: " + notFound}},
    };
    for (const auto& c : cases) {
        const Result r = run({QString::fromLatin1(c.command), QStringLiteral("--dir"), srv()});
        EXPECT_EQ(r.status, c.expected.status) << c.command;
        EXPECT_EQ(r.out, c.expected.out) << c.command << ": " << r;
        EXPECT_EQ(r.err, c.expected.err) << c.command;
    }
}

TEST_F(Commands, EveryCommandOnAFolderWithoutSavedFilesNamesTheResponseFile) {
    for (const char* command : {"--print-command", "--check", "--run", "--at"}) {
        QStringList arguments{QString::fromLatin1(command)};
        // --at needs a time. Without one it would stop at the usage error and not get as far as
        // the response file.
        if (arguments.first() == QLatin1String("--at"))
            arguments.append(QStringLiteral("21:30"));
        const Result r = run(arguments << QStringLiteral("--dir") << path(QStringLiteral("srv")));
        EXPECT_EQ(r.status, 1) << command;
        // The folder is given as path() makes it, but the message has to name the resolved one.
        EXPECT_EQ(
            r.err,
            QStringLiteral("tervane: Response file \"%1/default.rsp\" not found.\n").arg(srv()))
            << command;
    }
}

// A FIFO would hold the command until someone writes to it, and /dev/zero would fill the
// memory: in place of any file the commands read, either stops them at once, naming it.
TEST_F(Commands, AFifoOrADeviceInPlaceOfASavedFileIsNamedAndNotWaitedOn) {
    saveWithWads();
    const QByteArray fifoReason = "it is a named pipe (FIFO), not a regular file";
    const QByteArray zeroReason = "it is a character device, not a regular file";
    for (const char* name : {"tervane.ini", "waddirs.ini", "default.rsp", "default.cfg"}) {
        const QString file = QStringLiteral("srv/") + QLatin1String(name);
        // Empty stands for a file that was not there to begin with; the end of the loop then
        // leaves it absent instead of making an empty one.
        const QByteArray saved = QFile::exists(path(file)) ? readFile(file) : QByteArray();
        // mkfifo() and symlink() take the name in the file system's encoding, not as a QString.
        const QByteArray native = QFile::encodeName(path(file));
        for (const QByteArray& reason : {fifoReason, zeroReason}) {
            // Clears the saved file in the first round and the FIFO in the second, since neither
            // call below replaces an existing name.
            QFile::remove(path(file));
            if (reason == fifoReason)
                ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
            else
                ASSERT_EQ(::symlink("/dev/zero", native.constData()), 0);
            for (const char* command : {"--print-command", "--check"}) {
                SCOPED_TRACE(std::string(command) + " with " + name + ": " + reason.data());
                QProcess tervane;
                // Started by hand and not with run(), because hanging is the very failure looked
                // for: 15 seconds are enough to tell, and a process that is stuck is killed so
                // that the remaining cases still run.
                start(tervane, {QString::fromLatin1(command)});
                tervane.closeWriteChannel();
                if (!tervane.waitForFinished(15000)) {
                    ADD_FAILURE() << "still running";
                    tervane.kill();
                    tervane.waitForFinished();
                    continue;
                }
                EXPECT_EQ(tervane.exitCode(), 1);
                // The whole error text is compared, so the reason is given once and nothing else
                // is said. The name is the bare one, without its folder.
                EXPECT_EQ(tervane.readAllStandardError().toStdString(),
                          "tervane: \"" + std::string(name) + "\": " + reason.toStdString() +
                              ", so it is not read\n");
            }
        }
        // Takes away the link itself, not /dev/zero behind it, and so makes room for the saved
        // file that the later cases need.
        QFile::remove(path(file));
        if (!saved.isEmpty())
            writeFile(file, saved);
    }
}

// A NUL byte in a name would cut it where the system reads it: the command printed would
// not be the one run.
TEST_F(Commands, ANulByteInTheCustomExecutableIsRefusedWholeInEveryCommand) {
    saveWithWads();
    QByteArray ini = readFile(QStringLiteral("srv/tervane.ini"));
    const qsizetype line2 = ini.indexOf("\r\n") + 2;
    // The length has to be given, as the constructor would otherwise stop at the NUL and insert
    // nothing. It is 1 for the NUL, 1 for the blank and 5 for -evil, so 7.
    ini.insert(ini.indexOf("\r\n", line2), QByteArray("\0 -evil", 7));
    writeFile(QStringLiteral("srv/tervane.ini"), ini);
    for (const char* command : {"--print-command", "--check"}) {
        const Result r = run({QString::fromLatin1(command)});
        EXPECT_EQ(r.status, 1) << command;
        // Nothing on standard output: a command cut at the NUL must not be printed even in part.
        EXPECT_EQ(r.out, QString()) << command;
        EXPECT_EQ(r.err, QStringLiteral("tervane: \"tervane.ini\", line 2: the custom server "
                                        "executable \"%1\\0 -evil\" holds a NUL byte (shown as "
                                        "\\0), which no file name can hold. Correct or delete "
                                        "that line.\n")
                             .arg(settings.leCustomExe))
            << command;
    }
}

TEST_F(Commands, CheckPassesWhenEverythingIsFound) {
    saveWithWads();
    const Result r = run({QStringLiteral("--check")});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, QStringLiteral("No problems found in \"%1\".\n").arg(srv()));
    EXPECT_EQ(r.err, QString());
}

// WADDIR is the server's -waddir folder, where it looks for its own WAD: the check names the
// folder that lacks it and passes once it is there.
TEST_F(Commands, CheckNamesAWaddirWithoutZdaemonWad) {
    saveWithWads();
    makeDir(QStringLiteral("wads"));
    // From here the folder "wads" is searched for zdaemon.wad, and the copy that saveWithWads()
    // put into srv no longer counts.
    env.insert(QStringLiteral("WADDIR"), path(QStringLiteral("wads")));
    Result r = run({QStringLiteral("--check")});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, QStringLiteral("Server WAD: \"zdaemon.wad\" is not in the WAD folder \"%1\" "
                                    "(-waddir): the server stops with \"Can't find "
                                    "'zdaemon.wad'\". Put the zdaemon.wad that comes with the "
                                    "server in \"%1\".\n")
                         .arg(path(QStringLiteral("wads"))));
    // The only change between the two checks, so the pass that follows can come from nothing else.
    writeFile(QStringLiteral("wads/zdaemon.wad"), wadbuilder::build({}));
    r = run({QStringLiteral("--check")});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, QStringLiteral("No problems found in \"%1\".\n").arg(srv()));
}

// A line the server would split into a command of its own, as files saved before every
// value was checked may hold it, is named by its line and fails the check.
TEST_F(Commands, CheckNamesALineTheServerWouldSplitIntoACommand) {
    saveWithWads();
    QByteArray rsp = readFile(QStringLiteral("srv/default.rsp"));
    const QList<QByteArray> lines = rsp.split('\n');
    // The split at "\n" leaves the "\r" on each line, so it is part of what is looked for. The
    // index counts from 0 and the message from 1, hence the at + 1 below.
    const qsizetype at = lines.indexOf("-ip 127.0.0.1\r");
    ASSERT_GE(at, 0) << rsp.toStdString();
    rsp.replace("-ip 127.0.0.1\r\n", "-ip 127.0.0.1\t+echo\tX\r\n");
    writeFile(QStringLiteral("srv/default.rsp"), rsp);
    const Result r = run({QStringLiteral("--check")});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.out, QStringLiteral("default.rsp:%1: zserv splits \"-ip 127.0.0.1\\t+echo\\tX\" "
                                    "into 4 arguments, [-ip] [127.0.0.1] [+echo] [X], not the 2 "
                                    "the line stands for, [-ip] [127.0.0.1\\t+echo\\tX]. It "
                                    "would run +echo as a command.\n")
                         .arg(at + 1));
}

// An administrator's own config for the newer server, read by its "-cfg" line: only the two
// misspelt names and the value out of range are said, and the alternate named without
// ".wad" is found.
TEST_F(Commands, CheckReadsAnAdministratorsConfigAsTheNewerServerDoes) {
    settings.cbServerVersion = serverversion::Choose110;
    // This IWAD gets two real maps, where saveWithWads() writes one without any, so that the maps
    // can be looked up in it.
    QList<wadbuilder::Lump> maps = wadbuilder::doomMap("MAP01");
    maps += wadbuilder::doomMap("MAP07");
    writeFile(QStringLiteral("srv/DOOM2.WAD"), wadbuilder::build(maps, "IWAD"));
    for (const char* wad :
         {"srv/a.wad", "srv/b.wad", "srv/freedoom2.wad", "srv/blasphem.wad", "srv/zdaemon.wad"})
        writeFile(QString::fromLatin1(wad), wadbuilder::build({}));
    serverfiles::WriteSettingsFiles(settings, path(QStringLiteral("srv")), {}, {}, zserv110());
    // The generated config has to go first: QFile::copy() does not overwrite an existing file and
    // would return false.
    QFile::remove(path(QStringLiteral("srv/default.cfg")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TERVANE_TEST_DATA "/server/admin-zserv.cfg"),
                            path(QStringLiteral("srv/default.cfg"))));
    const Result r = run({QStringLiteral("--check")});
    // Warnings do not fail the check: three of them are printed, and the closing line still says
    // that no problems were found.
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out,
              QStringLiteral("warning: default.cfg:14: maxclients 200 is outside 2-100 clients: "
                             "the server runs 100.\n"
                             "warning: default.cfg:16: zserv 1.10 has no setting \"timelmit\": "
                             "\"set\" makes it a new variable and changes nothing; did you mean "
                             "timelimit?\n"
                             "warning: default.cfg:27: zserv 1.10 does not know \"sv_weapnstay\" "
                             "and skips the command; did you mean sv_weaponstay?\n"
                             "No problems found in \"%1\".\n")
                  .arg(srv()));
    EXPECT_EQ(r.err, QString());
}

TEST_F(Commands, RunReturnsTheServersStatus) {
    saveWithWads();
    env.insert(QStringLiteral("TERVANE_STANDIN"), QStringLiteral("exit 5"));
    const Result r = run({QStringLiteral("--run"), QStringLiteral("--dir"), srv()});
    EXPECT_EQ(r.status, 5) << r;
    EXPECT_EQ(r.out, QStringLiteral("standin started\n"));
}

// The server's own stand-in, given a WAD folder without its zdaemon.wad, stops at once: the
// run says it failed to start and why, not that it was refused.
TEST_F(Commands, RunSaysAServerWithoutZdaemonWadFailedToStart) {
    settings.leCustomExe = QStringLiteral(TERVANE_STANDIN_110);
    settings.cbServerVersion = serverversion::Choose110;
    writeFile(QStringLiteral("srv/default.cfg"), "gametype 0\n");
    // Left empty on purpose and passed below as the WAD folder. The settings are written by hand
    // here because saveWithWads() passes no such folder.
    makeDir(QStringLiteral("wads"));
    writeFile(QStringLiteral("srv/DOOM2.WAD"), wadbuilder::build({}, "IWAD"));
    for (const char* wad : {"srv/a.wad", "srv/b.wad"})
        writeFile(QString::fromLatin1(wad), wadbuilder::build({}));
    serverfiles::WriteSettingsFiles(settings, path(QStringLiteral("srv")),
                                    path(QStringLiteral("wads")), {}, zserv110());
    const Result r = run({QStringLiteral("--run"), QStringLiteral("--dir"), srv()});
    EXPECT_EQ(r.status, 1) << r;
    // The server's own last words come through on standard output. The error text then quotes the
    // same line as the reason, so both have to be there.
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Can't find 'zdaemon.wad'\n"))) << r;
    EXPECT_EQ(r.err, QStringLiteral("tervane: Server ended with status 1 within 5 s of its start: "
                                    "it failed to start: Can't find 'zdaemon.wad'\n"))
        << r;
}

TEST_F(Commands, RunRefusesAPortAlreadyTaken) {
    // Holds the port until the test ends, and so for the whole run of the program.
    const HeldUdpPort held;
    settings.sePort = held.port();
    saveWithWads();
    const Result r = run({QStringLiteral("--run")});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_TRUE(r.err.contains(QString::number(held.port()))) << r.err.toStdString();
    EXPECT_EQ(r.out, QString());
}

// Standard input reaches the server; a signal to tervane is passed on, the server is not
// started again although it restarts after a crash, and its ending is the status.
TEST_F(Commands, RunPassesInputAndSignalsOn) {
    // With restarts on, a server started again after the signal would print "standin started" a
    // second time, which the count at the end would show.
    settings.cbAutoRestart = true;
    saveWithWads();
    for (const int signal : {SIGINT, SIGTERM}) {
        QProcess tervane;
        start(tervane, {QStringLiteral("--run")});
        QByteArray output;
        // Reads until the text has come, or gives up when nothing arrives for 30 seconds. The
        // output is kept between calls, so a text that arrived in the same piece as an earlier one
        // is still found.
        const auto waitFor = [&](const QByteArray& text) {
            while (!output.contains(text) && tervane.waitForReadyRead(30000))
                output += tervane.readAllStandardOutput();
            return output.contains(text);
        };
        ASSERT_TRUE(waitFor("ready\n")) << output.toStdString();
        tervane.write("hello\n");
        ASSERT_TRUE(waitFor("echo: hello\n")) << output.toStdString();
        ::kill(static_cast<pid_t>(tervane.processId()), signal);
        ASSERT_TRUE(tervane.waitForFinished(30000));
        // What came between the last wait and the end; without it a late second start would be
        // left out of the count.
        output += tervane.readAllStandardOutput();
        EXPECT_EQ(tervane.exitStatus(), QProcess::NormalExit) << signal;
        // The shell's way of giving a signal as a status: 130 for SIGINT, which is 2, and 143 for
        // SIGTERM, which is 15. The program itself has to exit normally with that number and not
        // die of the signal.
        EXPECT_EQ(tervane.exitCode(), 128 + signal);
        EXPECT_EQ(output.count("standin started"), 1) << output.toStdString();
    }
}

// A server's escape sequences and other control characters: what --run, --attach and
// --status print shows them as marks, while the console log keeps them as printed.
const QByteArray kPrinted =
    "title \x1b]0;owned\x07 clear \x1b[2J\x1b[H del \x7f soh \x01 cr \r tab\tend\r\n";
// Each control character turns into ^ and the character whose code differs by 64: 0x07 becomes ^G
// as 0x47 is G, 0x1b becomes ^[ and 0x7f becomes ^?. The tab stays as it is. So does the line's
// end, which is left out here: a "\r" inside the line is marked, but the one before the "\n" is
// not.
const QString kShown =
    QStringLiteral("title ^[]0;owned^G clear ^[[2J^[[H del ^? soh ^A cr ^M tab\tend");

TEST_F(Commands, RunShowsTheServersControlCharactersAsMarks) {
    saveWithWads();
    // Sent as hex digits, since the orders are words parted by blanks and the text itself holds
    // blanks and control characters.
    env.insert(QStringLiteral("TERVANE_STANDIN"),
               QStringLiteral("bytes %1 exit 0").arg(QString::fromLatin1(kPrinted.toHex())));
    const Result r = run({QStringLiteral("--run"), QStringLiteral("--dir"), srv()});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, QStringLiteral("standin started\n") + kShown + QStringLiteral("\r\n"));
    // The log has to hold the raw bytes, unlike the output above. Its name carries the port.
    EXPECT_TRUE(readFile(QStringLiteral("srv/zserv-console-%1.log").arg(settings.sePort))
                    .contains(kPrinted));
}

TEST_F(Commands, AttachShowsTheServersControlCharactersAsMarks) {
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    saveWithWads();
    // No exit order this time: the server has to stay up to be attached to.
    env.insert(QStringLiteral("TERVANE_STANDIN"),
               QStringLiteral("bytes %1").arg(QString::fromLatin1(kPrinted.toHex())));
    QProcess running;
    start(running, {QStringLiteral("--run"), QStringLiteral("--dir"), srv()});
    QByteArray output;
    // Waits for the server to be up, as there is nothing to attach to before that.
    while (!output.contains("ready\n") && running.waitForReadyRead(30000))
        output += running.readAllStandardOutput();
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();

    QProcess attached;
    start(attached, {QStringLiteral("--attach"), QStringLiteral("--dir"), srv()});
    QByteArray seen;
    while (!seen.contains("ready\n") && attached.waitForReadyRead(30000))
        seen += attached.readAllStandardOutput();
    // The end of its input ends --attach but not the server, which the signal to the first process
    // then stops.
    attached.closeWriteChannel();
    EXPECT_TRUE(attached.waitForFinished(30000));
    ::kill(static_cast<pid_t>(running.processId()), SIGTERM);
    EXPECT_TRUE(running.waitForFinished(30000));
    // The server printed this line before anyone was attached, so --attach has to show earlier
    // output too. Here the line ends in a bare "\n", where --run passes the "\r\n" on.
    EXPECT_TRUE(seen.contains((kShown + QStringLiteral("\nready\n")).toUtf8()))
        << seen.toStdString();
    EXPECT_FALSE(seen.contains('\x1b'));
}

TEST_F(Commands, StatusShowsControlCharactersInTheServersLastWordAsMarks) {
    // The record is written by this process and read by the child, so both need the same runtime
    // folder; `env` sets it for the child alone.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    RecordKeeper record(srv(), settings.sePort, standinServer(), {}, path(QStringLiteral("log")));
    // Records a start that failed without starting any server, which lets the test choose the text
    // that --status has to show.
    record.refused(QStringLiteral("bad \x1b]0;owned\x07 config\x1b[2J"));
    ASSERT_TRUE(record.failure().isEmpty()) << record.failure().toStdString();
    const Result r = run({QStringLiteral("--status")});
    EXPECT_TRUE(r.out.contains(QStringLiteral("failed to start: bad ^[]0;owned^G config^[[2J\n")))
        << r;
    EXPECT_FALSE(r.out.contains(QChar(0x1b)));
}

// A server that ended by itself was not stopped: --status names how it ended and exits 3,
// as the manual says; a folder that is gone since is said to be.
TEST_F(Commands, StatusTellsAServerThatEndedByItselfFromAStoppedOne) {
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    saveWithWads();
    const struct {
        const char* standin;
        int status;
        const char* state;
    } cases[] = {{"exit 255", 255, "failed to start: standin started (exit status 255)"},
                 {"crash 11", 128 + 11, "failed to start: standin started (exit status 139)"},
                 {"exit 0", 0, "ended: exit status 0, at 20"}};
    for (const auto& c : cases) {
        env.insert(QStringLiteral("TERVANE_STANDIN"), QLatin1String(c.standin));
        EXPECT_EQ(run({QStringLiteral("--run"), QStringLiteral("--dir"), srv()}).status, c.status)
            << c.standin;
        const Result r = run({QStringLiteral("--status")});
        // 3 in all three cases, however the server ended: what counts is that none is running.
        EXPECT_EQ(r.status, 3) << r;
        EXPECT_TRUE(r.out.contains(QLatin1String(c.state))) << r;
        EXPECT_FALSE(r.out.contains(QStringLiteral("  stopped"))) << r;
    }
    ASSERT_TRUE(QDir().rename(srv(), path(QStringLiteral("gone"))));
    // Started without the helper, which would set srv as the working folder, and that has just
    // been renamed.
    QProcess status;
    status.setProcessEnvironment(env);
    status.setWorkingDirectory(m_dir.path());
    status.start(QStringLiteral(TERVANE_PROGRAM), {QStringLiteral("--status")});
    ASSERT_TRUE(status.waitForFinished(30000));
    const QString out = QString::fromUtf8(status.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("ended: exit status 0, at ")) &&
                out.contains(QStringLiteral(" (the folder no longer exists)\n")))
        << out.toStdString();
}

// Two servers run by --run are listed, attached to, stopped from the outside without a
// restart, and one killed with its supervisor is said to be down.
TEST_F(Commands, ServersStartedByRunAreListedAttachedAndStopped) {
    // The records this test reads are the ones the program writes.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    settings.cbAutoRestart = true;
    saveWithWads();
    makeDir(QStringLiteral("srv2"));
    // The same files under the same names, so both folders can be launched alike.
    for (const char* wad : {"srv2/DOOM2.WAD", "srv2/a.wad", "srv2/b.wad"})
        QFile::copy(path(QStringLiteral("srv/") + QFileInfo(QString::fromLatin1(wad)).fileName()),
                    path(QString::fromLatin1(wad)));
    // A port of its own, as both servers run at once. From here on `settings` holds the second
    // server's port, and the registry lookup further down relies on that.
    settings.sePort = freeUdpPort();
    serverfiles::WriteSettingsFiles(settings, path(QStringLiteral("srv2")), {}, {}, zserv108());
    const QString srv2 = QDir(path(QStringLiteral("srv2"))).canonicalPath();

    QProcess runs[2];
    const QString dirs[2] = {srv(), srv2};
    for (int i = 0; i < 2; ++i) {
        start(runs[i], {QStringLiteral("--run"), QStringLiteral("--dir"), dirs[i]});
        QByteArray output;
        // Each server has to be up before --status is asked, or its row could be absent.
        while (!output.contains("ready\n") && runs[i].waitForReadyRead(30000))
            output += runs[i].readAllStandardOutput();
        ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
    }
    Result r = run({QStringLiteral("--status")});
    EXPECT_EQ(r.status, 0) << r;
    // A row has the folder, two numbers, the time it has been up and the state. The pattern allows
    // any seconds but no full minute, which the few steps before it do not take.
    for (const QString& dir : dirs)
        EXPECT_TRUE(r.out.contains(
            QRegularExpression(QRegularExpression::escape(dir) +
                               QStringLiteral(" +\\d+ +\\d+ +00:00:\\d\\d  running"))))
            << r.out.toStdString();

    QProcess attached;
    start(attached, {QStringLiteral("--attach"), QStringLiteral("--dir"), srv()});
    QByteArray seen;
    while (!seen.contains("ready\n") && attached.waitForReadyRead(30000))
        seen += attached.readAllStandardOutput();
    // Typed into the attached process, yet answered by the server that the other process started:
    // the echo shows that input goes all the way there and back.
    attached.write("hello from outside\n");
    while (!seen.contains("echo: hello from outside\n") && attached.waitForReadyRead(30000))
        seen += attached.readAllStandardOutput();
    EXPECT_TRUE(seen.contains("echo: hello from outside\n")) << seen.toStdString();
    attached.closeWriteChannel();
    ASSERT_TRUE(attached.waitForFinished(30000));
    EXPECT_EQ(attached.exitCode(), 0);

    r = run({QStringLiteral("--stop"), QStringLiteral("--dir"), srv()});
    EXPECT_EQ(r.status, 0) << r;
    ASSERT_TRUE(runs[0].waitForFinished(30000));
    EXPECT_EQ(runs[0].exitCode(), 128 + SIGTERM);
    // The first start was already read while waiting for "ready", so any match in the rest would
    // be a restart.
    EXPECT_EQ(runs[0].readAllStandardOutput().count("standin started"), 0);
    r = run({QStringLiteral("--status")});
    // Still 0, as the second server is running. Once that one is gone too, the same command gives
    // 3.
    EXPECT_EQ(r.status, 0) << r;
    // In a stopped row the first number stays, while the second and the running time become
    // dashes.
    EXPECT_TRUE(r.out.contains(QRegularExpression(QRegularExpression::escape(srv()) +
                                                  QStringLiteral(" +\\d+ +- +-  stopped"))))
        << r.out.toStdString();

    // Everything killed at once, as a crash of the machine's session would.
    const std::optional<ServerRecord> second = registry::find(settings.sePort);
    // The record's process number serves for the group as well: given as a negative number, kill()
    // reaches the whole process group and not the server alone.
    ASSERT_TRUE(second);
    ::kill(static_cast<pid_t>(runs[1].processId()), SIGKILL);
    ::kill(-static_cast<pid_t>(second->pid), SIGKILL);
    ASSERT_TRUE(runs[1].waitForFinished(30000));
    // The kill returns before the process is gone, so the test waits until the registry sees that
    // too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !registry::isLive(*second); }, 10000));
    r = run({QStringLiteral("--status")});
    EXPECT_EQ(r.status, 3) << r;
    EXPECT_TRUE(r.out.contains(QRegularExpression(QRegularExpression::escape(srv2) +
                                                  QStringLiteral(" +\\d+ +- +-  stopped"))))
        << r.out.toStdString();
    // With nothing left to stop, --stop fails and names the folder, where stopping a live server
    // gave 0.
    r = run({QStringLiteral("--stop"), QStringLiteral("--dir"), srv2});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_TRUE(r.err.contains(srv2)) << r;
}

// --stop ends a forking server as the window's Stop does, saying what the window's console
// says: the child that ignores SIGTERM once the server ended, the server itself after the
// grace time. Nothing of the group is left, and the run is not started again.
TEST_F(Commands, StopEndsTheServersWholeProcessGroupAsTheWindowDoes) {
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    settings.cbAutoRestart = true;
    saveWithWads();
    // Linux keeps only the first 15 characters of a process's name, and the message shows that
    // short form.
    const QString program = QFileInfo(standinServer()).fileName().left(15);
    // In the first case the server obeys SIGTERM and only its child has to be killed, so the run
    // ends with 128 + 15 = 143. In the second the server ignores SIGTERM as well and is killed
    // when the grace time is over, so the run ends with 128 + 9 = 137.
    const struct {
        const char* orders;
        QString said; // %1 the child's process, %2 the program's name
        int runStatus;
    } cases[] = {
        {"child-stubborn",
         QStringLiteral(
             "Still alive in the server's process group after it ended, now killed: %1 (%2).\n"),
         128 + SIGTERM},
        {"ignore-term child-stubborn",
         QStringLiteral("The server did not end within 0.5 s: SIGKILL sent.\n"), 128 + SIGKILL},
    };
    const QRegularExpression childLine(QStringLiteral("child (\\d+)\n"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orders);
        env.insert(QStringLiteral("TERVANE_STANDIN"), QString::fromLatin1(c.orders));
        QProcess tervane;
        start(tervane, {QStringLiteral("--run")});
        QString output;
        // Waits for both lines, since the child and the server may print theirs in either order.
        while (!(output.contains(QLatin1String("ready\n")) && childLine.match(output).hasMatch()) &&
               tervane.waitForReadyRead(30000))
            output += QString::fromLocal8Bit(tervane.readAllStandardOutput());
        const QString child = childLine.match(output).captured(1);
        ASSERT_FALSE(child.isEmpty()) << output.toStdString();
        // Recorded once the relay says that the server runs, which may come after its output.
        std::optional<ServerRecord> record;
        // The lambda fills `record` as it polls, and the checks below take the server's process
        // number from it.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                record = registry::find(settings.sePort);
                return record && registry::state(*record) == ServerState::Running;
            },
            10000));

        int status = -1;
        QString said;
        {
            // The capture has a block of its own, so that it is over before the checks below print
            // anything.
            CapturedFd out(STDOUT_FILENO, path(QStringLiteral("stdout")));
            // Called directly and not through the program, because the grace time is an argument
            // here: half a second keeps the test short and is the 0.5 s of the expected message.
            status = cli::stop(srv(), GroupStop{std::chrono::milliseconds(500)});
            said = out.text();
        }
        EXPECT_EQ(status, 0) << said.toStdString();
        // Filled with replace() and not arg(): the second text has neither marker, and arg() would
        // warn about that.
        QString expected = c.said;
        expected.replace(QLatin1String("%1"), child).replace(QLatin1String("%2"), program);
        for (const QString& line :
             {QStringLiteral("Stop: SIGTERM sent to process %1.\n").arg(record->pid), expected,
              QStringLiteral("Stopped the server of \"%1\" on port %2 (process %3).\n")
                  .arg(srv())
                  .arg(settings.sePort)
                  .arg(record->pid)})
            EXPECT_TRUE(said.contains(line)) << line.toStdString() << "\nin:\n"
                                             << said.toStdString();
        EXPECT_TRUE(processGone(static_cast<pid_t>(record->pid)));
        const auto childPid = static_cast<pid_t>(child.toInt());
        EXPECT_TRUE(processGone(childPid));
        // Keeps a failed test from leaving a process behind that ignores SIGTERM.
        if (!processGone(childPid))
            ::kill(childPid, SIGKILL);
        // Asked by group and not by process, so a member the test does not know of would show up
        // as well.
        const QStringList left = processes::groupMembers(record->pid);
        EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();

        ASSERT_TRUE(tervane.waitForFinished(30000));
        EXPECT_EQ(tervane.exitCode(), c.runStatus);
        // The first start was read in the loop above; another one here would mean that the run
        // began again in spite of the stop.
        EXPECT_FALSE(tervane.readAllStandardOutput().contains("standin started"));
        const Result r = run({QStringLiteral("--status")});
        EXPECT_TRUE(r.out.contains(QRegularExpression(QRegularExpression::escape(srv()) +
                                                      QStringLiteral(" +\\d+ +- +-  stopped"))))
            << r;
    }
}

// A process SIGKILL cannot end (stood in for: the kernel ends every one a test can make) is
// named, and --stop fails.
TEST_F(Commands, StopNamesWhatOutlivesSigkillAndFails) {
    const ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(path(QStringLiteral("run"))));
    saveWithWads();
    QProcess tervane;
    start(tervane, {QStringLiteral("--run")});
    QByteArray output;
    while (!output.contains("ready\n") && tervane.waitForReadyRead(30000))
        output += tervane.readAllStandardOutput();
    ASSERT_TRUE(output.contains("ready\n")) << output.toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const std::optional<ServerRecord> record = registry::find(settings.sePort);
            return record && registry::state(*record) == ServerState::Running;
        },
        10000));

    // Both waits are cut short, as the process made up below does not go away and each would run
    // to its end.
    GroupStop how{std::chrono::milliseconds(500), std::chrono::milliseconds(200)};
    // Adds one made-up entry to the real members at each call, so the group is not seen empty even
    // when the server has long ended.
    how.members = [](qint64 group) {
        return processes::groupMembers(group) << QStringLiteral("4242 (stuck)");
    };
    int status = -1;
    QString said;
    {
        CapturedFd out(STDOUT_FILENO, path(QStringLiteral("stdout")));
        status = cli::stop(srv(), how);
        said = out.text();
    }
    EXPECT_EQ(status, 1) << said.toStdString();
    EXPECT_TRUE(said.contains(
        QLatin1String("Still in the server's process group after SIGKILL: 4242 (stuck).\n")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QLatin1String("Stopped the server"))) << said.toStdString();
    ASSERT_TRUE(tervane.waitForFinished(30000));
    // The real server did end at SIGTERM. Only the list of members was made up, so the run itself
    // ends as after any stop.
    EXPECT_EQ(tervane.exitCode(), 128 + SIGTERM);
}

TEST_F(Commands, AtQueuesTheLaunchWithTheRealScheduler) {
    AtDaemon daemon;
    // Needs a working scheduler on the machine; where none can be had, the test is skipped with
    // the reason and does not fail.
    if (const QString why = daemon.ensureRunning(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    saveWithWads();
    // Two minutes ago: almost a whole day ahead.
    const QTime time = QTime::currentTime().addSecs(-120);
    // The queue may hold jobs of others. Taking the numbers from before off those from after
    // leaves the one added here.
    const QStringList before = AtDaemon::jobNumbers();
    const Result r = run({QStringLiteral("--at"), time.toString(QStringLiteral("H:mm")),
                          QStringLiteral("--dir"), srv()});
    QStringList added = AtDaemon::jobNumbers();
    for (const QString& number : before)
        added.removeAll(number);
    ASSERT_EQ(added.size(), 1) << r;
    const QString queued =
        AtDaemon::run(QStringLiteral("at"), {QStringLiteral("-c"), added.first()});
    // Removed before the checks on its text, so that a failure there does not leave a real launch
    // in the queue.
    AtDaemon::run(QStringLiteral("atrm"), {added.first()});

    EXPECT_EQ(r.status, 0);
    // Typed without a leading zero or seconds, shown with both: 9:05 would come back as 09:05:00.
    EXPECT_EQ(r.out, QStringLiteral("Task added! The server starts at %1 (job %2).\n")
                         .arg(time.toString(QStringLiteral("HH:mm:00")), added.first()));
    // Tervane's own run, which records the server, not the batch file, which is not written.
    EXPECT_TRUE(
        queued.contains(QStringLiteral("sleep 0\nexec %1 --run --dir %2\n")
                            .arg(shellQuote(QStringLiteral(TERVANE_PROGRAM)), shellQuote(srv()))))
        << queued.right(300).toStdString();
    // The queued job calls the program itself, so no batch file is needed and none may appear.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("srv/myserver.bat"))));
}

// Stand-ins for the scheduler's tools on the search path: a queue of three jobs, two of
// them Tervane's, and an atrm that records what it removes.
class QueuedStarts : public Commands {
  protected:
    void SetUp() override {
        Commands::SetUp();
        makeDir(QStringLiteral("bin"));
        // The letter after the date is the queue, and "=" stands for a job that is running now. So
        // 5 is waiting, 6 is waiting but holds somebody else's command, and 7 has begun.
        script("atq", "printf '5\\tThu Dec 17 23:45:00 2026 a me\\n6\\tWed Dec 16 08:00:00 2026 a "
                      "me\\n7\\tWed Dec 16 21:30:15 2026 = me\\n'\n");
        // Answers only to -c, which prints a job's text. The line with tervane-start tells
        // Tervane's jobs from others and carries the port and folder. The doubled %% is for
        // printf: what comes out is a%20b, an encoded blank.
        script("at", "[ \"$1\" = -c ] || exit 9\ncase \"$2\" in\n"
                     "5) printf '#!/bin/sh\\nX=1; export X\\n# tervane-start port=10666 "
                     "folder=/srv/a%%20b\\nsleep 0\\n' ;;\n"
                     "6) printf '#!/bin/sh\\nbackup.sh\\n' ;;\n"
                     "7) printf '# tervane-start port=10667 folder=/srv/zd\\nsleep 15\\n' ;;\n"
                     "*) echo \"Cannot find jobid $2\" >&2; exit 1 ;;\nesac\n");
        // Adds each number to a file and removes nothing. If the file does not exist, atrm was not
        // called at all.
        script("atrm", "printf '%s\\n' \"$@\" >> '" + QFile::encodeName(path("atrm.args")) + "'\n");
        env.insert(QStringLiteral("PATH"),
                   path(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin"));
    }
    // Writes the script and makes it executable. A second call with the same name replaces the
    // first, which is how a test puts a queue of its own in place.
    void script(const char* name, const QByteArray& body) {
        const QString file = path(QStringLiteral("bin/") + QLatin1String(name));
        writeFile(QStringLiteral("bin/") + QLatin1String(name), "#!/bin/sh\n" + body);
        QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
    }
};

// Job 7 runs now (queue "="): its server is started, so it is queued no more.
TEST_F(QueuedStarts, ListShowsTervanesStartsSoonestFirst) {
    // Adds job 8, which has a higher number than job 5 but an earlier date and another queue
    // letter. An order by number would put 5 first, so the expected list shows that the date
    // decides.
    script("atq", "printf '5\\tThu Dec 17 23:45:00 2026 a me\\n6\\tWed Dec 16 08:00:00 2026 a "
                  "me\\n7\\tWed Dec 16 21:30:15 2026 = me\\n8\\tWed Dec 16 21:30:00 2026 b "
                  "me\\n'\n");
    script("at", "[ \"$1\" = -c ] || exit 9\ncase \"$2\" in\n"
                 "5) printf '# tervane-start port=10666 folder=/srv/a%%20b\\n' ;;\n"
                 "7) printf '# tervane-start port=10667 folder=/srv/zd\\n' ;;\n"
                 "8) printf '# tervane-start port=10668 folder=/srv/zd\\n' ;;\n"
                 "*) printf '#!/bin/sh\\nbackup.sh\\n' ;;\nesac\n");
    const Result r = run({QStringLiteral("--at"), QStringLiteral("list")});
    EXPECT_EQ(r.status, 0) << r;
    // Job 6 is left out as not Tervane's and job 7 as already running. The folder is shown
    // decoded: a%20b has become "a b".
    EXPECT_EQ(r.out, QStringLiteral("job 8, Wed 16 Dec 21:30, port 10668 in /srv/zd\n"
                                    "job 5, Thu 17 Dec 23:45, port 10666 in /srv/a b\n"))
        << r;
}

TEST_F(QueuedStarts, CancelRemovesOnlyATervaneStart) {
    // The two refusals come before the cancel that works, because each is proved by atrm.args not
    // being there yet.
    Result r = run({QStringLiteral("--at"), QStringLiteral("cancel"), QStringLiteral("6")});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_EQ(r.err, QStringLiteral("tervane: There is no start queued by Tervane with job number "
                                    "6: nothing was cancelled.\n"))
        << r;
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("atrm.args"))));

    // atrm would take the running job's file and report it cancelled while its server runs.
    r = run({QStringLiteral("--at"), QStringLiteral("cancel"), QStringLiteral("7")});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("tervane: The start of job 7 has run already: "
                                                "the server is started, not cancelled.")))
        << r;
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("atrm.args"))));

    r = run({QStringLiteral("--at"), QStringLiteral("cancel"), QStringLiteral("5")});
    EXPECT_EQ(r.status, 0) << r;
    EXPECT_EQ(r.out, QStringLiteral("Cancelled job 5.\n"));
    // Exactly one line, so atrm was called for job 5 alone.
    EXPECT_EQ(readFile(QStringLiteral("atrm.args")), QByteArray("5\n"));
}

TEST_F(QueuedStarts, AQueueThatCannotBeReadIsSaid) {
    QFile::remove(path(QStringLiteral("bin/atq")));
    env.insert(QStringLiteral("PATH"), path(QStringLiteral("bin")));
    const Result r = run({QStringLiteral("--at"), QStringLiteral("list")});
    EXPECT_EQ(r.status, 1) << r;
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("tervane: The scheduler \"atq\" could not be run")))
        << r;
}

TEST_F(Commands, InstallAndRemoveAService) {
    saveWithWads();
    // Lies below the folder that SetUp() gave as XDG_CONFIG_HOME, so the user's real units are not
    // touched.
    const QString unit = path(QStringLiteral("config/systemd/user/tervane-zd.service"));
    const QString enable = QStringLiteral("Wrote \"%1\". To start it now and at every boot:\n"
                                          "    systemctl --user enable --now tervane-zd.service\n"
                                          "    loginctl enable-linger\n")
                               .arg(unit);
    // The steps build on each other. Installing again gives the same answer as the first time; an
    // install for a folder without saved files fails and leaves the unit in place, so the first
    // removal after it succeeds; the second removal then finds no unit and fails.
    const struct {
        QStringList arguments;
        Result expected;
    } steps[] = {
        {{"--install-service", "zd"}, {0, enable, ""}},
        {{"--install-service", "zd"}, {0, enable, ""}},
        {{"--install-service", "zd", "--dir", "/"},
         {1, "", "tervane: Response file \"/default.rsp\" not found.\n"}},
        {{"--remove-service", "zd"}, {0, QStringLiteral("Removed \"%1\".\n").arg(unit), ""}},
        {{"--remove-service", "zd"},
         {1, "", QStringLiteral("tervane: No unit \"%1\".\n").arg(unit)}},
    };
    for (const auto& step : steps) {
        const Result r = run(step.arguments);
        EXPECT_EQ(r.status, step.expected.status) << step.arguments.join(' ').toStdString();
        EXPECT_EQ(r.out, step.expected.out) << step.arguments.join(' ').toStdString();
        EXPECT_EQ(r.err, step.expected.err) << step.arguments.join(' ').toStdString();
        // Compared right after each install that worked, as a later step removes the file. The
        // expected text is made with the same program path and the resolved folder.
        if (step.arguments.first() == QLatin1String("--install-service") && r.status == 0) {
            EXPECT_EQ(readFile(QStringLiteral("config/systemd/user/tervane-zd.service")),
                      userservice::unitText(QStringLiteral("zd"), QStringLiteral(TERVANE_PROGRAM),
                                            srv()));
        }
    }
}

// tervane hands its command line over: tervane-server started by itself answers the
// same, but names and describes itself in the usage.
TEST_F(Commands, TheServerProgramAnswersAsTervaneDoes) {
    saveWithWads();
    // None of these starts a server or changes the folder, so the second program meets the same
    // state as the first and the answers can be compared.
    const QStringList commands[] = {{"--version"},
                                    {"--bogus"},
                                    {"--check"},
                                    {"--print-command"},
                                    {"--status"},
                                    {"--stop"},
                                    {"--dir", "/nowhere", "--check"}};
    for (const QStringList& arguments : commands) {
        program = QStringLiteral(TERVANE_PROGRAM);
        const Result viaTervane = run(arguments);
        program = QStringLiteral(TERVANE_SERVER_PROGRAM);
        const Result alone = run(arguments);
        const QString usage = QStringLiteral("Usage: ");
        EXPECT_EQ(alone.status, viaTervane.status) << arguments.join(' ').toStdString();
        EXPECT_EQ(alone.out, viaTervane.out) << arguments.join(' ').toStdString();
        // Only the part before "Usage: " is compared, since the program's name differs after it.
        // Where there is no usage, section() gives the whole text and so all of it is compared.
        EXPECT_EQ(alone.err.section(usage, 0, 0), viaTervane.err.section(usage, 0, 0))
            << arguments.join(' ').toStdString();
        // Each program has to show its own name in the usage, or neither shows any usage at all.
        EXPECT_EQ(alone.err.contains(usage + QStringLiteral("tervane-server [options]")),
                  viaTervane.err.contains(usage + QStringLiteral("tervane [options]")))
            << arguments.join(' ').toStdString();
    }
}

TEST_F(Commands, TheServerProgramNamesItselfInItsUsageAndItsService) {
    saveWithWads();
    program = QStringLiteral(TERVANE_SERVER_PROGRAM);
    const Result help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: tervane-server [options]\n"))) << help;
    // Kept out of the comparison with tervane, which speaks of a display when it gets no
    // arguments. This program has no window to open, so it says that no command was given. The
    // line still begins with "tervane:", and only the hint names tervane-server.
    const Result bare = run({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.out, QString());
    EXPECT_EQ(bare.err, QStringLiteral("tervane: no command given; see tervane-server --help for "
                                       "the commands.\n"));
    EXPECT_EQ(run({QStringLiteral("--install-service"), QStringLiteral("zd")}).status, 0);
    // The unit has to start the program that installed it, so the path in it is tervane-server's
    // and not tervane's.
    EXPECT_EQ(
        readFile(QStringLiteral("config/systemd/user/tervane-zd.service")),
        userservice::unitText(QStringLiteral("zd"), QStringLiteral(TERVANE_SERVER_PROGRAM), srv()));
}

} // namespace
