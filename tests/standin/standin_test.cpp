// The server stand-ins behave as the tests of the launcher expect: command line, response
// file, configuration syntax, known commands per release, the game type refusal, the
// record file, the test hooks and stdio buffering.

#include "support/tempdir.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const QString kServer110 = QStringLiteral(TERVANE_STANDIN_110);
const QString kServer108 = QStringLiteral(TERVANE_STANDIN_108);

using Env = std::vector<std::pair<QString, QString>>;

QProcessEnvironment environment(const Env& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ZSERV_STANDIN_TICK_MS", "ZSERV_STANDIN_EXIT_AFTER_MS",
                             "ZSERV_STANDIN_CRASH", "ZSERV_STANDIN_RECORD"})
        env.remove(QString::fromLatin1(name));
    // Added after the removal, or a test's own hooks would be dropped too.
    for (const auto& [name, value] : extra)
        env.insert(name, value);
    return env;
}

// The exit code means something only when crashed is false; after a crash QProcess gives no valid
// one.
struct Result {
    int exitCode = -1;
    bool crashed = false;
    std::string out;
    std::string err;
};

// Runs a stand-in to its end (ten seconds at most) with `input` on standard input.
Result runServer(const QString& program, const QStringList& args, const QByteArray& input,
                 const Env& env = {},
                 QProcess::ProcessChannelMode mode = QProcess::SeparateChannels) {
    QProcess process;
    process.setProcessChannelMode(mode);
    process.setProcessEnvironment(environment(env));
    process.start(program, args);
    EXPECT_TRUE(process.waitForStarted(5000)) << program.toStdString();
    process.write(input);
    // The channel closes once the input is written, so the server reads to the end of its input
    // instead of waiting for more.
    process.closeWriteChannel();
    // A hang becomes a test failure, not a stuck run. The process is then killed and waited for,
    // so what it printed can still be read below.
    if (!process.waitForFinished(10000)) {
        ADD_FAILURE() << "still running: " << program.toStdString() << ' '
                      << args.join(u' ').toStdString();
        process.kill();
        process.waitForFinished();
    }
    Result result;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    // With merged channels both streams arrive here in the order they were received, and err stays
    // empty.
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

struct Case {
    const char* name;
    bool is110;
    std::vector<std::pair<const char*, const char*>> files;
    QStringList args;
    const char* input;
    int exitCode;
    const char* out;
    const char* err;
};

// Names the case in failures in place of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

const char kRefusal[] = "You need to specify at least the gametype before zserv will run.\n";

// Each line tries one rule: CRLF ends, blank lines, comments, commands parted by semicolons, and
// quotes that protect both ";" and "//". An escaped quote gives a plain quote, while a doubled
// backslash stays doubled. The empty pair of quotes is an empty word, a lone "set" prints nothing,
// and the last line has no line end.
const char kSyntaxCfg[] = "set gametype 1 // team game\r\n"
                          "\r\n"
                          "   \t\r\n"
                          "// a line of comment; echo no\r\n"
                          "hostname \"a\"; echo X\r\n"
                          "echo \"x; echo Y // kept\" // echo Z\r\n"
                          "echo \"a\\\"b\"   \"back\\\\slash\" \"\"\r\n"
                          "set\r\n"
                          "echo one;;echo two\r\n"
                          "echo last line without end";

// The space before the line end in the third line belongs to the empty word, as echo joins its
// words with single spaces. The map line comes last because the configuration runs before the map
// starts.
const char kSyntaxOut[] = "X\n"
                          "x; echo Y // kept\n"
                          "a\"b back\\\\slash \n"
                          "one\n"
                          "two\n"
                          "last line without end\n"
                          "Starting map MAP01\n";

// Run on both releases, so their command sets can be compared. Only rcon_pwd_10 is unknown to
// both, while sv_gravity and rcon_pwd_9 are known to both; the other commands belong to one
// release alone. Unknown ones are reported in the order of these lines.
const char kKnownCfg[] = "gametype 0\n"
                         "deathmatch 1\n"
                         "teamplay 0\n"
                         "ctf 0\n"
                         "sv_unlag 1\n"
                         "sv_unlag_report 0\n"
                         "sv_resend 1\n"
                         "limitpainelemental 1\n"
                         "cfg_activated 1\n"
                         "join_password x\n"
                         "lobby 1\n"
                         "dmflags3 0\n"
                         "sv_gravity 800\n"
                         "rcon_pwd_9 p\n"
                         "rcon_pwd_10 p\n";

const Case kCases[] = {
    {"Version", true, {}, {"--version"}, "", 0, "1.10.13\n", ""},
    {"Version108IsAnIgnoredWord",
     false,
     {},
     {"--version"},
     "quit\n",
     0,
     "Network initialised.\n",
     ""},
    {"RefusesWithoutGametype",
     true,
     {{"default.rsp", "-cfg zserv.cfg -waddir \"my wads\"\n+exec \"my cfg.cfg\"\n"},
      {"my wads/zdaemon.wad", ""},
      {"zserv.cfg", "hostname x\n"},
      {"my cfg.cfg", "deathmatch 1\n"}},
     {"@default.rsp"},
     "quit\n",
     255,
     "Found response file default.rsp!\n6 command-line args:\n-cfg\nzserv.cfg\n-waddir\n"
     "my wads\n+exec\nmy cfg.cfg\nUnknown command \"deathmatch\"\n",
     kRefusal},
    {"Release108NeedsNoGametype",
     false,
     {{"default.rsp", "-cfg zserv.cfg +exec \"my cfg.cfg\""},
      {"zserv.cfg", "hostname x\n"},
      {"my cfg.cfg", "deathmatch 1\n"}},
     {"@default.rsp"},
     "maplist\nquit\n",
     0,
     "Found response file default.rsp!\n4 command-line args:\n-cfg\nzserv.cfg\n+exec\n"
     "my cfg.cfg\nStarting map MAP01\nTOTAL: 0\n",
     ""},
    {"InvalidGametypeIsNotSet",
     true,
     {{"c.cfg", "gametype 7\n"}},
     {"-cfg", "c.cfg"},
     "",
     255,
     "Invalid gametype 7\n",
     kRefusal},
    {"Known110",
     true,
     {{"c.cfg", kKnownCfg}},
     {"-cfg", "c.cfg"},
     "quit\n",
     0,
     "Unknown command \"deathmatch\"\nUnknown command \"teamplay\"\nUnknown command \"ctf\"\n"
     "Unknown command \"sv_unlag\"\nUnknown command \"sv_unlag_report\"\n"
     "Unknown command \"sv_resend\"\nUnknown command \"limitpainelemental\"\n"
     "Unknown command \"cfg_activated\"\nUnknown command \"rcon_pwd_10\"\n"
     "Starting map MAP01\n",
     ""},
    {"Known108",
     false,
     {{"c.cfg", kKnownCfg}},
     {"-cfg", "c.cfg"},
     "quit\n",
     0,
     "Unknown command \"gametype\"\nUnknown command \"join_password\"\n"
     "Unknown command \"lobby\"\nUnknown command \"dmflags3\"\n"
     "Unknown command \"rcon_pwd_10\"\nStarting map MAP01\n",
     ""},
    {"ConfigSyntax", true, {{"c.cfg", kSyntaxCfg}}, {"-cfg", "c.cfg"}, "quit\n", 0, kSyntaxOut, ""},
    {"EscapedQuote110",
     true,
     {{"c.cfg", "gametype 0\necho \"a\\\"b; echo X\"\n"}},
     {"-cfg", "c.cfg"},
     "quit\n",
     0,
     "a\"b; echo X\nStarting map MAP01\n",
     ""},
    {"QuoteEndsWord108",
     false,
     {{"c.cfg", "echo \"a\\\"b; echo X\"\n"}},
     {"-cfg", "c.cfg"},
     "quit\n",
     0,
     "a\\b\nX\nStarting map MAP01\n",
     ""},
    {"MapsAndConsole",
     true,
     {{"c.cfg", "gametype 0\naddmap \"map05\"\naddmap map06\nmaplist\n"}},
     {"-cfg", "c.cfg"},
     "maplist; gametype 3\r\nmap map06\nquit\necho not run\n",
     0,
     "map05\nmap06\nTOTAL: 2\nStarting map map05\nmap05\nmap06\nTOTAL: 2\n"
     "gametype will be changed for next game.\nStarting map map06\n",
     ""},
    {"CommandLineOptionsAndCommands",
     true,
     {{"c.cfg", "echo cfg first\n"}},
     {"-cfg", "c.cfg", "-file", "a.wad", "b.wad", "+map", "MAP07", "-port", "+echo", "stray",
      "+set", "gametype", "4", "-nomsgbox", "+echo", "hi", "there"},
     "quit\n",
     0,
     "cfg first\nhi there\nStarting map MAP07\n",
     ""},
    {"NoCfgStartsNoMap",
     true,
     {{"g.cfg", "gametype 2\n"}},
     {"+exec", "g.cfg", "+echo", "hello"},
     "quit\n",
     0,
     "hello\nNetwork initialised.\n",
     ""},
    {"MissingCfgGoesOn",
     true,
     {},
     {"-cfg", "nope.cfg", "+gametype", "0"},
     "quit\n",
     0,
     "Couldn't exec nope.cfg\nStarting map MAP01\n",
     ""},
    {"MissingZdaemonWad",
     true,
     {{"wads/other.wad", ""}},
     {"-waddir", "wads"},
     "",
     1,
     "Can't find 'zdaemon.wad'\n",
     ""},
    {"MissingResponseFile",
     true,
     {},
     {"@nope.rsp"},
     "",
     1,
     "Can't open response file nope.rsp\n",
     ""},
};

// runServer sets no working directory, so the child uses the test's own. Names such as c.cfg are
// found only while that is the directory writeFile writes to.
class StandinCase : public TempDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StandinCase, Runs) {
    const Case& c = GetParam();
    for (const auto& [name, text] : c.files)
        writeFile(QString::fromUtf8(name), QByteArray(text));
    const Result result = runServer(c.is110 ? kServer110 : kServer108, c.args, c.input);
    // Checked before the exit code, which is not valid after a crash.
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
}

// The row's name becomes part of the test's name, so it has to be unique and made of letters and
// digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Table, StandinCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Standin : public TempDirTest {};

// The record holds the arguments first, then each command as parsed, in order.
TEST_F(Standin, RecordsWhatItUnderstood) {
    writeFile("s.rsp", "-cfg \"my cfg.cfg\" +echo hi");
    writeFile("my cfg.cfg", "set gametype 3\nhostname \"a\\\"b; echo X\"\ndeathmatch 1\n");
    // The record is an extra file beside the normal output, switched on by this variable.
    const Env env = {{"ZSERV_STANDIN_RECORD", path("record.txt")}};
    const Result result = runServer(kServer110, {"@s.rsp"}, "sv_unlag 0\nquit\n", env);
    EXPECT_EQ(result.exitCode, 0);
    // Quotes are gone from the arguments and "set gametype 3" is recorded as "gametype 3". The
    // order shows the phases: configuration file, then the command line's "+echo", then the
    // console input. Unknown commands are recorded too, marked as such.
    EXPECT_EQ(readFile("record.txt").toStdString(), "args -cfg my cfg.cfg +echo hi\n"
                                                    "gametype 3\n"
                                                    "hostname a\"b; echo X\n"
                                                    "unknown deathmatch\n"
                                                    "echo hi\n"
                                                    "unknown sv_unlag\n"
                                                    "quit\n");
}

// On a pipe standard output is held until exit while standard error is not.
TEST_F(Standin, StandardErrorOvertakesBufferedOutput) {
    writeFile("s.rsp", "-cfg c.cfg");
    writeFile("c.cfg", "echo configured\n");
    // The configuration sets no game type, so the server refuses. The refusal is the last thing it
    // prints, yet it comes first in the merged text, because the earlier lines sit in the buffer
    // until exit.
    const Result result = runServer(kServer110, {"@s.rsp"}, "", {}, QProcess::MergedChannels);
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.out, std::string(kRefusal) +
                              "Found response file s.rsp!\n2 command-line args:\n-cfg\nc.cfg\n"
                              "configured\n");
}

TEST_F(Standin, PipedOutputArrivesOnlyAtExit) {
    writeFile("c.cfg", "gametype 0\n");
    QProcess process;
    process.setProcessEnvironment(environment({{"ZSERV_STANDIN_TICK_MS", "50"}}));
    process.start(kServer110, {"-cfg", "c.cfg"});
    ASSERT_TRUE(process.waitForStarted(5000));
    // With a tick every 50 ms about ten lines are printed in this half second, but none leaves the
    // buffer.
    EXPECT_FALSE(process.waitForReadyRead(500));
    // A kill gives the process no chance to flush, so the lines held in its buffer are lost and
    // the output below is empty.
    process.kill();
    process.waitForFinished();
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());

    // The same server, now ending by itself after 400 ms: a normal exit flushes, and the held
    // lines appear.
    const Result ended =
        runServer(kServer110, {"-cfg", "c.cfg"}, "",
                  {{"ZSERV_STANDIN_TICK_MS", "50"}, {"ZSERV_STANDIN_EXIT_AFTER_MS", "400"}});
    EXPECT_EQ(ended.exitCode, 0);
    // A search from position 0 that returns 0 means the output begins with this text. Only the
    // first two ticks are compared, as the total depends on timing.
    EXPECT_EQ(ended.out.rfind("Starting map MAP01\ntick 1\ntick 2\n", 0), 0u) << ended.out;
}

// On a terminal each line arrives as it is printed.
TEST_F(Standin, TerminalOutputIsLineBuffered) {
    writeFile("c.cfg", "gametype 0\n");
    int master = -1;
    int slave = -1;
    // QProcess would connect the child through pipes. The child's standard output must be a
    // terminal for line buffering, so the test opens a pseudo-terminal and spawns the server on it
    // directly.
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in this order in the child: the slave end is first copied to standard input
    // and output, and only then are the original descriptors closed. Standard error stays shared
    // with the test.
    posix_spawn_file_actions_adddup2(&actions, slave, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addclose(&actions, slave);
    const std::string program = kServer110.toStdString();
    // argv holds pointers into these strings, so the vector must not change or go away before the
    // spawn.
    std::vector<std::string> words = {program, "-cfg", "c.cfg"};
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // posix_spawn finds the end of the arguments, and of the environment below, by a null pointer.
    argv.push_back(nullptr);
    const QProcessEnvironment env = environment({{"ZSERV_STANDIN_TICK_MS", "50"}});
    // Holds the "name=value" strings that envp points into, for the same reason.
    std::vector<std::string> pairs;
    for (const QString& pair : env.toStringList())
        pairs.push_back(pair.toStdString());
    std::vector<char*> envp;
    for (std::string& pair : pairs)
        envp.push_back(pair.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    // The child has its own copies by now. Once the parent's slave end is closed too, only the
    // child keeps the terminal open, so its exit ends the reading below instead of leaving it to
    // wait.
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    ASSERT_EQ(spawned, 0);

    std::string seen;
    pollfd ready{master, POLLIN, 0};
    // Stops at the first tick, or when half a second passes with nothing to read, so a server that
    // holds its output back ends the loop and fails the last check.
    while (seen.find("tick 1") == std::string::npos && ::poll(&ready, 1, 500) > 0) {
        char buffer[256];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        // On Linux, reading the master after the last slave end has closed gives an error and not
        // zero bytes, so both count as the end.
        if (got <= 0)
            break;
        // Reads may cut a line anywhere, so the pieces are joined before they are searched.
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    // The terminal turns each line feed into CR LF, unlike the pipes in the other tests. The
    // server was still running when this text was read, so no flush at exit can have produced it.
    EXPECT_NE(seen.find("Starting map MAP01\r\ntick 1"), std::string::npos) << seen;
}

// A server started detached reads /dev/null; it goes on until a signal ends it.
TEST_F(Standin, KeepsRunningAtEndOfInputUntilTerminated) {
    writeFile("c.cfg", "gametype 0\n");
    QProcess process;
    process.setProcessEnvironment(environment({}));
    // The null device reports end of input at the first read, so this shows that end of input
    // alone does not stop the server.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(kServer110, {"-cfg", "c.cfg"});
    ASSERT_TRUE(process.waitForStarted(5000));
    EXPECT_FALSE(process.waitForFinished(300));
    // Sends SIGTERM. The server dies of the signal instead of exiting by itself, which QProcess
    // reports as a crash exit.
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

TEST_F(Standin, CrashHookAbortsOnceTheMapStarted) {
    writeFile("c.cfg", "gametype 0\n");
    const Env crash = {{"ZSERV_STANDIN_CRASH", "1"}};
    EXPECT_TRUE(runServer(kServer110, {"-cfg", "c.cfg"}, "", crash).crashed);
    const Result noMap = runServer(kServer108, {}, "echo alive\nquit\n", crash);
    EXPECT_FALSE(noMap.crashed);
    EXPECT_EQ(noMap.out, "Network initialised.\nalive\n");
}

TEST_F(Standin, OnlyThe110BuildHoldsItsReleaseMarker) {
    QFile server110(kServer110);
    QFile server108(kServer108);
    ASSERT_TRUE(server110.open(QIODevice::ReadOnly));
    ASSERT_TRUE(server108.open(QIODevice::ReadOnly));
    // The marker is looked for in the bytes of the program file, without running it. The 1.08
    // check uses the shorter "ZServ/1.10", which rules out a marker of any 1.10 release and not
    // just this one.
    EXPECT_TRUE(server110.readAll().contains("ZServ/1.10.13"));
    EXPECT_FALSE(server108.readAll().contains("ZServ/1.10"));
}

} // namespace
