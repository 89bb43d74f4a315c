#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "server/runserver.h"
#include "settings/serversettings.h"
#include "standin.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

using Fail = RecordingLauncher::Fail;

// Tests change settings, startupDir and the fail switches first and then call run(). The launcher
// and prompter collect across calls, so a test that runs twice must reset them or allow for the
// earlier entries.
class RunServerTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        startupDir = m_dir.path();
    }

    // As the window runs it: a failure is shown by the guard around the whole action.
    bool run() {
        // Errors thrown by runServer or by the save callback end up as one Error message and a
        // false result, so a test sees them the same way as messages sent by runServer itself.
        try {
            const RunOutcome outcome = runServer(
                settings, startupDir,
                [this] {
                    launcher.calls.append(QStringLiteral("save"));
                    // The entry "save" is already in the list at this point, so a failed save
                    // still counts as one step.
                    if (saveFails)
                        throw IoError(QStringLiteral("default.rsp"),
                                      QStringLiteral("Access denied"));
                    writeFile(QStringLiteral("default.rsp"), "-port 10666\r\n");
                    return saveGoesAhead;
                },
                launcher, prompter);
            // A run that reports nothing leaves the text of an earlier run in place.
            if (!outcome.done.isEmpty())
                done = outcome.done;
            return outcome.closeLauncher;
        } catch (const TervaneError& error) {
            prompter.message(Prompter::Kind::Error, error.message());
            return false;
        }
    }

    QString done; // what the status bar would say

    // The script expected when the launcher finds "zserv" in the start-up folder. It changes to
    // that folder first because "@default.rsp" is a relative name. The folder is put in single
    // quotes unescaped, so this helper fits only folders without an apostrophe.
    QByteArray defaultScript() const {
        const QByteArray dir = startupDir.toUtf8();
        return "#!/bin/sh\ncd -- '" + dir + "' && exec '" + dir + "/zserv' '@default.rsp'\n";
    }

    ServerSettings settings;
    QString startupDir;
    bool saveFails = false;
    bool saveGoesAhead = true;
    RecordingLauncher launcher;
    ScriptedPrompter prompter;
};

TEST_F(RunServerTest, DefaultsSaveWriteTheBatchScriptThenStartInATerminal) {
    EXPECT_FALSE(run());
    // Writing the batch script is no launcher call and so leaves no entry here; the file itself is
    // checked below.
    EXPECT_EQ(launcher.calls, (QStringList{"save", "find zserv", "start"}));
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(
        launcher.started[0],
        (ProcessStart{startupDir + "/zserv", {QStringLiteral("@default.rsp")}, startupDir, false}));
    EXPECT_EQ(readFile(QStringLiteral("myserver.bat")), defaultScript());
    // Without the run bit the script could not be started by its name.
    const auto permissions = QFile::permissions(path(QStringLiteral("myserver.bat")));
    EXPECT_TRUE(permissions & QFile::ExeOwner);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.beeps.isEmpty());
}

struct OutcomeCase {
    const char* name;
    bool cbDelay;
    bool cbCloseProgram;
    bool cbBackground;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) {
    *out << c.name;
}

class RunServerOutcome : public RunServerTest, public ::testing::WithParamInterface<OutcomeCase> {};

// A queued start asks the launcher for the list of jobs before it schedules, and it alone is
// confirmed by a beep and a message. An immediate start only sets the status text. Closing follows
// cbCloseProgram in both.
TEST_P(RunServerOutcome, StartsOrQueuesAndClosesOnlyWhenAsked) {
    const OutcomeCase c = GetParam();
    settings.cbDelay = c.cbDelay;
    settings.cbCloseProgram = c.cbCloseProgram;
    settings.cbBackground = c.cbBackground;
    settings.dtpDelay = QTime(21, 30, 45);

    EXPECT_EQ(run(), c.cbCloseProgram);
    EXPECT_EQ(readFile(QStringLiteral("myserver.bat")), defaultScript());
    if (c.cbDelay) {
        EXPECT_EQ(launcher.calls, (QStringList{"save", "find zserv", "list", "schedule"}));
        ASSERT_EQ(launcher.scheduled.size(), 1);
        // The job runs the batch file and not the server itself, because the batch option is on
        // here.
        EXPECT_TRUE(launcher.scheduled[0].input.endsWith(
            "\nexec '" + path(QStringLiteral("myserver.bat")).toUtf8() + "'\n"));
        EXPECT_EQ(prompter.beeps, QList{Prompter::Sound::Information});
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Information);
        // Only the two ends of the text are compared. The settings give a time of day and no date,
        // so the words between are left open.
        EXPECT_TRUE(
            prompter.messages[0].text.startsWith(QStringLiteral("Task added! The server starts ")));
        EXPECT_TRUE(prompter.messages[0].text.endsWith(QStringLiteral(" at 21:30:45.")));
        EXPECT_TRUE(done.startsWith(QStringLiteral("Server queued for "))) << done.toStdString();
        EXPECT_TRUE(done.endsWith(QStringLiteral(" 21:30:45 (job 1)"))) << done.toStdString();
    } else {
        EXPECT_EQ(done, QStringLiteral("Server started"));
        EXPECT_EQ(launcher.calls, (QStringList{"save", "find zserv", "start"}));
        ASSERT_EQ(launcher.started.size(), 1);
        EXPECT_EQ(launcher.started[0].hidden, c.cbBackground);
        EXPECT_TRUE(prompter.messages.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Run, RunServerOutcome,
                         ::testing::Values(OutcomeCase{"StartNow", false, false, false},
                                           OutcomeCase{"StartHiddenAndClose", false, true, true},
                                           OutcomeCase{"Queue", true, false, false},
                                           OutcomeCase{"QueueAndClose", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The old content must survive byte for byte, and the launch goes through the same three steps as
// with a batch file.
TEST_F(RunServerTest, BatchOffLeavesAFileOfThatNameAsItWas) {
    writeFile(QStringLiteral("myserver.bat"), "old\r\n");
    settings.setCbBatch(false);
    EXPECT_FALSE(run());
    EXPECT_EQ(readFile(QStringLiteral("myserver.bat")), QByteArray("old\r\n"));
    EXPECT_EQ(launcher.calls, (QStringList{"save", "find zserv", "start"}));
}

// With no batch file to call, the job holds the same "cd" and "exec" line that the script would
// have had. The empty batch name is accepted because the batch option is off; with it on, the same
// name is an error.
TEST_F(RunServerTest, ScheduledWithoutBatchFileTheJobRunsTheLaunch) {
    settings.setCbBatch(false);
    settings.edtBatch.clear();
    settings.cbDelay = true;
    settings.dtpDelay = QTime(3, 0, 7);
    EXPECT_FALSE(run());
    ASSERT_EQ(launcher.scheduled.size(), 1);
    const QByteArray dir = startupDir.toUtf8();
    EXPECT_TRUE(launcher.scheduled[0].input.endsWith("\ncd -- '" + dir + "' && exec '" + dir +
                                                     "/zserv' '@default.rsp'\n"));
}

// With Tervane to run it, a start outside the window and a queued one both go through
// "tervane --run", which records the server for the other Tervanes.
TEST_F(RunServerTest, StartsOutsideTheWindowGoThroughTervanesOwnRun) {
    launcher.runnerProgram = QStringLiteral("/usr/bin/tervane");
    settings.setCbBatch(false);
    settings.edtBatch.clear();
    settings.cbBackground = true;
    EXPECT_FALSE(run());
    ASSERT_EQ(launcher.started.size(), 1);
    EXPECT_EQ(launcher.started[0],
              (ProcessStart{QStringLiteral("/usr/bin/tervane"),
                            {QStringLiteral("--run"), QStringLiteral("--dir"), startupDir},
                            startupDir,
                            true}));
    // The second run uses the same launcher. The first run added to started only, so scheduled
    // holds exactly one entry now.
    settings.cbDelay = true;
    settings.dtpDelay = QTime(3, 0, 7);
    EXPECT_FALSE(run());
    ASSERT_EQ(launcher.scheduled.size(), 1);
    EXPECT_TRUE(launcher.scheduled[0].input.endsWith("\nexec '/usr/bin/tervane' --run --dir '" +
                                                     startupDir.toUtf8() + "'\n"))
        << launcher.scheduled[0].input.toStdString();
}

// The batch file, and the queued job that runs it, start the server as Tervane's own run
// too: run by hand or by the scheduler, the server is supervised and recorded.
TEST_F(RunServerTest, TheBatchFileAndTheQueuedJobThatRunsItGoThroughTervanesOwnRun) {
    // The apostrophe in the name makes the script and the job fail unless they escape it.
    const QString runner = path(QStringLiteral("ter'vane"));
    // Each call appends its arguments to a file beside the runner, one to a line, so the number of
    // calls can be read from it as well.
    standin::writeScript(runner, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$0.ran\"\n");
    launcher.runnerProgram = runner;
    settings.cbDelay = true;
    settings.dtpDelay = QTime(3, 0, 0);
    EXPECT_FALSE(run());
    ASSERT_EQ(launcher.scheduled.size(), 1);
    EXPECT_TRUE(launcher.scheduled[0].input.endsWith(
        "\nexec '" + path(QStringLiteral("myserver.bat")).toUtf8() + "'\n"));

    // Runs from the root directory, so a script that relied on the caller's directory would fail.
    // Without arguments, sh takes its commands from standard input, which is how the queued job is
    // tried. ASSERT_TRUE needs a function returning void and leaves only this lambda, not the
    // test.
    const auto sh = [](const QStringList& arguments, const QByteArray& input) {
        QProcess shell;
        shell.setWorkingDirectory(QDir::rootPath());
        shell.start(QStringLiteral("/bin/sh"), arguments);
        shell.write(input);
        shell.closeWriteChannel();
        ASSERT_TRUE(shell.waitForFinished());
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    };
    sh({path(QStringLiteral("myserver.bat"))}, {});
    sh({}, launcher.scheduled[0].input);
    const QByteArray once = "--run\n--dir\n" + startupDir.toUtf8() + "\n";
    // One block comes from the batch file run directly and one from the job that runs it. A start
    // that went past the runner would leave only one, or none.
    EXPECT_EQ(readFile(QStringLiteral("ter'vane.ran")), once + once);
}

// A start already queued for this folder and port is named before another is queued.
TEST_F(RunServerTest, ASecondQueuedStartOfTheSameServerIsAskedAbout) {
    struct Case {
        const char* what;
        QString folder;
        int port;
        // Holds a Button value as a number, so 0 can stand for no question.
        int answer; // 0: no question expected
        bool queued;
    };
    const Case cases[] = {
        {"same, Yes", startupDir, 10666, static_cast<int>(Prompter::Button::Yes), true},
        {"same, No", startupDir + QStringLiteral("/."), 10666,
         static_cast<int>(Prompter::Button::No), false},
        {"other port", startupDir, 10667, 0, true},
        {"other folder", startupDir + QStringLiteral("/sub"), 10666, 0, true},
    };
    settings.cbDelay = true;
    settings.dtpDelay = QTime(23, 45);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Calls, scheduled jobs and messages would otherwise pile up from one case to the next and
        // spoil the counts and messages[0].
        launcher = RecordingLauncher{};
        prompter = ScriptedPrompter{};
        launcher.queue = {{QStringLiteral("41"), QDateTime(QDate(2026, 12, 16), QTime(23, 45)),
                           c.folder, c.port}};
        // An answer is queued only where a question is expected. allAnswersUsed() below then
        // proves that the question was really asked.
        if (c.answer)
            prompter.queueButton(static_cast<Prompter::Button>(c.answer));
        run();
        EXPECT_TRUE(prompter.allAnswersUsed());
        EXPECT_EQ(launcher.scheduled.size(), c.queued ? 1 : 0);
        if (c.answer) {
            ASSERT_FALSE(prompter.messages.isEmpty());
            // The question comes before anything is queued, so it is the first message even when
            // Yes leads on to the confirmation.
            EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
            EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("job 41,")))
                << prompter.messages[0].text.toStdString();
        }
        if (c.queued) {
            // With job 41 in the queue the recording launcher gives the new one number 42.
            EXPECT_TRUE(done.endsWith(QStringLiteral(" (job 42)"))) << done.toStdString();
        }
    }
}

// A queue that cannot be listed does not stop the start from being queued.
TEST_F(RunServerTest, AQueueThatCannotBeListedIsNoReasonNotToQueue) {
    settings.cbDelay = true;
    launcher.fail = Fail::List;
    run();
    EXPECT_EQ(launcher.scheduled.size(), 1);
}

TEST_F(RunServerTest, CustomProgramIsLookedUp) {
    settings.leCustomExe = QStringLiteral("/opt/zd/zserv-x");
    run();
    // value() returns an empty string when the list is too short, so a run that stopped early
    // fails the comparison instead of reading past the end.
    EXPECT_EQ(launcher.calls.value(1), QStringLiteral("find /opt/zd/zserv-x"));
}

struct ErrorCase {
    const char* name;
    Fail fail;
    bool saveFails;
    const char* edtBatch;
    bool cbDelay;
    const char* message; // the start of the error shown
    // Counts the entries in launcher.calls, "save" included. A refused schedule gives 4: save,
    // find, list, schedule. A failed start gives 3, and a bad batch name 0, because the name is
    // checked before anything is saved.
    int steps;           // how many steps ran
    bool batchWritten;
};

void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class RunServerError : public RunServerTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RunServerError, ShowsTheErrorAndStopsThere) {
    const ErrorCase& c = GetParam();
    launcher.fail = c.fail;
    saveFails = c.saveFails;
    settings.edtBatch = QString::fromUtf8(c.edtBatch);
    settings.cbDelay = c.cbDelay;
    // Asks for closing in every case, so the false result below shows that an error keeps the
    // window open.
    settings.cbCloseProgram = true;

    EXPECT_FALSE(run());

    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(prompter.messages[0].text.startsWith(QString::fromUtf8(c.message)))
        << prompter.messages[0].text.toStdString();
    EXPECT_TRUE(prompter.beeps.isEmpty());
    EXPECT_EQ(launcher.calls.size(), c.steps) << launcher.calls.join(", ").toStdString();
    // A start that fails still has its entry in calls, but started and scheduled hold only what
    // went through.
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_TRUE(launcher.scheduled.isEmpty());
    EXPECT_EQ(QFile::exists(path(QStringLiteral("myserver.bat"))), c.batchWritten);
}

// batchWritten shows where the script is written: a failed save leaves none, while a program that
// is not found still leaves one. "BlankBatchName" shows that spaces alone count as empty, also for
// a queued start.
INSTANTIATE_TEST_SUITE_P(
    Run, RunServerError,
    ::testing::Values(ErrorCase{"EmptyBatchName", Fail::Nothing, false, "", false,
                                "Enter a name for the batch file", 0, false},
                      ErrorCase{"BlankBatchName", Fail::Nothing, false, "  ", true,
                                "Enter a name for the batch file", 0, false},
                      ErrorCase{"SaveFails", Fail::Nothing, true, "myserver.bat", false,
                                "\"default.rsp\": Access denied", 1, false},
                      ErrorCase{"ProgramNotFound", Fail::Find, false, "myserver.bat", false,
                                "Server program \"zserv\" not found.", 2, true},
                      ErrorCase{"StartFails", Fail::Start, false, "myserver.bat", false,
                                "Server program could not be started", 3, true},
                      ErrorCase{"SchedulerRefuses", Fail::Schedule, false, "myserver.bat", true,
                                "Garbled time", 4, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The script looks the program up when it runs, so it is wanted for a program installed
// later; the missing program is still reported.
TEST_F(RunServerTest, AMissingProgramStillGetsItsBatchScript) {
    launcher.fail = Fail::Find;
    EXPECT_FALSE(run());
    const QByteArray dir = startupDir.toUtf8();
    // The name stands without a folder here, so the shell searches PATH for it at run time. A
    // program that was found is written with its full path.
    EXPECT_EQ(readFile(QStringLiteral("myserver.bat")),
              "#!/bin/sh\ncd -- '" + dir + "' && exec 'zserv' '@default.rsp'\n");
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("Server program \"zserv\" not found."));
}

// Declining is not an error: no message appears, the launcher is not asked for anything, and the
// old batch file keeps its content.
TEST_F(RunServerTest, ASaveTheUserDeclinedEndsTheRunQuietly) {
    saveGoesAhead = false;
    writeFile(QStringLiteral("myserver.bat"), "old\n");
    EXPECT_FALSE(run());
    EXPECT_EQ(launcher.calls, QStringList{"save"});
    EXPECT_EQ(readFile(QStringLiteral("myserver.bat")), QByteArray("old\n"));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(RunServerTest, ABatchFileThatCannotBeWrittenStopsBeforeTheStart) {
    makeDir(QStringLiteral("locked"));
    // Some accounts can write to a folder whatever its permissions say, and then the failure
    // cannot be provoked.
    if (!lockDir(QStringLiteral("locked")))
        GTEST_SKIP() << "cannot make a folder refuse writes here";
    settings.edtBatch = QStringLiteral("locked/myserver.bat");
    settings.cbCloseProgram = true;
    EXPECT_FALSE(run());
    // Unlocked before the checks, because a failed ASSERT leaves the test at once and the
    // temporary folder still has to be removed.
    unlockDir(QStringLiteral("locked"));
    // The program is looked up before the script is written, so "find" is in the list and "start"
    // is not.
    EXPECT_EQ(launcher.calls, (QStringList{"save", "find zserv"}));
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.startsWith(
        "\"" + path(QStringLiteral("locked/myserver.bat")) + "\""))
        << prompter.messages[0].text.toStdString();
}

// The batch file is named by the settings, which may come from elsewhere: a name that leaves
// the start-up folder, or a link there that leads to no file, is written only when the user
// says so; a link to a regular file is written through and stays a link.
struct BatchPlaceCase {
    const char* name;
    const char* batch;      // edtBatch, in the start-up folder "start"
    const char* linkTarget; // "start/<batch>" is first made a link to it, unless empty
    int answer;             // the choice queued; -2: no question is expected
    const char* written;    // the file that gets the script, or empty when none does
};

void PrintTo(const BatchPlaceCase& c, std::ostream* out) {
    *out << c.name;
}

class RunServerBatchPlace : public RunServerTest,
                            public ::testing::WithParamInterface<BatchPlaceCase> {};

// The folder "victim" lies beside the start-up folder and holds a file that must not change
// without consent. Each case leads the batch name there, directly or through a link, and the test
// then looks at both possible targets.
TEST_P(RunServerBatchPlace, AsksBeforeWritingOutsideTheFolderOrThroughADanglingLink) {
    const BatchPlaceCase& c = GetParam();
    makeDir(QStringLiteral("start"));
    makeDir(QStringLiteral("victim"));
    writeFile(QStringLiteral("victim/.profile"), "user's own\n");
    startupDir = path(QStringLiteral("start"));
    settings.edtBatch = QLatin1String(c.batch);
    if (*c.linkTarget) {
        // A relative link target counts from the folder of the link, so "../victim/new.sh" inside
        // "start" leads to "victim/new.sh".
        ASSERT_TRUE(QFile::link(QLatin1String(c.linkTarget), path("start/" + settings.edtBatch)));
    }
    if (c.answer != -2)
        prompter.queueChoice(c.answer);

    run();

    EXPECT_EQ(prompter.messages.size(), c.answer == -2 ? 0 : 1);
    const bool written = *c.written;
    // Refusing the write also stops the launch: the server starts only in the cases where the
    // script was written.
    EXPECT_EQ(launcher.calls.contains(QStringLiteral("start")), written);
    // The file named by the case must hold the script and have its run bit. Otherwise ".profile"
    // must keep its text and stay without a run bit, and "new.sh", which no case creates
    // beforehand, must not exist.
    for (const QString& file :
         {QStringLiteral("victim/.profile"), QStringLiteral("victim/new.sh")}) {
        if (file == QLatin1String(c.written)) {
            EXPECT_TRUE(readFile(file).startsWith("#!/bin/sh\n")) << file.toStdString();
            EXPECT_TRUE(QFile::permissions(path(file)) & QFile::ExeOwner);
        } else if (file == QStringLiteral("victim/.profile")) {
            EXPECT_EQ(readFile(file), "user's own\n");
            EXPECT_FALSE(QFile::permissions(path(file)) & QFile::ExeOwner);
        } else {
            EXPECT_FALSE(QFile::exists(path(file))) << file.toStdString();
        }
    }
    // Writing must go through the link. Replacing the link with a plain file would give a readable
    // script too, but would fail here.
    EXPECT_EQ(QFileInfo(path("start/" + settings.edtBatch)).isSymLink(), *c.linkTarget != '\0');
}

// Choice 0 writes anyway, 1 cancels, and -1 stands for a box closed without a choice, which must
// count as a refusal. The link to an existing regular file is the one case without a question.
INSTANTIATE_TEST_SUITE_P(
    Places, RunServerBatchPlace,
    ::testing::Values(
        BatchPlaceCase{"OutsideCancelled", "../victim/.profile", "", 1, ""},
        BatchPlaceCase{"OutsideBoxClosed", "../victim/.profile", "", -1, ""},
        BatchPlaceCase{"OutsideWrittenAnyway", "../victim/.profile", "", 0, "victim/.profile"},
        BatchPlaceCase{"DanglingLinkCancelled", "zserv.sh", "../victim/new.sh", 1, ""},
        BatchPlaceCase{"DanglingLinkWrittenAnyway", "zserv.sh", "../victim/new.sh", 0,
                       "victim/new.sh"},
        BatchPlaceCase{"LinkToARegularFile", "zserv.sh", "../victim/.profile", -2,
                       "victim/.profile"}),
    [](const auto& info) { return std::string(info.param.name); });

// The real launcher with a stand-in server whose names a shell would misread.
TEST_F(RunServerTest, StartsTheRealProgramAndItsBatchScriptRunsFromElsewhere) {
    const QString dirName = QStringLiteral("zd 'q' \"d\" $HOME; *");
    makeDir(dirName);
    makeDir(QStringLiteral("elsewhere"));
    startupDir = path(dirName);
    const QString program = startupDir + QStringLiteral("/zserv $x; 'y' *");
    // The record lies outside the oddly named folder because its path must need no quoting.
    standin::writeServer(program, path(QStringLiteral("first.rec")));
    settings.leCustomExe = program;
    settings.leResponse = QStringLiteral("my 'a' \"b\" $HOME; *.rsp");
    settings.edtBatch = QStringLiteral("run me; 'now'.sh");
    settings.cbBackground = true;
    settings.cbCloseProgram = true;

    const auto real = makeSystemLauncher();
    EXPECT_TRUE(runServer(
                    settings, startupDir, [] { return true; }, *real, prompter)
                    .closeLauncher);
    EXPECT_TRUE(prompter.messages.isEmpty());
    const auto record = standin::waitForRecord(path(QStringLiteral("first.rec")));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->workingDirectory, startupDir);
    EXPECT_EQ(record->arguments, QStringList{QStringLiteral("@my 'a' \"b\" $HOME; *.rsp")});

    // The batch script, run by its own name from another directory.
    standin::writeServer(program, path(QStringLiteral("second.rec")));
    QProcess script;
    // The script must change to the start-up folder by itself; run from here, it would otherwise
    // record "elsewhere" as its working directory.
    script.setWorkingDirectory(path(QStringLiteral("elsewhere")));
    script.start(startupDir + QStringLiteral("/run me; 'now'.sh"), {});
    ASSERT_TRUE(script.waitForFinished());
    EXPECT_EQ(script.exitCode(), 0);
    const auto again = standin::waitForRecord(path(QStringLiteral("second.rec")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->workingDirectory, startupDir);
    EXPECT_EQ(again->arguments, record->arguments);
}

} // namespace
