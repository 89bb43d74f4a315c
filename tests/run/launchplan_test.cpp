/*
 * Follows a server start from the settings to the text handed to the system: makeLaunchPlan turns
 * ServerSettings into a LaunchPlan, which is then rendered as Windows command lines and batch
 * text, or as a shell script and a job for at. Expected texts are compared exactly, since quoting
 * and line ends decide how a shell reads them. schedulerJob is given the current time as an
 * argument, so the timing cases don't depend on the clock. The ShellRun tests go further and let
 * /bin/sh run the generated scripts under awkward names, then check what the started program
 * recorded.
 */
#include "server/launchplan.h"
#include "settings/serversettings.h"
#include "standin.h"
#include "support/tempdir.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// One row of the table: the members up to cbDelay are the inputs, program and batchFile the
// expected results. An empty leCustomExe selects the standard program name, and an empty batchFile
// means that none is written.
struct PlanCase {
    const char* name;
    Os os;
    bool rbWin32;
    const char* leCustomExe;
    bool cbBackground;
    bool cbBatch;
    bool cbDelay;
    const char* program;
    const char* batchFile;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlanCase. Without it a failing case is printed as raw bytes.
void PrintTo(const PlanCase& c, std::ostream* out) {
    *out << c.name;
}

class LaunchPlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(LaunchPlanTable, FollowsTheSettings) {
    const PlanCase& c = GetParam();
    ServerSettings settings;
    settings.rbWin32 = c.rbWin32;
    settings.leCustomExe = QString::fromUtf8(c.leCustomExe);
    settings.cbBackground = c.cbBackground;
    settings.setCbBatch(c.cbBatch);
    settings.cbDelay = c.cbDelay;
    // Set in every row, also where cbDelay is off, so that the last check proves the time is
    // ignored then.
    settings.dtpDelay = QTime(21, 30, 45);
    // The space shows that "@my server.rsp" stays a single argument, with no quotes added at this
    // stage.
    settings.leResponse = QStringLiteral("my server.rsp");

    const LaunchPlan plan = makeLaunchPlan(settings, QStringLiteral("/srv/zd"), c.os);

    EXPECT_EQ(plan.os, c.os);
    EXPECT_EQ(plan.process.program, QString::fromUtf8(c.program));
    EXPECT_EQ(plan.process.arguments, QStringList{QStringLiteral("@my server.rsp")});
    EXPECT_EQ(plan.process.workingDirectory, QStringLiteral("/srv/zd"));
    EXPECT_EQ(plan.process.hidden, c.cbBackground);
    EXPECT_EQ(plan.batchFile, QString::fromUtf8(c.batchFile));
    EXPECT_EQ(plan.startAt, c.cbDelay ? std::optional(QTime(21, 30, 45)) : std::nullopt);
}

const PlanCase kPlanCases[] = {
    {"LinuxDefaults", Os::Linux, true, "", false, true, false, "zserv", "myserver.bat"},
    {"LinuxConsole", Os::Linux, false, "", false, true, false, "zserv", "myserver.bat"},
    {"WindowsDefaults", Os::Windows, true, "", false, true, false, "zserv32.exe", "myserver.bat"},
    {"WindowsConsole", Os::Windows, false, "", false, true, false, "zserv.exe", "myserver.bat"},
    {"LinuxCustom", Os::Linux, false, "/opt/zd/my zserv", false, true, false, "/opt/zd/my zserv",
     "myserver.bat"},
    {"WindowsCustomWin32", Os::Windows, true, "C:/zd/zs.exe", false, true, false, "C:/zd/zs.exe",
     "myserver.bat"},
    {"WindowsCustomConsole", Os::Windows, false, "C:/zd/zs.exe", false, true, false, "C:/zd/zs.exe",
     "myserver.bat"},
    {"Background", Os::Linux, true, "", true, true, false, "zserv", "myserver.bat"},
    {"Delay", Os::Linux, true, "", false, true, true, "zserv", "myserver.bat"},
    {"BatchOff", Os::Linux, true, "", false, false, false, "zserv", ""},
    {"DelayBatchOff", Os::Windows, true, "", true, false, true, "zserv32.exe", ""},
};

// The name function gives readable test names in place of indexes. GoogleTest wants them unique
// and made of letters, digits and underscores only, which new rows must respect.
INSTANTIATE_TEST_SUITE_P(Run, LaunchPlanTable, ::testing::ValuesIn(kPlanCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a start in /srv/zd that is not hidden. The "@" is added here, so callers pass the bare
// response file name.
ProcessStart process(const QString& program, const QString& response = "default.rsp") {
    return {program, {QLatin1Char('@') + response}, QStringLiteral("/srv/zd"), false};
}

// Only the program is quoted, and only when it contains a space. The response name stays bare even
// with a space in it, as in "@my file.rsp".
TEST(WindowsForms, LaunchLineKeepsTheResponseNameUnquoted) {
    EXPECT_EQ(windowsLaunchLine(process("zserv32.exe")),
              QStringLiteral("zserv32.exe @default.rsp"));
    EXPECT_EQ(windowsLaunchLine(process("zserv.exe", "my file.rsp")),
              QStringLiteral("zserv.exe @my file.rsp"));
    EXPECT_EQ(windowsLaunchLine(process("C:\\Program Files\\zd\\zserv.exe")),
              QStringLiteral("\"C:\\Program Files\\zd\\zserv.exe\" @default.rsp"));
}

// The thirty are "start " (6), "zserv32.exe" (11), a space (1) and "@default.rsp" (12). A trailing
// line break would make the size 31 or more.
TEST(WindowsForms, BatchLineIsThirtyCharactersWithoutLineBreak) {
    const QByteArray text = windowsBatchText(process("zserv32.exe"));
    EXPECT_EQ(text, QByteArray("start zserv32.exe @default.rsp"));
    EXPECT_EQ(text.size(), 30);
}

// The accented letter must come out as the single byte E9, not as the two bytes of UTF-8. The
// empty "" is needed because start takes a first quoted argument as the window title and would
// otherwise not run the quoted program.
TEST(WindowsForms, BatchLineInTheEightBitCodePageWithATitleBeforeAQuotedProgram) {
    EXPECT_EQ(windowsBatchText(process("zserv.exe", QStringLiteral("caf\u00e9.rsp"))),
              QByteArray("start zserv.exe @caf\xe9.rsp"));
    EXPECT_EQ(windowsBatchText(process("C:\\Program Files\\zserv.exe")),
              QByteArray("start \"\" \"C:\\Program Files\\zserv.exe\" @default.rsp"));
}

// The plan's own os member picks the form, not the system the code runs on, so both forms can be
// checked on one machine.
TEST(WindowsForms, BatchFileBytesFollowThePlansSystem) {
    LaunchPlan plan;
    plan.process = process("zserv32.exe");
    plan.os = Os::Windows;
    EXPECT_EQ(batchFileBytes(plan), QByteArray("start zserv32.exe @default.rsp"));
    plan.os = Os::Linux;
    EXPECT_TRUE(batchFileBytes(plan).startsWith("#!/bin/sh\n"));
}

struct AtCase {
    const char* locale;
    const char* format;
    QTime time;
    const char* at;
};

// Locale and format are passed in, which keeps the result independent of the machine. With
// "h:mm:ss AP" the hour has no leading zero but minutes and seconds do: 9, 5, 7 gives "9:05:07
// AM".
TEST(WindowsForms, AtArgumentsUseTheLocalesLongTimeFormat) {
    const AtCase cases[] = {
        {"C", "HH:mm:ss", QTime(21, 30, 0), "21:30:00"},
        {"en_US", "h:mm:ss AP", QTime(21, 30, 0), "9:30:00 PM"},
        {"en_US", "h:mm:ss AP", QTime(9, 5, 7), "9:05:07 AM"},
        {"fi_FI", "H.mm.ss", QTime(7, 30, 0), "7.30.00"},
    };
    for (const AtCase& c : cases) {
        const QStringList arguments =
            windowsAtArguments(QStringLiteral("call myserver.bat"), c.time,
                               QLocale(QString::fromUtf8(c.locale)), QString::fromUtf8(c.format));
        EXPECT_EQ(arguments, (QStringList{QString::fromUtf8(c.at), QStringLiteral("/interactive"),
                                          QStringLiteral("call myserver.bat")}))
            << c.format;
    }
}

TEST(WindowsForms, SchedulerJobCallsTheBatchFileOrRunsTheLaunchLine) {
    LaunchPlan plan;
    plan.os = Os::Windows;
    plan.process = process("zserv32.exe");
    plan.startAt = QTime(21, 30, 0);
    plan.batchFile = QStringLiteral("myserver.bat");
    SchedulerJob job = schedulerJob(plan, QTime(10, 0));
    ASSERT_EQ(job.arguments.size(), 3);
    // The first argument is the time, whose form depends on the locale, so only the two after it
    // are compared.
    EXPECT_EQ(job.arguments.mid(1),
              (QStringList{QStringLiteral("/interactive"), QStringLiteral("call myserver.bat")}));
    // On Windows the command travels in the arguments and nothing is fed to standard input; the
    // Linux form below does it the other way round.
    EXPECT_TRUE(job.input.isEmpty());

    plan.batchFile.clear();
    job = schedulerJob(plan, QTime(10, 0));
    // value(2) gives an empty string if the list is too short, so the check fails instead of
    // reading past the end.
    EXPECT_EQ(job.arguments.value(2), QStringLiteral("zserv32.exe @default.rsp"));
}

// Single quotes keep $, ; and * literal. A quote inside the text closes the quoting, adds an
// escaped quote and opens it again, so it's becomes 'it'\''s'. An empty text must still give '',
// or the word would vanish from the command.
TEST(ShellForms, QuotesEveryWordSoNothingIsInterpreted) {
    EXPECT_EQ(shellQuote(QStringLiteral("plain")), QStringLiteral("'plain'"));
    EXPECT_EQ(shellQuote(QString()), QStringLiteral("''"));
    EXPECT_EQ(shellQuote(QStringLiteral("it's $HOME; *")), QStringLiteral("'it'\\''s $HOME; *'"));
}

// "--" keeps a folder name that begins with a dash from being read as an option, and "&&" stops
// the server from starting in the wrong folder when cd fails. exec replaces the shell with the
// server. Unlike the Windows batch text, names are written in UTF-8 here.
TEST(ShellForms, BatchScriptBytes) {
    EXPECT_EQ(linuxBatchScript(process("/srv/zd/zserv")),
              QByteArray("#!/bin/sh\ncd -- '/srv/zd' && exec '/srv/zd/zserv' '@default.rsp'\n"));
    ProcessStart odd{QStringLiteral("/srv/zd/o'k"),
                     {QStringLiteral("@r\u00e9 s.rsp")},
                     QStringLiteral("/srv/a b"),
                     false};
    EXPECT_EQ(linuxBatchScript(odd), QByteArray("#!/bin/sh\ncd -- '/srv/a b' && exec "
                                                "'/srv/zd/o'\\''k' '@r\xc3\xa9 s.rsp'\n"));
}

// The expected time argument for at, and the seconds that the job itself then sleeps.
struct TimingCase {
    QTime target;
    QTime now;
    const char* when;
    int sleep;
};

// at works in whole minutes, so the seconds move into the job: 21:30:45 asked for at 10:00 is
// queued for "21:30" with "sleep 45". In the "now" rows the sleep is only what is left: from
// 21:30:10.5 to 21:30:45 are 34.5 seconds, and 35 are slept, so the start is not early.
TEST(ShellForms, SchedulerJobTakesTheMinuteAndSleepsTheSeconds) {
    const TimingCase cases[] = {
        {QTime(21, 30, 45), QTime(10, 0, 0), "21:30", 45},
        {QTime(0, 0, 0), QTime(23, 59, 30), "00:00", 0},
        {QTime(21, 31, 5), QTime(21, 30, 50), "21:31", 5},
        // at queues the current minute for tomorrow: a start still ahead in it runs now.
        {QTime(21, 30, 45), QTime(21, 30, 10, 500), "now", 35},
        {QTime(21, 30, 0), QTime(21, 30, 0), "now", 0},
        // Already past in the current minute: tomorrow's.
        {QTime(21, 30, 5), QTime(21, 30, 10), "21:30", 5},
    };
    LaunchPlan plan;
    plan.process = process("/srv/zd/zserv");
    plan.batchFile = QStringLiteral("myserver.bat");
    for (const TimingCase& c : cases) {
        plan.startAt = c.target;
        const SchedulerJob job = schedulerJob(plan, c.now);
        // The time is the only argument; the script goes in through the input. There the batch
        // file is named by its full path, because the job changes to no folder before running it.
        EXPECT_EQ(job.arguments, QStringList{QString::fromUtf8(c.when)})
            << c.target.toString().toStdString();
        EXPECT_EQ(job.input, QStringLiteral("# tervane-start port=0 folder=/srv/zd\nsleep %1\nexec "
                                            "'/srv/zd/myserver.bat'\n")
                                 .arg(c.sleep)
                                 .toUtf8());
    }
}

TEST(ShellForms, SchedulerJobRunsTheLaunchWhenNoBatchFileIsWritten) {
    LaunchPlan plan;
    plan.process = process("/srv/zd/zserv", "a 'b'.rsp");
    plan.startAt = QTime(6, 0, 9);
    plan.port = 10667;
    // Without a batch file the job holds the same cd and exec line as the batch script. The
    // target's second, 9, becomes the sleep, and the port set in the plan shows up in the marker
    // line, which has 0 when none is set.
    EXPECT_EQ(schedulerJob(plan, QTime(12, 0)).input,
              QByteArray("# tervane-start port=10667 folder=/srv/zd\nsleep 9\ncd -- '/srv/zd' && "
                         "exec '/srv/zd/zserv' '@a '\\''b'\\''.rsp'\n"));
    // With Tervane to run it, the job leaves the start to Tervane's own run, which records
    // the server for the other Tervanes.
    plan.runner = QStringLiteral("/usr/bin/ter vane");
    // The runner takes the place of the program and its response file. It gets the folder through
    // --dir, so no cd is needed, and the space in its path shows that it is quoted as well.
    EXPECT_EQ(schedulerJob(plan, QTime(12, 0)).input,
              QByteArray("# tervane-start port=10667 folder=/srv/zd\nsleep 9\n"
                         "exec '/usr/bin/ter vane' --run --dir '/srv/zd'\n"));
}

// Each entry is read as job number, tab, date, queue letter and user. A line that doesn't fit this
// form is dropped rather than reported, which leaves two results from three lines.
TEST(ShellForms, TheQueueListingReadsAsJobsAndTimes) {
    const auto starts = atqueue::parseQueue(QStringLiteral("5\tThu Dec 17 23:45:00 2026 a me\n"
                                                           "12\tSat Jan 02 06:05:09 2027 = root\n"
                                                           "garbage line\n"));
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0].number, QStringLiteral("5"));
    EXPECT_EQ(starts[0].when, QDateTime(QDate(2026, 12, 17), QTime(23, 45)));
    EXPECT_EQ(starts[1].number, QStringLiteral("12"));
    EXPECT_EQ(starts[1].when, QDateTime(QDate(2027, 1, 2), QTime(6, 5, 9)));
    EXPECT_FALSE(starts[0].running);
    EXPECT_TRUE(starts[1].running); // queue "=": its time came and it runs now
}

// The marker line is a comment whatever the folder's name holds, and reads back as it.
TEST(ShellForms, TheMarkerOfAQueuedStartReadsBackAndNeverEndsTheComment) {
    // A raw line break in the name would end the comment and turn "touch /tmp/x" into a command of
    // the job. "%41" must come back as those three characters and not as "A", so an encoding with
    // percent signs has to encode the sign itself too.
    const QString odd = QStringLiteral("/srv/a b\ntouch /tmp/x;'\"%41\u00e9");
    const QString line = atqueue::markerLine(odd, 10666);
    EXPECT_EQ(line.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(line.endsWith(QLatin1Char('\n')));
    // The marker is found behind other lines, so it need not be the first line of a job.
    const auto read = atqueue::readMarker(QStringLiteral("export X=1\n") + line + "sleep 0\n");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->folder, odd);
    EXPECT_EQ(read->port, 10666);
    // A job without the marker gives no value, which tells it apart from a queued start.
    EXPECT_FALSE(atqueue::readMarker(QStringLiteral("sleep 0\nexec zserv\n")).has_value());
}

// Names that a shell would split, expand or run if they were not quoted: each stands at the
// start of the start-up folder's, the program's and the response file's names.
struct HostileName {
    const char* name;
    QString text;
};

void PrintTo(const HostileName& c, std::ostream* out) {
    *out << c.name;
}

// Where a text holds a command it is "touch pwned", so that running it by mistake leaves a file
// that the tests can look for.
const HostileName kHostileNames[] = {
    {"SpacesAndQuotes", QStringLiteral(" 'q' \"d\" ")},
    {"Variables", QStringLiteral("$HOME ${PATH} ")},
    {"CommandSubstitution", QStringLiteral("$(touch pwned) ")},
    {"Backticks", QStringLiteral("`touch pwned` ")},
    {"Semicolons", QStringLiteral("; touch pwned; ")},
    {"Newlines", QStringLiteral("\ntouch pwned\n")},
    {"LeadingDash", QStringLiteral("-x ")},
    {"Glob", QStringLiteral("* ")},
    {"NonAsciiLetters", QString::fromUtf8("\u0412\u0430\u0434\u044b caf\u00e9 ")},
};

// Runs the generated scripts for real, once for each hostile name. Each test writes or pipes a
// script, runs it through runShell from a different folder, and then calls expectArrivedLiterally.
class ShellRun : public TempDirTest, public ::testing::WithParamInterface<HostileName> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        const QString& text = GetParam().text;
        makeDir(text + QStringLiteral("start"));
        makeDir(QStringLiteral("elsewhere"));
        // A file a glob "@*" would expand to.
        writeFile(text + QStringLiteral("start/@x.rsp"), {});
        startupDir = path(text + QStringLiteral("start"));
        program = startupDir + QLatin1Char('/') + text + QStringLiteral("zserv");
        // The bare file name without "@"; the tests add that when they build the start.
        response = text + QStringLiteral("r.rsp");
        standin::writeServer(program, path(QStringLiteral("record")));
    }

    // Runs `input` with /bin/sh from another directory.
    void runShell(const QStringList& arguments, const QByteArray& input = {}) {
        // With a script path in the arguments sh runs that file. With none it reads its commands
        // from standard input, which is how the scheduler jobs are tried.
        QProcess shell;
        shell.setWorkingDirectory(path(QStringLiteral("elsewhere")));
        shell.start(QStringLiteral("/bin/sh"), arguments);
        ASSERT_TRUE(shell.waitForStarted());
        shell.write(input);
        // Marks the end of the input. Without it a shell reading from standard input would go on
        // waiting for more commands.
        shell.closeWriteChannel();
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    }

    // Compares the folder and the argument recorded by the program with the original texts. A
    // split, expanded or shortened name would differ here even if no command had run.
    void expectArrivedLiterally() {
        const auto record = standin::waitForRecord(path(QStringLiteral("record")));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->workingDirectory, startupDir);
        EXPECT_EQ(record->arguments, QStringList{QLatin1Char('@') + response});
        // Nothing in the names ran.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere/pwned"))));
        // Both folders are searched, because a stray touch could run before the cd, in elsewhere,
        // or after it, in the start-up folder.
        EXPECT_FALSE(QFile::exists(startupDir + QStringLiteral("/pwned")));
    }

    QString startupDir;
    QString program;
    QString response;
};

TEST_P(ShellRun, BatchScriptRunsFromAnyDirectory) {
    const QString script = path(QStringLiteral("elsewhere/run me.sh"));
    // The script's own name holds a space but no hostile text, so this test is about the script's
    // contents alone.
    standin::writeScript(
        script, linuxBatchScript({program, {QLatin1Char('@') + response}, startupDir, false}));
    runShell({script});
    expectArrivedLiterally();
}

TEST_P(ShellRun, SchedulerJobRunsTheLaunchFromAnyDirectory) {
    LaunchPlan plan;
    plan.process = {program, {QLatin1Char('@') + response}, startupDir, false};
    // The seconds are 0, so the job says "sleep 0" and the test doesn't wait. Any other second
    // would delay the run by that much.
    plan.startAt = QTime(3, 0, 0);
    runShell({}, schedulerJob(plan, QTime(12, 0)).input);
    expectArrivedLiterally();
}

TEST_P(ShellRun, SchedulerJobRunsTheBatchScriptFromAnyDirectory) {
    LaunchPlan plan;
    plan.process = {program, {QLatin1Char('@') + response}, startupDir, false};
    plan.startAt = QTime(3, 0, 0);
    // Here the batch file's name is hostile too, so the job's exec line has to quote it.
    plan.batchFile = GetParam().text + QStringLiteral("run.sh");
    // Written to batchPath(plan), the place the job must name in its exec line; the job can only
    // succeed if the two agree.
    standin::writeScript(batchPath(plan), batchFileBytes(plan));
    runShell({}, schedulerJob(plan, QTime(12, 0)).input);
    expectArrivedLiterally();
}

INSTANTIATE_TEST_SUITE_P(Names, ShellRun, ::testing::ValuesIn(kHostileNames),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// The same two filters are offered on both systems in opposite order: programs first on Windows,
// all files first on Linux, where a program usually has no .exe ending and the program filter
// would hide it.
TEST(CustomExeDialog, OffersLinuxProgramsWithoutAnExeSuffix) {
    const Prompter::FileDialog onWindows = customExeDialog(Os::Windows);
    EXPECT_EQ(onWindows.title, QStringLiteral("Custom server executable"));
    EXPECT_EQ(onWindows.filter, QStringLiteral("Applications (*.exe)|*.exe|All files (*.*)|*.*"));
    EXPECT_EQ(onWindows.defaultSuffix, QStringLiteral("exe"));
    EXPECT_EQ(onWindows.directory, QStringLiteral("."));

    const Prompter::FileDialog onLinux = customExeDialog(Os::Linux);
    EXPECT_EQ(onLinux.filter, QStringLiteral("All files (*.*)|*.*|Applications (*.exe)|*.exe"));
    EXPECT_TRUE(onLinux.defaultSuffix.isEmpty()); // "zserv" typed stays "zserv"
    EXPECT_EQ(onLinux.directory, QStringLiteral("."));
}
