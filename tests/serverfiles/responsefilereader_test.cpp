/*
 * Writes small response files into a temporary folder, reads them with ReadResponseFile and checks
 * the settings that result. Lines before +exec set fields one by one, the config named there is
 * read, and what follows is kept as additional parameters. The settings, the scripted context and
 * the scripted prompter are members of the fixture, so a test can look at them after a read.
 * Nothing resets them between two calls of read, so loops that need fresh settings assign them.
 */
#include "fielddump.h"
#include "platform/errors.h"
#include "scriptedloadcontext.h"
#include "serverfiles/fieldcheck.h"
#include "serverfiles/responsefile.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "wads/wadlisting.h"

#include <gtest/gtest.h>

using namespace serverfiles;

namespace {

class ResponseFileReaderTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        writeFile(QStringLiteral("doom2.wad"), "IWAD");
    }
    void read(const QByteArray& lines) {
        writeFile(QStringLiteral("in.rsp"), lines);
        WadListing listing;
        ReadResponseFile(QStringLiteral("in.rsp"), s, context, prompter, listing);
    }

    ServerSettings s;
    ScriptedLoadContext context;
    ScriptedPrompter prompter;
};

TEST_F(ResponseFileReaderTest, ArgumentLines) {
    read("-cfg other.cfg\r\n-iwad \"doom2.wad\"\r\n-file a.wad dir/b.wad\r\n-file c.wad\r\n"
         "-flog\r\n-upnp\r\n-nomsgbox\r\n-nbots 16\r\n-ip 10.0.0.1\r\n-port 27960\r\n"
         "-Log\r\n -wlog\r\n-log \r\n+exec none.cfg\r\n");
    EXPECT_EQ(s.leOutput, QStringLiteral("other.cfg"));
    // Each -file line adds to the list instead of replacing it, so c.wad follows the two names of
    // the line before.
    EXPECT_EQ(s.lbPwads, QStringList({"a.wad", "dir/b.wad", "c.wad"}));
    EXPECT_FALSE(s.cbGenLog); // "-Log", " -wlog" and "-log " match nothing
    // Settings left at their defaults are written with -clog and -wlog, so the reader must have
    // switched these two off for want of a matching line.
    EXPECT_FALSE(s.cbConnLog);
    EXPECT_FALSE(s.cbWeapLog);
    EXPECT_TRUE(s.cbFragLog);
    EXPECT_FALSE(s.cbDbgLog);
    EXPECT_TRUE(s.cbUPNP);
    EXPECT_TRUE(s.cbAutoRestart);
    EXPECT_EQ(s.cbPermBots, 16);
    EXPECT_EQ(s.leLocalIP, QStringLiteral("10.0.0.1"));
    EXPECT_EQ(s.sePort, 27960);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// The file mixes encodings, so the choice cannot be made once for the whole of it. Bytes that form
// valid UTF-8 are read as such; E4 before an ASCII letter and a lone 80 are not valid and read as
// Windows-1252, ä and €.
TEST_F(ResponseFileReaderTest, PathsReadAsUtf8OrAsWrittenOnWindows) {
    writeFile(QString::fromUtf8("\u0412\u0430\u0434\u044b/Doom2.Wad"), "IWAD");
    read("-cfg s\xc3\xb6rv\xc3\xa9r.cfg\r\n"
         "-waddir /w\xc3\xa4"
         "ds\r\n"
         "-iwad \"\xd0\x92\xd0\xb0\xd0\xb4\xd1\x8b/Doom2.Wad\"\r\n"
         "-file \"my w\xc3\xa4"
         "ds/ctf map.wad\" q\"t.wad\r\n"
         "-file C:\\W\xe4"
         "ds\\a.wad \"C:\\My WADs\\\x80.wad\"\r\n"
         "+exec none.cfg\r\n");
    EXPECT_EQ(s.leOutput, QString::fromUtf8("s\u00f6rv\u00e9r.cfg"));
    EXPECT_EQ(context.dirs, QStringList{QString::fromUtf8("/w\u00e4ds")});
    EXPECT_EQ(s.customIwad, QString::fromUtf8("\u0412\u0430\u0434\u044b/Doom2.Wad"));
    EXPECT_EQ(s.lbPwads, (QStringList{QString::fromUtf8("my w\u00e4ds/ctf map.wad"), "q\"t.wad",
                                      QString::fromUtf8("C:\\W\u00e4ds\\a.wad"),
                                      QString::fromUtf8("C:\\My WADs\\\u20ac.wad")}));
}

// The names as the writer quotes them, and by hand without quotes, read as the server
// takes them.
TEST_F(ResponseFileReaderTest, QuotedAndBareNamesReadAsTheServerTakesThem) {
    read("-cfg \"my out.cfg\"\r\n-waddir \"/srv/my wads\"\r\n-iwad doom2.wad\r\n"
         "-file \"a.wad\" \"b c.wad\" d.wad\r\n-ip \"10.0.0.1\"\r\n+exec \"none here.cfg\"\r\n");
    EXPECT_EQ(s.leOutput, QStringLiteral("my out.cfg"));
    EXPECT_EQ(context.dirs, QStringList{QStringLiteral("/srv/my wads")});
    // The name stays bare because the file lies in the start-up directory; one found in a WAD
    // folder gets its full path instead.
    EXPECT_EQ(s.customIwad, QStringLiteral("doom2.wad"));
    EXPECT_EQ(s.lbPwads, (QStringList{"a.wad", "b c.wad", "d.wad"}));
    EXPECT_EQ(s.leLocalIP, QStringLiteral("10.0.0.1"));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// A file that made the server run a command still loads, each such value named before a
// save could write it again.
TEST_F(ResponseFileReaderTest, ValuesThatSplitLoadAndAreNamed) {
    // The reader takes the rest of the -ip line as one value and splits -file names at spaces but
    // not at tabs. The line after +exec, with its open quote, goes to the additional parameters.
    read("-cfg \"x.cfg\t+echo\tX\"\r\n-iwad \"doom2.wad\"\r\n-file q\"a.wad \"x +echo X y.wad\" "
         "a\t+echo\tX.wad\r\n-ip 127.0.0.1 +echo X\r\n+exec none.cfg\r\n+hostname \"x\r\n");
    EXPECT_EQ(s.leOutput, QStringLiteral("x.cfg\t+echo\tX"));
    EXPECT_EQ(s.lbPwads, (QStringList{"q\"a.wad", "x +echo X y.wad", "a\t+echo\tX.wad"}));
    EXPECT_EQ(s.leLocalIP, QStringLiteral("127.0.0.1 +echo X"));
    EXPECT_EQ(s.leAddParam, QStringLiteral("+hostname \"x"));
    QStringList named;
    for (const FieldProblem& problem : valueProblems(s, zserv108()))
        named.append(problem.control + QLatin1Char(' ') + problem.problem);
    // Five values are named, in this order. The PWAD x +echo X y.wad is not among them, since
    // quoting keeps its spaces inside one argument.
    EXPECT_EQ(named,
              (QStringList{"leOutput holds a tab, at which the server would split it",
                           "lbPwads holds \"q\"a.wad\": a double quote, which the server's "
                           "command line cannot carry",
                           "lbPwads holds \"a\t+echo\tX.wad\": a tab, at which the server would "
                           "split it",
                           "leLocalIP is \"127.0.0.1 +echo X\", which is no IPv4 address: four "
                           "numbers from 0 to 255 separated by dots, as 192.168.0.10",
                           "leAddParam leaves a double quote open: the server would take "
                           "everything after it as one word"}));
}

// A number outside the range is pulled to its nearer end, not refused: 123456 becomes 99999, and
// 17 bots become 16.
TEST_F(ResponseFileReaderTest, PortAndBotsOutOfRange) {
    struct Case {
        const char* lines;
        int port;
        int bots;
    };
    const Case cases[] = {
        {"-port 123456\r\n-nbots 17\r\n", 99999, 16},
        {"-port -5\r\n-nbots -1\r\n", 0, 0},
        {"-port 0\r\n-nbots 0\r\n", 0, 0},
    };
    for (const Case& c : cases) {
        s = ServerSettings();
        read(c.lines);
        EXPECT_EQ(s.sePort, c.port) << c.lines;
        EXPECT_EQ(s.cbPermBots, c.bots) << c.lines;
    }
}

TEST_F(ResponseFileReaderTest, ExecReadsTheConfigAndGathersTheRest) {
    writeFile(QStringLiteral("set.cfg"), "fraglimit 7\r\n");
    read("-log\r\n+exec set.cfg\r\na\r\nb c\r\n-log\r\n\r\nd\r\n");
    EXPECT_EQ(s.seFraglimit, 7);
    // The next save goes back to the file read.
    EXPECT_EQ(s.leConfig, QStringLiteral("set.cfg"));
    // The lines after +exec are joined with one space, an empty line included, which leaves two
    // spaces before d.
    EXPECT_EQ(s.leAddParam, QStringLiteral("a b c -log  d"));
    // Set by the -log before +exec; the one after it is mere text.
    EXPECT_TRUE(s.cbGenLog);
    EXPECT_FALSE(s.cbConnLog);
}

TEST_F(ResponseFileReaderTest, MissingConfigAtExecIsPassedOver) {
    read("+exec nowhere.cfg\r\n-nbots 2\r\n");
    // The config is missing, yet +exec still ends the argument lines: -nbots 2 becomes text and
    // the bot count stays 0.
    EXPECT_EQ(s.leAddParam, QStringLiteral("-nbots 2"));
    EXPECT_EQ(s.cbPermBots, 0);
    EXPECT_EQ(s.cbGtype, 1);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(ResponseFileReaderTest, WithoutExecNoConfigAndNoParameters) {
    // A config lies ready under the default name, so a limit of 40 instead of 7 shows that it is
    // not read without +exec.
    writeFile(QStringLiteral("default.cfg"), "fraglimit 7\r\n");
    read("-log\r\n");
    EXPECT_EQ(s.seFraglimit, 40);
    EXPECT_EQ(s.leAddParam, QString());
    EXPECT_TRUE(s.cbGenLog);
    EXPECT_FALSE(s.cbWeapLog);
}

TEST_F(ResponseFileReaderTest, PortThatIsNoNumberIsPassedOver) {
    // A port that does not parse leaves the 2000 read before it. 99999999999 is beyond a 32-bit
    // int and counts as no number, while 123456 fits and is pulled into range.
    for (const char* bad : {"-port x", "-port 1.5", "-port ", "-port 99999999999"}) {
        s = ServerSettings();
        read(QByteArray("-port 2000\r\n") + bad + "\r\n-ip 1.2.3.4\r\n+exec x.cfg\r\nrest\r\n");
        EXPECT_EQ(s.sePort, 2000) << bad;
        EXPECT_EQ(s.leLocalIP, QStringLiteral("1.2.3.4")) << bad;
        EXPECT_EQ(s.leAddParam, QStringLiteral("rest")) << bad;
    }
}

// A bad bot count throws, unlike a bad port. The settings are changed in place, so the line before
// it has taken effect and the lines after it have not.
TEST_F(ResponseFileReaderTest, BadNumberStopsTheLoadWhereItIs) {
    for (const char* bad : {"-nbots x", "-nbots "}) {
        s = ServerSettings();
        try {
            read(QByteArray("-cfg a.cfg\r\n") + bad + "\r\n-ip 1.2.3.4\r\n+exec x.cfg\r\nrest\r\n");
            ADD_FAILURE() << "no error for " << bad;
        } catch (const ConvertError& e) {
            const QString value = QString::fromLatin1(bad).section(QLatin1Char(' '), 1);
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(value));
        }
        EXPECT_EQ(s.leOutput, QStringLiteral("a.cfg"));
        EXPECT_EQ(s.leLocalIP, QString());
        EXPECT_EQ(s.leAddParam, QString());
    }
}

// The config's fault is named, and both files are still read to their ends.
TEST_F(ResponseFileReaderTest, ABadValueInTheConfigIsNamedAndBothFilesAreRead) {
    // The fault stands on the second of three lines, so the time limit of 1 shows that reading
    // went on past it. The error comes once the response file is done too, as extra still arrives.
    writeFile(QStringLiteral("set.cfg"), "fraglimit 7\r\nkilllimit many\r\ntimelimit 1\r\n");
    try {
        read("+exec set.cfg\r\nextra\r\n");
        ADD_FAILURE() << "no error";
    } catch (const ConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("set.cfg, line 2: 'many' is not a valid integer "
                                              "value (killlimit many)"));
    }
    EXPECT_EQ(s.seFraglimit, 7);
    EXPECT_EQ(s.seTimelimit, 1);
    EXPECT_EQ(s.leAddParam, QStringLiteral("extra"));
}

TEST_F(ResponseFileReaderTest, WaddirLineAddsAndRescansBeforeTheIwadLookup) {
    makeDir(QStringLiteral("wads"));
    writeFile(QStringLiteral("wads/hexen.wad"), "IWAD");
    context.dirs = {path(QStringLiteral("other"))};
    read(QByteArray("-waddir ") + path(QStringLiteral("wads")).toUtf8() +
         "\r\n-iwad \"hexen.wad\"\r\n");
    EXPECT_EQ(context.dirs,
              QStringList({path(QStringLiteral("other")), path(QStringLiteral("wads"))}));
    // The folder is added first and scanned after, so that the scans can take in its files.
    EXPECT_EQ(context.calls,
              QStringList({"addWadDir " + path(QStringLiteral("wads")), "scanIWADs", "scanPWADs"}));
    EXPECT_EQ(s.customIwad, path(QStringLiteral("wads/hexen.wad")));
}

TEST_F(ResponseFileReaderTest, WaddirLineOfADirectoryListedAlreadyAddsNothing) {
    makeDir(QStringLiteral("wads"));
    writeFile(QStringLiteral("wads/hexen.wad"), "IWAD");
    context.dirs = {path(QStringLiteral("wads"))};
    const QByteArray file = QByteArray("-waddir ") + path(QStringLiteral("wads")).toUtf8() +
                            "\r\n-iwad \"hexen.wad\"\r\n";
    // Both reads share one context, so a folder added again would show up twice in dirs and leave
    // an entry in calls.
    read(file);
    read(file);
    EXPECT_EQ(context.dirs, QStringList({path(QStringLiteral("wads"))}));
    EXPECT_EQ(context.calls, QStringList());
    EXPECT_EQ(s.customIwad, path(QStringLiteral("wads/hexen.wad")));
}

TEST_F(ResponseFileReaderTest, UnreadableFileNamesIt) {
    try {
        WadListing listing;
        ReadResponseFile(QStringLiteral("absent.rsp"), s, context, prompter, listing);
        ADD_FAILURE() << "no IoError";
    } catch (const IoError& e) {
        EXPECT_EQ(e.fileName(), QStringLiteral("absent.rsp"));
    }
    // The reader clears log switches that have no line, so equal fields show that a file it cannot
    // open stops it before it touches the settings.
    EXPECT_EQ(fileFields(s), fileFields(ServerSettings()));
}

} // namespace
