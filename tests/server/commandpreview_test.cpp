/*
 * Holds the command preview against what a server started from the same settings really receives.
 * Each case changes the settings, and SetUp puts a recording script where those settings expect
 * the server. One test starts it through runServer and rebuilds the preview's text from the
 * record; another runs the copied command in a shell and compares program, arguments and folder.
 * The last test covers a program that does not exist.
 */
#include "../run/standin.h"
#include "platform/systemlauncher.h"
#include "server/commandpreview.h"
#include "server/runserver.h"
#include "serverfiles/saveload.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The server program as each case names it, and the settings it changes.
struct PreviewCase {
    // Shown when a case fails, to tell which one it was.
    const char* what;
    const char* program; // the stand-in's file, relative to the start-up directory
    std::function<void(ServerSettings&, QString& waddir)> set;
};

const PreviewCase kCases[] = {
    {"defaults: zserv in the start-up directory", "zserv", [](ServerSettings&, QString&) {}},
    {"response file named with spaces and quotes", "zserv",
     [](ServerSettings& s, QString&) {
         // The quotes and $HOME must reach the server unchanged, also when the copied command goes
         // through a shell.
         s.leResponse = QStringLiteral("my 'game' $HOME.rsp");
         s.leConfig = QStringLiteral("game one.cfg");
         s.setCbBatch(false);
     }},
    {"custom program in a folder with spaces, WADDIR and PWADs", "bin dir/my server",
     [](ServerSettings& s, QString& waddir) {
         s.leCustomExe = QStringLiteral("bin dir/my server");
         waddir = QStringLiteral("wads");
         s.lbPwads = {QStringLiteral("x.wad"), QStringLiteral("[maps/y.wad]")};
         s.leAddParam = QStringLiteral("+sv_gravity 500 \"quoted\"");
         s.cbGenLog = false;
         s.leLocalIP = QStringLiteral("127.0.0.1");
         s.setCbMaplist(true);
     }},
};

class CommandPreviewTest : public TempDirTest, public ::testing::WithParamInterface<PreviewCase> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The script reports its folder with pwd -P, which resolves symbolic links. Without the
        // canonical path a temporary folder reached through a link would never compare equal.
        startupDir = QDir(m_dir.path()).canonicalPath();
        QDir::setCurrent(startupDir);
        // A hidden start runs the program itself, never a terminal around it.
        settings.cbBackground = true;
        GetParam().set(settings, waddir);
        // The script strips the @ from its first argument to get the response file's name. Its
        // steps are chained, so a missing response file leaves no record at all. The record is
        // written under a .part name and then renamed, so a waiting test never reads half of it.
        const QString program = startupDir + QLatin1Char('/') + GetParam().program;
        QDir().mkpath(QFileInfo(program).absolutePath());
        // Records its working directory, its own name and its arguments, and keeps a copy
        // of the response file it was given.
        standin::writeScript(
            program, "#!/bin/sh\ncp -- \"${1#@}\" '" + QFile::encodeName(path("received.rsp")) +
                         "' && printf '%s\\0' \"$(pwd -P)\" - - \"$0\" \"$@\" > '" +
                         QFile::encodeName(record()) + ".part' && mv '" +
                         QFile::encodeName(record()) + ".part' '" + QFile::encodeName(record()) +
                         "'\n");
    }

    // Holds fields that end in a zero byte: the working directory, a dash each for input and
    // output, the program's own name, then its arguments. The program is therefore the first entry
    // of the record's arguments.
    QString record() const { return path(QStringLiteral("record")); }

    // The window's text built from what the server received.
    QString receivedText(const standin::Record& got, const CommandPreview& preview) const {
        // Program, folder and arguments come from the record, not from the preview, so an error in
        // the preview cannot hide on both sides of the comparison. Only the response file's name
        // is borrowed from it.
        QString text = QStringLiteral("Program: %1\nWorking directory: %2\nArguments:\n")
                           .arg(got.arguments.value(0), got.workingDirectory);
        // Entry 0 is the program, already shown above.
        for (const QString& argument : got.arguments.mid(1))
            text += QStringLiteral("  ") + argument + QLatin1Char('\n');
        text += QStringLiteral("Start: now, hidden\nServer version: zserv 1.08\n");
        if (settings.cbBatch)
            text += QStringLiteral("Batch file: %1/%2\n").arg(startupDir, settings.edtBatch);
        text += QStringLiteral("\nResponse file %1:\n").arg(preview.responseFile);
        const QString received = QString::fromUtf8(readFile(QStringLiteral("received.rsp")));
        // Lines are expected to end in CR LF. Skipping empty parts keeps the final line break from
        // adding a blank line.
        for (const QString& line : received.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
        return text;
    }

    QString startupDir;
    QString waddir;
    ServerSettings settings;
};

TEST_P(CommandPreviewTest, ShowsWhatTheServerReceives) {
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    // Made before any settings file is written, so the response file's lines must come from the
    // settings and not from the disk.
    const CommandPreview preview =
        makeCommandPreview(settings, startupDir, waddir, {}, *launcher, zserv108());
    EXPECT_TRUE(preview.programProblem.isEmpty()) << preview.programProblem.toStdString();

    ScriptedPrompter prompter;
    runServer(
        settings, startupDir,
        [&] {
            serverfiles::WriteSettingsFiles(settings, startupDir, waddir, {}, zserv108());
            return true;
        },
        *launcher, prompter);
    // Checked before the wait, so that a start that failed shows its message instead of just a
    // missing record.
    ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.messages[0].text.toStdString();
    const std::optional<standin::Record> got = standin::waitForRecord(record());
    ASSERT_TRUE(got) << GetParam().what;
    EXPECT_EQ(previewText(preview), receivedText(*got, preview)) << GetParam().what;
}

TEST_P(CommandPreviewTest, TheCopiedCommandStartsTheSameInAShell) {
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    const CommandPreview preview =
        makeCommandPreview(settings, startupDir, waddir, {}, *launcher, zserv108());
    // The copied command only starts the server. The files have to be there already, or the
    // script's copy of the response file fails and no record appears.
    serverfiles::WriteSettingsFiles(settings, startupDir, waddir, {}, zserv108());
    QDir::setCurrent(QDir::rootPath()); // the shell starts anywhere

    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), copyCommand(preview)});
    ASSERT_TRUE(shell.waitForFinished(30000));
    EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    const std::optional<standin::Record> got = standin::waitForRecord(record());
    ASSERT_TRUE(got);
    // The shell was started in the root folder, so the command itself must have changed to the
    // right one.
    EXPECT_EQ(got->workingDirectory, preview.process.workingDirectory);
    EXPECT_EQ(got->arguments, QStringList{preview.process.program} + preview.process.arguments);
}

INSTANTIATE_TEST_SUITE_P(Settings, CommandPreviewTest, ::testing::ValuesIn(kCases));

class CommandPreviewText : public TempDirTest {};

TEST_F(CommandPreviewText, AProgramNotFoundIsSaidUnderItsName) {
    ServerSettings settings;
    settings.leCustomExe = QStringLiteral("/nonexistent/zserv");
    settings.cbDelay = true;
    settings.dtpDelay = QTime(21, 30, 5);
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    const QString text = previewText(
        makeCommandPreview(settings, m_dir.path(), QString(), {}, *launcher, zserv108()));
    // The problem stands indented under the program's name and does not cut the preview short: the
    // start line still follows, with its seconds.
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "Program: /nonexistent/zserv\n  Server program \"/nonexistent/zserv\" not found. Check "
        "the name, or choose the program in \"Custom ZServ executable\" on the Advanced "
        "page (line 2 of tervane.ini).\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nStart: scheduled at 21:30:05\n")));
}

} // namespace
