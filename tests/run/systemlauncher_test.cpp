#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "server/launchplan.h"
#include "standin.h"
#include "support/atdaemon.h"
#include "support/tempdir.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Spaces, both kinds of quotes, a variable, a semicolon and a star: a shell that parsed these
// names unquoted would split or expand them. The argument adds backticks and a leading @.
// Comparing them unchanged at the far end shows that quoting held all the way.
const QString kOddDir = QStringLiteral("wd 'q' \"d\" $HOME; *");
const QString kOddProgram = QStringLiteral("zserv 'x' \"y\" $z; *");
const QString kOddArgument = QStringLiteral("@r 'a' \"b\" $HOME; `id` *.rsp");

// Each test controls the search path, the terminal and the desktop it sees.
class LauncherTest : public TempDirTest {
  protected:
    // The old values are saved before anything is changed, since TearDown has nothing else to
    // restore from.
    void SetUp() override {
        TempDirTest::SetUp();
        for (const char* name : kVariables)
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        // A search path of the test's own: the machine's programs, a terminal emulator
        // among them, stay out of sight. The stand-ins get the few tools they use.
        makeDir(QStringLiteral("bin"));
        makeDir(QStringLiteral("tools"));
        // These are looked up while the machine's PATH is still in force. Once it is replaced
        // below, only what lies in bin and tools can be found.
        for (const char* tool : {"cat", "mv", "readlink"}) {
            const QString found = QStandardPaths::findExecutable(QLatin1String(tool));
            ASSERT_FALSE(found.isEmpty()) << tool;
            ASSERT_TRUE(QFile::link(found, path(QStringLiteral("tools/")) + QLatin1String(tool)));
        }
        qputenv("PATH", path(QStringLiteral("bin")).toLocal8Bit() + ':' +
                            path(QStringLiteral("tools")).toLocal8Bit());
        // The starting point is no terminal and no desktop; a test sets the variables it needs.
        qunsetenv("TERMINAL");
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
        makeDir(kOddDir);
        workingDir = path(kOddDir);
    }
    void TearDown() override {
        // qgetenv returns an empty value both for an unset variable and for an empty one, so the
        // flag decides whether to set or to unset.
        for (const auto& [name, wasSet, value] : m_saved) {
            if (wasSet)
                qputenv(name, value);
            else
                qunsetenv(name);
        }
        TempDirTest::TearDown();
    }

    // Puts the recording server into the odd folder under the odd name and returns its full path.
    // The record goes to the temporary folder itself, outside the working directory.
    QString standInServer() {
        const QString program = workingDir + QLatin1Char('/') + kOddProgram;
        standin::writeServer(program, path(QStringLiteral("server.rec")));
        return program;
    }
    // The server runs detached, so its record may appear only after start() has returned; hence
    // the wait.
    std::optional<standin::Record> serverRecord() {
        return standin::waitForRecord(path(QStringLiteral("server.rec")));
    }

    // Built with the fixture, before SetUp changes the environment. The tests therefore rely on
    // the launcher reading PATH, TERMINAL and the desktop variables at each call, not once when it
    // is made.
    std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    QString workingDir;

  private:
    // A variable that a test changes has to be listed here, or its value leaks into the tests
    // after it.
    static constexpr const char* kVariables[] = {"PATH", "TERMINAL", "DISPLAY", "WAYLAND_DISPLAY"};
    QList<std::tuple<const char*, bool, QByteArray>> m_saved;
};

// Turns an action's TervaneError into text that can be compared. When nothing is thrown the result
// is "(no error)", so a missing error fails the comparison with a readable reason. Other
// exceptions pass through.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const TervaneError& error) {
        return error.message().toStdString();
    }
    return "(no error)";
}

// The program is first put on the PATH alone, then in the working directory as well. The second
// lookup must change its answer, which proves the order and that the first result was not
// remembered.
TEST_F(LauncherTest, FindsABareNameInTheWorkingDirectoryFirstThenOnThePath) {
    standin::writeScript(path(QStringLiteral("bin/zserv")), "#!/bin/sh\n");
    EXPECT_EQ(launcher->findProgram(QStringLiteral("zserv"), workingDir),
              path(QStringLiteral("bin/zserv")));
    standin::writeScript(workingDir + QStringLiteral("/zserv"), "#!/bin/sh\n");
    EXPECT_EQ(launcher->findProgram(QStringLiteral("zserv"), workingDir),
              workingDir + QStringLiteral("/zserv"));
}

TEST_F(LauncherTest, ResolvesAPathAgainstTheWorkingDirectory) {
    makeDir(kOddDir + QStringLiteral("/sub"));
    standin::writeScript(workingDir + QStringLiteral("/sub/zs"), "#!/bin/sh\n");
    // A slash makes the name a path, so it is joined to the working directory and not searched for
    // on the PATH.
    EXPECT_EQ(launcher->findProgram(QStringLiteral("sub/zs"), workingDir),
              workingDir + QStringLiteral("/sub/zs"));
    // An absolute path is taken as it is; the "/" given as working directory has no effect.
    EXPECT_EQ(launcher->findProgram(workingDir + QStringLiteral("/sub/zs"), QStringLiteral("/")),
              workingDir + QStringLiteral("/sub/zs"));
}

// A program that is not found is quoted as the user typed it, and the PATH is mentioned for a bare
// name alone. One that exists but cannot be run is quoted by its full path.
TEST_F(LauncherTest, MissingOrNotExecutableProgramsAreNamed) {
    writeFile(kOddDir + QStringLiteral("/plain"), "#!/bin/sh\n");
    makeDir(kOddDir + QStringLiteral("/folder"));
    EXPECT_EQ(errorOf([&] { launcher->findProgram(QStringLiteral("zserv"), workingDir); }),
              "Server program \"zserv\" not found in the start-up directory or on the PATH. "
              "Install it, or choose the program in \"Custom ZServ executable\" on the "
              "Advanced page (line 2 of tervane.ini).");
    EXPECT_EQ(errorOf([&] { launcher->findProgram(QStringLiteral("./gone"), workingDir); }),
              "Server program \"./gone\" not found. Check the name, or choose the program in "
              "\"Custom ZServ executable\" on the Advanced page (line 2 of tervane.ini).");
    // A bare name that matches a file without execute permission is reported as not executable,
    // rather than as not found.
    EXPECT_EQ(errorOf([&] { launcher->findProgram(QStringLiteral("plain"), workingDir); }),
              ("Server program \"" + workingDir + "/plain\" is not executable.").toStdString());
    EXPECT_EQ(errorOf([&] { launcher->findProgram(QStringLiteral("./folder"), workingDir); }),
              ("Server program \"" + workingDir + "/folder\" is not executable.").toStdString());
}

TEST_F(LauncherTest, HiddenStartIsDetachedWithNamesArrivingLiterally) {
    // A desktop and a terminal emulator are both at hand, so only the hidden flag, the last value
    // given to start(), keeps the terminal away.
    qputenv("DISPLAY", ":0");
    standin::writeTerminal(path(QStringLiteral("bin/x-terminal-emulator")),
                           path(QStringLiteral("terminal.rec")));
    launcher->start({standInServer(), {kOddArgument, QString()}, workingDir, true});
    const auto record = serverRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingDirectory, workingDir);
    // The empty argument must arrive as an argument of its own; dropping it would shift those
    // after it.
    EXPECT_EQ(record->arguments, (QStringList{kOddArgument, QString()}));
    EXPECT_EQ(record->input, QStringLiteral("/dev/null"));
    EXPECT_EQ(record->output, QStringLiteral("/dev/null"));
    // Looked at after the server's record has arrived: earlier, a missing file could just mean
    // that nothing had run yet.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("terminal.rec"))));
}

// One environment and the terminal it should lead to. "None" is an empty string, not a null
// pointer, because the test reads the first character of the strings.
struct TerminalCase {
    const char* name;
    const char* terminalVariable; // "" leaves TERMINAL unset
    bool emulatorOnPath;
    const char* display;      // the desktop's variable to set, "" none
    const char* terminalUsed; // the stand-in expected to run, "" none
};

// GoogleTest finds this through the argument's namespace, so it has to stay beside TerminalCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const TerminalCase& c, std::ostream* out) {
    *out << c.name;
}

class TerminalChoice : public LauncherTest, public ::testing::WithParamInterface<TerminalCase> {};

TEST_P(TerminalChoice, ShowsTheConsoleInTheDesktopsTerminal) {
    const TerminalCase& c = GetParam();
    // my-term is installed in every case, so NoTerminalStartsDetached also shows that a terminal
    // is not picked just for being on the PATH: TERMINAL has to name it.
    standin::writeTerminal(path(QStringLiteral("bin/my-term")),
                           path(QStringLiteral("my-term.rec")));
    if (c.emulatorOnPath)
        standin::writeTerminal(path(QStringLiteral("bin/x-terminal-emulator")),
                               path(QStringLiteral("x-terminal-emulator.rec")));
    if (*c.terminalVariable)
        qputenv("TERMINAL", c.terminalVariable);
    if (*c.display)
        qputenv(c.display, ":0");

    const QString program = standInServer();
    // The last value is false here, which asks for a visible console.
    launcher->start({program, {kOddArgument}, workingDir, false});

    // The server has to start in each case, whether or not a terminal was found for it.
    const auto record = serverRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingDirectory, workingDir);
    EXPECT_EQ(record->arguments, QStringList{kOddArgument});
    for (const char* terminal : {"my-term", "x-terminal-emulator"}) {
        const QString recordFile = path(QString::fromUtf8(terminal) + QStringLiteral(".rec"));
        if (qstrcmp(terminal, c.terminalUsed) == 0) {
            const auto used = standin::waitForRecord(recordFile);
            ASSERT_TRUE(used);
            // The terminal gets the program and its argument as separate items after -e, not
            // joined into one command line.
            EXPECT_EQ(used->arguments, (QStringList{QStringLiteral("-e"), program, kOddArgument}));
            EXPECT_EQ(used->workingDirectory, workingDir);
        } else {
            EXPECT_FALSE(QFile::exists(recordFile)) << terminal;
        }
    }
}

// The last case offers both terminals but no desktop variable, and the server still starts
// detached. In the third, a TERMINAL that cannot be found gives way to the emulator instead of
// failing the start.
const TerminalCase kTerminalCases[] = {
    {"TerminalVariableFirst", "my-term", true, "DISPLAY", "my-term"},
    {"EmulatorOnThePathUnderWayland", "", true, "WAYLAND_DISPLAY", "x-terminal-emulator"},
    {"UnknownTerminalVariableFallsBack", "no-such-term", true, "DISPLAY", "x-terminal-emulator"},
    {"NoTerminalStartsDetached", "", false, "DISPLAY", ""},
    {"NoDesktopStartsDetached", "my-term", true, "", ""},
};

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Run, TerminalChoice, ::testing::ValuesIn(kTerminalCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LauncherTest, TerminalVariableMayBeAPath) {
    // The space matters: TERMINAL is taken as one program name, not as a command line to be split
    // into words.
    const QString terminal = path(QStringLiteral("my term"));
    standin::writeTerminal(terminal, path(QStringLiteral("term.rec")));
    qputenv("TERMINAL", terminal.toLocal8Bit());
    qputenv("DISPLAY", ":0");
    launcher->start({standInServer(), {kOddArgument}, workingDir, false});
    ASSERT_TRUE(serverRecord());
    const auto used = standin::waitForRecord(path(QStringLiteral("term.rec")));
    ASSERT_TRUE(used);
    EXPECT_EQ(used->arguments.value(0), QStringLiteral("-e"));
}

TEST_F(LauncherTest, AStartThatFailsNamesTheProgram) {
    // The file exists and is executable, so the failure shows up only when the system tries to run
    // it. Its missing interpreter must still be reported through start() and not be lost in the
    // detached process.
    const QString broken = workingDir + QStringLiteral("/broken");
    standin::writeScript(broken, "#!/no/such/interpreter\n");
    const std::string error = errorOf([&] { launcher->start({broken, {}, workingDir, true}); });
    EXPECT_TRUE(
        error.starts_with("Server program \"" + broken.toStdString() + "\" could not be started: "))
        << error;
    // The program is fine this time, but its working directory was never made.
    EXPECT_TRUE(errorOf([&] {
                    launcher->start({standInServer(), {}, path("gone"), true});
                }).starts_with("Server program \""));
}

// A stand-in `at` on the search path: records its arguments and input, says `message` on
// its error stream and exits with `status`.
class FakeAt : public LauncherTest {
  protected:
    // The message becomes the format of a printf inside single quotes. It must hold no stray
    // percent sign, "\\n" in the C++ text becomes a line break when the script runs, and an
    // apostrophe has to be written '\\'' there.
    void writeAt(const QByteArray& message, int status) {
        const QByteArray dir = QFile::encodeName(m_dir.path() + QLatin1Char('/'));
        standin::writeScript(path(QStringLiteral("bin/at")),
                             "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir + "at.args'\ncat > '" +
                                 dir + "at.input'\nprintf '" + message + "' >&2\nexit " +
                                 QByteArray::number(status) + "\n");
        standin::writeScript(path(QStringLiteral("bin/atrm")),
                             "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + dir + "atrm.args'\n");
    }
    const SchedulerJob job{{QStringLiteral("21:30")}, "sleep 45\nexec '/srv/a b.sh'\n"};
};

TEST_F(FakeAt, HandsTheJobOnStandardInput) {
    writeAt("warning: commands will be executed using /bin/sh\\njob 12 at Tue Dec 15 21:30:00 "
            "2026\\n",
            0);
    // The job number is picked out of at's error stream, past the warning on the first line: "job
    // 12 at Tue ..." gives 12.
    EXPECT_EQ(launcher->schedule(job), QStringLiteral("12"));
    EXPECT_EQ(readFile(QStringLiteral("at.args")), QByteArray("21:30\n"));
    EXPECT_EQ(readFile(QStringLiteral("at.input")), job.input);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("atrm.args"))));
}

TEST_F(FakeAt, ARefusalShowsItsOwnMessage) {
    writeAt("Garbled time\\n", 1);
    // A non-zero exit status means refusal. The text of at is passed on without its final line
    // break.
    EXPECT_EQ(errorOf([&] { launcher->schedule(job); }),
              "The scheduler \"at\" refused the job:\nGarbled time");
}

// Here at exits with 0 and has queued the job; only its message tells that no daemon runs. Since
// the error says nothing was queued, job 12 must be removed with atrm first.
TEST_F(FakeAt, AJobNoDaemonWillRunIsTakenBack) {
    writeAt("warning: commands will be executed using /bin/sh\\njob 12 at Tue Dec 15 21:30:00 "
            "2026\\nCan'\\''t open /run/atd.pid to signal atd. No atd running?\\n",
            0);
    EXPECT_EQ(errorOf([&] { launcher->schedule(job); }),
              "The scheduler's daemon atd is not running, so the server would never start: "
              "nothing was queued. Start atd (as root: systemctl enable --now atd) and try again.");
    EXPECT_EQ(readFile(QStringLiteral("atrm.args")), QByteArray("12\n"));
}

TEST_F(LauncherTest, AMissingSchedulerIsNamed) {
    qputenv("PATH", path(QStringLiteral("bin")).toLocal8Bit());
    EXPECT_TRUE(errorOf([&] {
                    launcher->schedule({{QStringLiteral("21:30")}, "true\n"});
                }).starts_with("The scheduler \"at\" could not be run: "));
}

// The real scheduler, its daemon started here when it is not running.
class RealAt : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Without a usable daemon the tests are skipped with the reason rather than failed; a skip
        // in SetUp also keeps the test body from running.
        if (const QString why = m_daemon.ensureRunning(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }
    static QStringList jobNumbers() { return AtDaemon::jobNumbers(); }
    static QString run(const QString& program, const QStringList& arguments) {
        return AtDaemon::run(program, arguments);
    }

  private:
    AtDaemon m_daemon;
};

TEST_F(RealAt, QueuesAJobThatReadsBackAndIsRemoved) {
    LaunchPlan plan;
    plan.process = {
        path(QStringLiteral("never run")), {QStringLiteral("@a 'b'.rsp")}, m_dir.path(), true};
    plan.batchFile = QStringLiteral("my server.bat");
    // Two minutes ago: a time of day almost a whole day ahead.
    const QTime now = QTime::currentTime();
    // At 12:00:00 this gives 11:58:00, which comes round again 23 hours and 58 minutes later, so
    // the job cannot start during the test. Just after midnight addSecs wraps to the evening
    // before.
    plan.startAt = now.addSecs(-120);
    const SchedulerJob job = schedulerJob(plan, now);

    // The user may have other jobs queued. Comparing the lists before and after singles out the
    // new one.
    const QStringList before = jobNumbers();
    makeSystemLauncher()->schedule(job);
    QStringList added = jobNumbers();
    for (const QString& number : before)
        added.removeAll(number);
    ASSERT_EQ(added.size(), 1);
    const QString number = added.first();

    // The job must be read before atrm runs, as a removed job has no text left to show.
    const QString queued = run(QStringLiteral("at"), {QStringLiteral("-c"), number});
    run(QStringLiteral("atrm"), {number});
    // at -c prints the saved environment ahead of the job's own input, so the input is searched
    // for within the text, and a failure shows the end of it.
    EXPECT_TRUE(queued.contains(QString::fromUtf8(job.input))) << queued.right(200).toStdString();
    EXPECT_TRUE(queued.contains(QStringLiteral("exec '") + path("my server.bat") + "'"));
    EXPECT_FALSE(jobNumbers().contains(number));
}

// A job whose time came runs, and atq lists it as running ("=") until it ends: its start
// is queued no more, and cancelling it says so rather than report a start cancelled while
// its server runs on.
TEST_F(RealAt, AStartThatRunsNowIsNoLongerQueuedNorCancelled) {
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    // The sleep keeps the job running while the checks below are made; once it ended, atq would no
    // longer list it.
    const QString number = launcher->schedule(
        {{QStringLiteral("now")},
         QFile::encodeName(atqueue::markerLine(m_dir.path(), 10666) + "sleep 5\n")});
    ASSERT_FALSE(number.isEmpty());
    QDeadlineTimer deadline(20000);
    // The anchor and the tab make the number match whole, so job 12 is not mistaken for 112 or
    // 120. Multiline mode lets the anchor match at the start of each line of atq's output.
    while (!run(QStringLiteral("atq"), {})
                .contains(QRegularExpression(QStringLiteral("^%1\\t[^\\n]*= ").arg(number),
                                             QRegularExpression::MultilineOption))) {
        ASSERT_FALSE(deadline.hasExpired()) << run(QStringLiteral("atq"), {}).toStdString();
        QThread::msleep(100);
    }

    const QList<atqueue::QueuedStart> queued = launcher->queuedStarts();
    EXPECT_TRUE(std::none_of(queued.begin(), queued.end(),
                             [&](const auto& start) { return start.number == number; }));
    EXPECT_EQ(errorOf([&] { launcher->cancelQueued(number); }),
              QStringLiteral("The start of job %1 has run already: the server is started, not "
                             "cancelled. Stop it in the servers window or with tervane --stop.")
                  .arg(number)
                  .toStdString());
    EXPECT_TRUE(jobNumbers().contains(number)); // still there: atrm was not run
}

} // namespace
