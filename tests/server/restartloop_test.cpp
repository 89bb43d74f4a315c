#include "app/launchplan.h"
#include "server/restartloop.h"
#include "serverfixture.h"
#include "support/tempdir.h"

#include <QFile>
#include <QProcess>

#include <csignal>

#include <gtest/gtest.h>

namespace {

class RestartLoop : public TempDirTest {
  protected:
    // Runs the batch script under sh to its end; returns its output, both streams.
    QString runScript(const QStringList& standinWords) {
        const ProcessStart process{standinServer(), standinWords, m_dir.path(), false};
        writeFile(QStringLiteral("run.sh"), linuxBatchScript(process, true));
        QProcess sh;
        sh.setProcessChannelMode(QProcess::MergedChannels);
        // A folder other than the server's: the marker file with its relative name turns up in the
        // test folder only if the script changes there itself.
        sh.setWorkingDirectory(QStringLiteral("/"));
        sh.start(QStringLiteral("/bin/sh"), {path(QStringLiteral("run.sh"))});
        // Blocks without an event loop; the limit leaves room for the real wait of 2 s before a
        // restart.
        EXPECT_TRUE(sh.waitForFinished(30000));
        exitCode = sh.exitCode();
        return QString::fromUtf8(sh.readAll());
    }

    int exitCode = -1;
};

TEST_F(RestartLoop, ACrashRestartsAndACleanExitEndsTheScript) {
    const QString output = runScript(
        {QStringLiteral("crash-first"), QString::number(SIGSEGV), QStringLiteral("crashed")});
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("crashed"))));
    EXPECT_EQ(output.count(QStringLiteral("standin started")), 2) << output.toStdString();
    // The shell reports a death by signal as 128 plus its number: 128 + 11 for SIGSEGV gives 139.
    EXPECT_TRUE(output.contains(QStringLiteral("Server ended with status 139. Restart 1 in 2 s.")))
        << output.toStdString();
}

TEST_F(RestartLoop, AServerStoppedWithSigtermIsNotRestarted) {
    const QString output = runScript({QStringLiteral("crash"), QString::number(SIGTERM)});
    EXPECT_EQ(exitCode, 128 + SIGTERM);
    EXPECT_EQ(output.count(QStringLiteral("standin started")), 1) << output.toStdString();
}

TEST(RestartLoopStart, RunsTheProgramAsArgumentsOfTheFixedLoop) {
    // The quote, the space and $(server) would break or run if pasted into the script's text.
    const ProcessStart process{QStringLiteral("/srv/it's/zserv"),
                               {QStringLiteral("@my $(server).rsp")},
                               QStringLiteral("/srv"),
                               true};
    const ProcessStart loop = restartLoopStart(process);
    EXPECT_EQ(loop.program, QStringLiteral("/bin/sh"));
    // After sh -c and the script, the next word becomes $0, so the program is $1 and its argument
    // $2.
    EXPECT_EQ(loop.arguments, (QStringList{QStringLiteral("-c"), restartLoopScript(),
                                           QStringLiteral("tervane-restart-loop"), process.program,
                                           process.arguments[0]}));
    EXPECT_EQ(loop.workingDirectory, process.workingDirectory);
    EXPECT_TRUE(loop.hidden);
}

} // namespace
