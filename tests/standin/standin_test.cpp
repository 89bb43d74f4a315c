// The server stand-ins behave as the tests of the launcher expect: command line, response
// file, configuration syntax, known commands per release, the game type refusal, the
// record file, the test hooks, stdio buffering, and the 1.10 settings: values by kind, the
// server's rules and forced values, DMFLAGS, get, cvarlist and the per-map overrides.

#include "settings/servervariables.h"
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

// Starts from the system's environment but drops the test hooks first, so that a hook set in the
// shell running the tests cannot change a result. The extras go in afterwards; in the other order
// the removal would take them out again.
QProcessEnvironment environment(const Env& extra) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"ZSERV_STANDIN_TICK_MS", "ZSERV_STANDIN_EXIT_AFTER_MS",
                             "ZSERV_STANDIN_CRASH", "ZSERV_STANDIN_RECORD"})
        env.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : extra)
        env.insert(name, value);
    return env;
}

// exitCode means something only when crashed is false, since a process ended by a signal has no
// exit code of its own.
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
    // The channel mode and the environment must be set before start(); they do not affect a
    // process already running.
    process.setProcessChannelMode(mode);
    process.setProcessEnvironment(environment(env));
    process.start(program, args);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // has to return a Result.
    EXPECT_TRUE(process.waitForStarted(5000)) << program.toStdString();
    // The end of input alone does not stop a server that has started. The input therefore needs a
    // "quit" unless the run ends by itself, through a refusal, a missing file or one of the hooks.
    process.write(input);
    process.closeWriteChannel();
    // A server that hangs is reported as a failure and then killed, so one bad case does not block
    // the rest of the run.
    if (!process.waitForFinished(10000)) {
        ADD_FAILURE() << "still running: " << program.toStdString() << ' '
                      << args.join(u' ').toStdString();
        process.kill();
        // Waits for the killed process to be gone, so that the status and the output read below
        // are final.
        process.waitForFinished();
    }
    Result result;
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.exitCode = process.exitCode();
    // With merged channels the error text arrives here too, in the order it reached the pipe, and
    // err stays empty.
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

struct Case {
    const char* name;
    bool is110;
    // Pairs of a relative path and its content, written before the start. A path may name a
    // subdirectory, as "my wads/zdaemon.wad" does.
    std::vector<std::pair<const char*, const char*>> files;
    QStringList args;
    // Sent as it stands; unlike the setting cases below, nothing appends a "quit".
    const char* input;
    int exitCode;
    const char* out;
    const char* err;
};

// Names the case in failures in place of its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Expected on standard error together with exit code 255.
const char kRefusal[] = "You need to specify at least the gametype before zserv will run.\n";

// Each line tries one rule: a comment after a command, blank lines, a line that is only a comment,
// two commands on one line, separators inside quotes, escapes, a bare "set", an empty command
// between two semicolons, and a last line without a line end. Most lines end in CR LF, which must
// not leak into the values.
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

// Inside quotes the semicolon and the slashes are plain text, so the second line keeps them. Of
// the escapes only the quote is resolved; the two backslashes in the file stay two. The empty
// quoted word still counts as a word, hence the blank at the end of the third line. The lone "set"
// and the empty command print nothing.
const char kSyntaxOut[] = "X\n"
                          "x; echo Y // kept\n"
                          "a\"b back\\\\slash \n"
                          "one\n"
                          "two\n"
                          "last line without end\n"
                          "Starting map MAP01\n";

// One text is given to both releases, and each must reject exactly the names it does not know.
// 1.10 rejects deathmatch and sv_unlag, 1.08 rejects gametype and lobby, both reject rcon_pwd_10,
// and neither complains about sv_gravity or rcon_pwd_9.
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

// Exit code 255 marks the refusal for want of a game type, 1 a file the server cannot do without;
// a missing -cfg file is only reported. The refusal comes after the command line's commands have
// run: in RefusesWithoutGametype the file named by +exec still prints its unknown command. An
// invalid value such as gametype 7 counts as none. In CommandLineOptionsAndCommands the "+echo"
// right after "-port" prints nothing, and "+map MAP07" takes effect last although it stands before
// the other commands.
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
    {"Settings108",
     false,
     {{"c.cfg", "sv_weaponstay 1\nmaxteams 9\nhostname two words\n"}},
     {"-cfg", "c.cfg"},
     "get hostname\nhostname\ncvarlist\nlist_cvaroverride\nadd_cvaroverride map02 fraglimit 5\n"
     "maxclients 5\nquit\n",
     0,
     "Starting map MAP01\nUnknown command \"get\"\nUnknown command \"cvarlist\"\n"
     "Unknown command \"list_cvaroverride\"\n",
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
    // Split at spaces and tabs; a quote begins a word in the middle of one and ends it, and
    // one left open runs over the lines after it.
    // At spaces and tabs; a quote begins a word in the middle of one, a closing one ends it,
    // and one left open runs over the lines after it.
    {"ResponseFileSplitting",
     true,
     {{"s.rsp", "-file\tq\"a b.wad\"\r\n\"a\"b \"\"\r\n+echo \"one\r\ntwo\r\n"}},
     {"@s.rsp"},
     "",
     255,
     "Found response file s.rsp!\n8 command-line args:\n-file\nq\na b.wad\na\nb\n\n+echo\n"
     "one\r\ntwo\r\n\none\r\ntwo\r\n\n",
     kRefusal},
    {"MissingResponseFile",
     true,
     {},
     {"@nope.rsp"},
     "",
     1,
     "Can't open response file nope.rsp\n",
     ""},
};

// The files are written and named by relative paths and runServer sets no working directory, so
// the server finds them only if the temporary directory is the current one.
class StandinCase : public TempDirTest, public ::testing::WithParamInterface<Case> {};

TEST_P(StandinCase, Runs) {
    const Case& c = GetParam();
    for (const auto& [name, text] : c.files)
        writeFile(QString::fromUtf8(name), QByteArray(text));
    // The files must be in place by now, as the server reads them while starting.
    const Result result = runServer(c.is110 ? kServer110 : kServer108, c.args, c.input);
    // Checked first, because the exit code below says little about a process that crashed.
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
}

// Uses the case's name in the test's name. GoogleTest wants such names unique and made of letters
// and digits, so a new row must keep to that.
INSTANTIATE_TEST_SUITE_P(Table, StandinCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A 1.10 server on a config and console lines: the config's output, the map start, the
// console's output.
struct SettingCase {
    const char* name;
    // Must set a game type, or the server refuses to run and the console lines are not reached.
    const char* cfg;
    // Needs no "quit"; the test appends it.
    const char* input;
    const char* out;
};

void PrintTo(const SettingCase& c, std::ostream* out) {
    *out << c.name;
}

// Values outside a range are treated in different ways: maxteams 9 is cut to 4, warmup_timelimit
// 1001 falls back to 5, and sv_intermissiontime takes 0 or 3 to 300 and turns 2 or 301 into 0.
// After the first map some settings wait for the next one, so timelimit 20 still reads 10 until
// "map MAP04". A flag switch changes one bit of its word: with dmflags at 8, sv_weaponstay adds 4
// and prints 12, and turning it off prints 8 again. In the other direction, dmflags 4 makes
// sv_weaponstay read true.
const SettingCase kSettingCases[] = {
    {"Clamp", "gametype 0\nmaxteams 9\nsv_ammomultiplier -3\n",
     "maxteams\nsv_ammomultiplier\nmaxteams 0\nmaxteams\nset skill 7\nskill\nmap MAP02\nskill\n",
     "Starting map MAP01\n\"maxteams\" is \"4\"\n\"sv_ammomultiplier\" is \"0\"\n"
     "\"maxteams\" is \"1\"\nskill will be changed for next game.\n\"skill\" is \"2\"\n"
     "Starting map MAP02\n\"skill\" is \"4\"\n"},
    {"ResetOutsideTheRange", "gametype 0\nwarmup_timelimit 1001\n",
     "warmup_timelimit\nwarmup_timelimit 1000\nwarmup_timelimit\nwarmup_timelimit -1\n"
     "warmup_timelimit\nwarmup_timelimit 0\nwarmup_timelimit\n",
     "Starting map MAP01\n\"warmup_timelimit\" is \"5\"\n\"warmup_timelimit\" is \"1000\"\n"
     "\"warmup_timelimit\" is \"5\"\n\"warmup_timelimit\" is \"0\"\n"},
    {"ZeroOrRange", "gametype 0\nsv_intermissiontime 2\nget sv_intermissiontime\n",
     "sv_intermissiontime 3; sv_intermissiontime\nsv_intermissiontime 300; sv_intermissiontime\n"
     "sv_intermissiontime 301; sv_intermissiontime\nsv_intermissiontime 30; sv_intermissiontime\n"
     "sv_intermissiontime -5; sv_intermissiontime\n",
     "\"sv_intermissiontime\" is \"0\"\nStarting map MAP01\n\"sv_intermissiontime\" is \"3\"\n"
     "\"sv_intermissiontime\" is \"300\"\n\"sv_intermissiontime\" is \"0\"\n"
     "\"sv_intermissiontime\" is \"30\"\n\"sv_intermissiontime\" is \"0\"\n"},
    {"SetOnceAfterAChangeFromTheDefault",
     "gametype 0\nmaster_advertise 1\nmaster_advertise 0\nmaster_advertise 2\n"
     "set http_title \"My games\"\n",
     "master_advertise\nset http_title other\nhttp_title\nmax_transfers 30\nmax_transfers 5\n"
     "max_transfers\n",
     "master_advertise can be set only once.\nStarting map MAP01\n"
     "\"master_advertise\" is \"0\"\nhttp_title can be set only once.\n"
     "\"http_title\" is \"My games\"\n\"max_transfers\" is \"5\"\n"},
    {"ReadOnly", "gametype 0\ncv_gmtime 5\n", "set cv_localtime 5\n",
     "cv_gmtime is write protected.\nStarting map MAP01\ncv_localtime is write protected.\n"},
    {"LatchedAfterTheFirstMap", "gametype 0\ntimelimit 10\nset password first\n",
     "timelimit\npassword\ntimelimit 20; set password second; gametype 3\ntimelimit\npassword\n"
     "gametype\nfraglimit 30; fraglimit\nmap MAP04\ntimelimit\npassword\ngametype\nfraglimit\n",
     "Starting map MAP01\n\"timelimit\" is \"10\"\n\"password\" is \"first\"\n"
     "timelimit will be changed for next game.\npassword will be changed for next game.\n"
     "gametype will be changed for next game.\n\"timelimit\" is \"10\"\n"
     "\"password\" is \"first\"\n\"gametype\" is \"0\"\n\"fraglimit\" is \"30\"\n"
     "Starting map MAP04\n\"timelimit\" is \"20\"\n\"password\" is \"second\"\n"
     "\"gametype\" is \"3\"\n\"fraglimit\" is \"0\"\n"},
    {"MaxclientsFromTheConfigOnly",
     "gametype 0\nmaxplayers 50\nmaxclients 8\nmaxplayers 6\nmaxclients 7\n",
     "maxclients\nmaxplayers\nmaxclients 20\nmaxclients\n",
     "Starting map MAP01\n\"maxclients\" is \"7\"\n\"maxplayers\" is \"6\"\n"
     "maxclients can be set only once.\n\"maxclients\" is \"7\"\n"},
    {"MaxclientsZeroRunsAsTwo", "gametype 0\nmaxclients 0\n", "maxclients; maxplayers\n",
     "Starting map MAP01\n\"maxclients\" is \"2\"\n\"maxplayers\" is \"2\"\n"},
    {"FlagSwitchesPrintTheirWord",
     "gametype 0\nset sv_weaponstay 1\ndmflags 8\nsv_weaponstay 1\nsv_instatele 1\n"
     "sv_nochasemode true\nsv_weapondrop 1\n",
     "dmflags\nsv_weaponstay 0\nsv_weaponstay\ndmflags3\nsv_instatele 0\ndmflags2\n"
     "sv_weapondrop\n",
     "> dmflags now: 4\n> dmflags now: 12\n> dmflags3 now: 1\n> dmflags3 now: 3\n"
     "> dmflags2 now: 2\nStarting map MAP01\n\"dmflags\" is \"12\"\n> dmflags now: 8\n"
     "\"sv_weaponstay\" is \"false\"\n\"dmflags3\" is \"3\"\n> dmflags3 now: 2\n"
     "\"dmflags2\" is \"2\"\n\"sv_weapondrop\" is \"true\"\n"},
    {"FlagWordsSetTheirSwitches", "gametype 0\ndmflags 4\nget sv_weaponstay\n",
     "dmflags 4294967295\ndmflags\nsv_nomonsters\ndmflags -1\nsv_weaponstay 0\n"
     "dmflags 0; sv_weaponstay; sv_nomonsters\ndmflags3 8; sv_noepisodereset; sv_instatele\n",
     "\"sv_weaponstay\" is \"true\"\nStarting map MAP01\n\"dmflags\" is \"2147483647\"\n"
     "\"sv_nomonsters\" is \"true\"\n> dmflags now: -5\n\"sv_weaponstay\" is \"false\"\n"
     "\"sv_nomonsters\" is \"false\"\n\"sv_noepisodereset\" is \"true\"\n"
     "\"sv_instatele\" is \"false\"\n"},
    {"AdvertisedSpamLimits", "gametype 0\nspam_limit 7\nspam_window 20\n",
     "spam_limit; spam_window\n",
     "Starting map MAP01\n\"spam_limit\" is \"4\"\n\"spam_window\" is \"10\"\n"},
    {"UnadvertisedSpamLimits", "gametype 0\nmaster_advertise 0\nspam_limit 7\nspam_window 20\n",
     "spam_limit; spam_window\n",
     "Starting map MAP01\n\"spam_limit\" is \"7\"\n\"spam_window\" is \"20\"\n"},
    {"TeamGoalsRunNoFraglimit", "gametype 5\nfraglimit 20\n",
     "fraglimit\ngametype 6\nmap MAP02\nfraglimit\ngametype 1\nmap MAP03\nfraglimit\n",
     "Starting map MAP01\n\"fraglimit\" is \"0\"\ngametype will be changed for next game.\n"
     "Starting map MAP02\n\"fraglimit\" is \"0\"\ngametype will be changed for next game.\n"
     "Starting map MAP03\n\"fraglimit\" is \"20\"\n"},
    {"Duel", "gametype 9\nmaxplayers 8\novertime 0\n",
     "maxplayers; overtime; sv_deathlimit\nsv_deathlimit 5; sv_deathlimit\n"
     "sv_deathlimit 30; sv_deathlimit\n",
     "Starting map MAP01\n\"maxplayers\" is \"2\"\n\"overtime\" is \"true\"\n"
     "\"sv_deathlimit\" is \"60\"\n\"sv_deathlimit\" is \"15\"\n\"sv_deathlimit\" is \"30\"\n"},
    {"Survival", "gametype 4\nmaxlives 0\n",
     "maxlives; sv_deathlimit\nsv_deathlimit 0; sv_deathlimit\nsv_deathlimit 3; sv_deathlimit\n"
     "sv_deathlimit 1; sv_deathlimit\nsv_deathlimit 6; sv_deathlimit\nmaxplayers; overtime\n",
     "Starting map MAP01\n\"maxlives\" is \"1\"\n\"sv_deathlimit\" is \"5\"\n"
     "\"sv_deathlimit\" is \"5\"\n\"sv_deathlimit\" is \"3\"\n\"sv_deathlimit\" is \"1\"\n"
     "\"sv_deathlimit\" is \"5\"\n\"maxplayers\" is \"100\"\n\"overtime\" is \"true\"\n"},
    {"UnknownNames", "gametype 0\nset myres \"a b\"\nset myres2 1\nnosuch 1\n",
     "get myres\nmyres2\nmyres2 2; get myres2\nget nosuch\nnosuch\nset nosuch\n",
     "Unknown command \"nosuch\"\nStarting map MAP01\n\"myres\" is \"a b\"\n"
     "\"myres2\" is \"1\"\n\"myres2\" is \"2\"\n\"nosuch\" is unset\n"
     "Unknown command \"nosuch\"\nUnknown command \"nosuch\"\n"},
    {"AValueOfSeveralWordsSetsNothing",
     "gametype 0\nhostname Two words\nset optional_wads a.wad b.wad\nset newname x y\n",
     "hostname\noptional_wads\nget newname\n",
     "usage: set <variable> <value>\nusage: set <variable> <value>\n"
     "usage: set <variable> <value>\nStarting map MAP01\n\"hostname\" is \"ZDaemon Server\"\n"
     "\"optional_wads\" is \"\"\n\"newname\" is unset\n"},
    {"Overrides",
     "gametype 0\nadd_cvaroverride map02 hostname \"Map two server\"\n"
     "add_cvaroverride map02 fraglimit 50\nadd_cvaroverride map03 hostname Map three\n"
     "add_cvaroverride map02 fraglimit 60\n",
     "list_cvaroverride\n",
     "Override for map02: hostname = \"Map two server\"\n"
     "Override for map02: fraglimit = \"50\"\nOverride for map02: fraglimit = \"60\"\n"
     "Starting map MAP01\n"
     "-----------------------------------------------------------------------------\n"
     "Map: CVAR: Override\n"
     "-----------------------------------------------------------------------------\n"
     "map02: hostname: \"Map two server\"\nmap02: fraglimit: \"60\"\n"
     "-----------------------------------------------------------------------------\n"},
    {"NoOverrides", "gametype 0\nadd_cvaroverride map02 hostname Map two\n", "list_cvaroverride\n",
     "Starting map MAP01\nCVAR OVERRIDE LIST EMPTY\n"},
};

class StandinSetting : public TempDirTest, public ::testing::WithParamInterface<SettingCase> {};

TEST_P(StandinSetting, Runs) {
    const SettingCase& c = GetParam();
    writeFile("c.cfg", c.cfg);
    // The "quit" follows the case's lines directly, so each input has to end with a line end.
    const Result result = runServer(kServer110, {"-cfg", "c.cfg"}, QByteArray(c.input) + "quit\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Table, StandinSetting, ::testing::ValuesIn(kSettingCases),
                         [](const auto& info) { return std::string(info.param.name); });

class Standin : public TempDirTest {};

// Each value is set on the console, alternately with and without `set`, and read back.
TEST_F(Standin, ValuesAreHeldByKind) {
    // A switch goes by the whole part of a number, so 0.5 is false and 1.5 is true; of the words
    // only "true" turns it on here, not "on". A whole number is read up to the first other
    // character and held within 32 bits, so 4294967296 becomes 2147483647. A decimal number shows
    // six significant digits. Neighbouring rows of one name hold different values, so a line that
    // set nothing would show.
    const struct {
        const char* name;
        const char* value;
        const char* held;
    } cases[] = {
        {"lobby", "-1", "true"},
        {"lobby", "0", "false"},
        {"lobby", "1", "true"},
        {"lobby", "0.5", "false"},
        {"lobby", "1.5", "true"},
        {"lobby", "abc", "false"},
        {"lobby", "2", "true"},
        {"lobby", "false", "false"},
        {"lobby", "true", "true"},
        {"lobby", "on", "false"},
        {"fraglimit", "12abc", "12"},
        {"fraglimit", "-7", "-7"},
        {"fraglimit", "1.9", "1"},
        {"fraglimit", "abc", "0"},
        {"fraglimit", "+5", "5"},
        {"fraglimit", "4294967296", "2147483647"},
        {"fraglimit", "-99999999999", "-2147483648"},
        {"log_disposition", "1", "1"},
        {"sv_gravity", "800.123456789", "800.123"},
        {"sv_gravity", "0.00390625", "0.00390625"},
        {"sv_gravity", "1e10", "1e+10"},
        {"sv_gravity", "12abc", "12"},
        {"sv_gravity", "abc", "0"},
        {"hostname", "\"a \\\"b\\\"; c\"", "a \"b\"; c"},
        {"join_password", "\"se cret\"", "se cret"},
        {"rcon_pwd_3", "\"\"", ""},
    };
    // Without a game type the server would refuse to run.
    writeFile("c.cfg", "gametype 0\n");
    QByteArray input;
    std::string expected = "Starting map MAP01\n";
    bool viaSet = false;
    for (const auto& c : cases) {
        // The first row sends "lobby -1" and then "get lobby", the second "set lobby 0" and then
        // "lobby". Both ways to set and both ways to read must give the same answer line.
        input += QByteArray(viaSet ? "set " : "") + c.name + ' ' + c.value + '\n';
        input += QByteArray(viaSet ? "" : "get ") + c.name + '\n';
        expected += std::string("\"") + c.name + "\" is \"" + c.held + "\"\n";
        viaSet = !viaSet;
    }
    // The whole output is compared, so a complaint about any of the lines would fail the test as
    // well.
    const Result result = runServer(kServer110, {"-cfg", "c.cfg"}, input + "quit\n");
    EXPECT_EQ(result.out, expected);
}

// Every row of the table is a setting: it answers with its default and cvarlist shows it
// under its flags, then the count.
TEST_F(Standin, KnowsEverySettingOfTheTable) {
    // The additional variable is not in the table; it shows that cvarlist also lists and counts
    // names made with "set".
    writeFile("c.cfg", "gametype 0\nset myres x\n");
    QByteArray input;
    for (const servervariables::Variable& v : servervariables::all())
        input += "get " + v.name.toUtf8() + '\n';
    const Result result = runServer(kServer110, {"-cfg", "c.cfg"}, input + "cvarlist\nquit\n");
    const QStringList lines = QString::fromStdString(result.out).split(u'\n');
    const qsizetype count = servervariables::all().size();
    // One line for the map, one answer per setting, one listed line per setting, and three more:
    // myres, the count, and the empty text that split leaves after the last line end. This is an
    // ASSERT because the code below indexes up to these positions.
    ASSERT_EQ(lines.size(), 1 + count + count + 3) << result.out;
    auto line = [&](qsizetype i) { return lines[i].toStdString(); };
    EXPECT_EQ(line(0), "Starting map MAP01");
    for (qsizetype i = 0; i < count; ++i) {
        const servervariables::Variable& v = servervariables::all()[i];
        QString value = v.defaultValue;
        // A switch answers with a word whatever the table holds, so its default is brought to
        // "true" or "false" first.
        if (v.kind == servervariables::Kind::Switch)
            value = servervariables::switchOn(v.defaultValue) ? "true" : "false";
        // Three fixed columns: A in the first, S in the second, any other flag in the third. The
        // flags "SL" thus give " SL" and a lone "S" gives " S ", as cvarlist prints them.
        QString flags = "   ";
        for (const QChar c : v.flags)
            flags[c == u'A' ? 0 : c == u'S' ? 1 : 2] = c;
        const std::string answer = ("\"" + v.name + "\" is \"").toStdString();
        const std::string listed = (flags + ' ' + v.name + " \"").toStdString();
        // For a read-only variable only the beginning of the line is compared, since its value,
        // such as the current time, need not equal the table's default. rfind with position 0
        // tests for a prefix.
        if (v.readOnly) {
            EXPECT_EQ(line(1 + i).rfind(answer, 0), 0u) << line(1 + i);
            EXPECT_EQ(line(1 + count + i).rfind(listed, 0), 0u) << line(1 + count + i);
        } else {
            EXPECT_EQ(line(1 + i), answer + value.toStdString() + '"');
            EXPECT_EQ(line(1 + count + i), listed + value.toStdString() + '"');
        }
    }
    // Comes right after the table's lines, at 1 + 2 * count, and carries marks of its own.
    EXPECT_EQ(line(1 + 2 * count), " C* myres \"x\"");
    // One more than the table, for myres.
    EXPECT_EQ(line(2 + 2 * count), std::to_string(count + 1) + " cvars");
    // Pins the size of the table, so a row lost from it is noticed although the loops above would
    // simply run shorter. The next test relies on the same number.
    EXPECT_EQ(count, 186);
}

// cvarlist shows a switch and its word alike, and the value the server runs with.
TEST_F(Standin, CvarlistShowsTheValuesInForce) {
    // Sets one flag through its switch and another through its word, so both directions must show
    // in the list. The game type brings maxplayers down from 8 to 2.
    writeFile("c.cfg", "gametype 9\nsv_weapondrop 1\ndmflags 4\nmaxplayers 8\n");
    // Typed after the map has started, so timelimit 5 waits for the next map and the list must
    // still show 0.
    const Result result = runServer(kServer110, {"-cfg", "c.cfg"}, "timelimit 5\ncvarlist\nquit\n");
    for (const char* line :
         {" S  dmflags \"4\"", " S  sv_weaponstay \"true\"", " S  dmflags2 \"2\"",
          " S  sv_weapondrop \"true\"", " S  sv_telemissiles \"false\"", " S  maxplayers \"2\"",
          " SL timelimit \"0\"", " S  spam_limit \"4\"", "186 cvars"})
        EXPECT_NE(result.out.find(std::string("\n") + line + "\n"), std::string::npos) << line;
}

// The record holds the arguments first, then each command as parsed, in order.
TEST_F(Standin, RecordsWhatItUnderstood) {
    writeFile("s.rsp", "-cfg \"my cfg.cfg\" +echo hi");
    writeFile("my cfg.cfg", "set gametype 3\nhostname \"a\\\"b; echo X\"\ndeathmatch 1\n");
    // The hook names the file that the server writes its record to; it is read only after the
    // process has ended.
    const Env env = {{"ZSERV_STANDIN_RECORD", path("record.txt")}};
    const Result result = runServer(kServer110, {"@s.rsp"}, "sv_unlag 0\nset myres 1\nquit\n", env);
    EXPECT_EQ(result.exitCode, 0);
    // The arguments are joined with blanks, so the quotes around "my cfg.cfg" are gone. A "set" is
    // left out before the name, and the config's commands come before the command line's "+echo".
    // A name outside the table is recorded as unknown even where "set" creates it, as with myres.
    EXPECT_EQ(readFile("record.txt").toStdString(), "args -cfg my cfg.cfg +echo hi\n"
                                                    "gametype 3\n"
                                                    "hostname a\"b; echo X\n"
                                                    "unknown deathmatch\n"
                                                    "echo hi\n"
                                                    "unknown sv_unlag\n"
                                                    "unknown myres\n"
                                                    "quit\n");
}

// On a pipe standard output is held until exit while standard error is not.
TEST_F(Standin, StandardErrorOvertakesBufferedOutput) {
    writeFile("s.rsp", "-cfg c.cfg");
    writeFile("c.cfg", "echo configured\n");
    // Merging sends both streams into one pipe, so the text shows the order in which they were
    // written out. The refusal is printed after the config has run, yet it comes first.
    const Result result = runServer(kServer110, {"@s.rsp"}, "", {}, QProcess::MergedChannels);
    // The refusal ends the server by itself, so the input can stay empty.
    EXPECT_EQ(result.exitCode, 255);
    EXPECT_EQ(result.out, std::string(kRefusal) +
                              "Found response file s.rsp!\n2 command-line args:\n-cfg\nc.cfg\n"
                              "configured\n");
}

TEST_F(Standin, PipedOutputArrivesOnlyAtExit) {
    writeFile("c.cfg", "gametype 0\n");
    QProcess process;
    // A tick every 50 ms gives the server plenty to print during the half second below, so silence
    // means that the output is held back and not that there was none.
    process.setProcessEnvironment(environment({{"ZSERV_STANDIN_TICK_MS", "50"}}));
    process.start(kServer110, {"-cfg", "c.cfg"});
    ASSERT_TRUE(process.waitForStarted(5000));
    EXPECT_FALSE(process.waitForReadyRead(500));
    // A kill leaves the process no chance to flush, so what it had buffered is lost and the output
    // stays empty.
    process.kill();
    process.waitForFinished();
    EXPECT_EQ(process.readAllStandardOutput(), QByteArray());

    // The same server ending normally after 400 ms does flush. Only the first two ticks are
    // compared, because how many fit into that time depends on the machine.
    const Result ended =
        runServer(kServer110, {"-cfg", "c.cfg"}, "",
                  {{"ZSERV_STANDIN_TICK_MS", "50"}, {"ZSERV_STANDIN_EXIT_AFTER_MS", "400"}});
    EXPECT_EQ(ended.exitCode, 0);
    EXPECT_EQ(ended.out.rfind("Starting map MAP01\ntick 1\ntick 2\n", 0), 0u) << ended.out;
}

// On a terminal each line arrives as it is printed.
TEST_F(Standin, TerminalOutputIsLineBuffered) {
    writeFile("c.cfg", "gametype 0\n");
    // The test keeps the master end and reads from it; the slave end becomes the server's
    // terminal.
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    // Spawned by hand because QProcess would connect the output through a pipe, where it is not
    // line buffered. The actions run in the child in the order they are added, so the slave end
    // must be duplicated before it is closed.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, slave, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addclose(&actions, slave);
    const std::string program = kServer110.toStdString();
    std::vector<std::string> words = {program, "-cfg", "c.cfg"};
    // Holds bare pointers into words, so words must not change from here on. The loop goes by
    // reference; a copy would leave the pointers dangling.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    // posix_spawn finds the end of the list by this null pointer, and the same holds for the
    // environment below.
    argv.push_back(nullptr);
    const QProcessEnvironment env = environment({{"ZSERV_STANDIN_TICK_MS", "50"}});
    // Keeps the "NAME=value" texts alive while envp points into them.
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
    // The actions are no longer needed once the call has returned, whether it succeeded or not.
    // The parent also gives up its slave end, so that reading from the master can end when the
    // server is gone.
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    // Checked after the clean-up above, so that a failing ASSERT does not return before it.
    ASSERT_EQ(spawned, 0);

    std::string seen;
    pollfd ready{master, POLLIN, 0};
    // Stops at the first tick, or when nothing arrives for 500 ms. Text may come in pieces, so all
    // of it is collected and searched each time.
    while (seen.find("tick 1") == std::string::npos && ::poll(&ready, 1, 500) > 0) {
        char buffer[256];
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        // Covers the end of the data as well as an error; on Linux, reading the master fails once
        // the last slave end is closed.
        if (got <= 0)
            break;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    // The terminal turns each line end into CR LF, hence the \r that the pipe tests do not have.
    EXPECT_NE(seen.find("Starting map MAP01\r\ntick 1"), std::string::npos) << seen;
}

// A server started detached reads /dev/null; it goes on until a signal ends it.
TEST_F(Standin, KeepsRunningAtEndOfInputUntilTerminated) {
    writeFile("c.cfg", "gametype 0\n");
    QProcess process;
    process.setProcessEnvironment(environment({}));
    // The null device reports the end of input at once, which the server must not take for a
    // "quit".
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(kServer110, {"-cfg", "c.cfg"});
    ASSERT_TRUE(process.waitForStarted(5000));
    // Still running after 300 ms is the expected result here, so the wait has to time out.
    EXPECT_FALSE(process.waitForFinished(300));
    process.terminate();
    ASSERT_TRUE(process.waitForFinished(5000));
    // terminate() sends SIGTERM, and Qt reports a process ended by a signal as a crash. A server
    // that caught the signal and left normally would fail here.
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

TEST_F(Standin, CrashHookAbortsOnceTheMapStarted) {
    writeFile("c.cfg", "gametype 0\n");
    const Env crash = {{"ZSERV_STANDIN_CRASH", "1"}};
    // Needs no "quit", as the abort ends the process.
    EXPECT_TRUE(runServer(kServer110, {"-cfg", "c.cfg"}, "", crash).crashed);
    // The 1.08 server starts without a game type, and without a config it starts no map, so the
    // hook has no effect and the console lines still run.
    const Result noMap = runServer(kServer108, {}, "echo alive\nquit\n", crash);
    EXPECT_FALSE(noMap.crashed);
    EXPECT_EQ(noMap.out, "Network initialised.\nalive\n");
}

TEST_F(Standin, OnlyThe110BuildHoldsItsReleaseMarker) {
    QFile server110(kServer110);
    QFile server108(kServer108);
    ASSERT_TRUE(server110.open(QIODevice::ReadOnly));
    ASSERT_TRUE(server108.open(QIODevice::ReadOnly));
    EXPECT_TRUE(server110.readAll().contains("ZServ/1.10.13"));
    // Looks for the shorter text on purpose, so that a marker of any 1.10 release in this program
    // fails the test.
    EXPECT_FALSE(server108.readAll().contains("ZServ/1.10"));
}

} // namespace
