#include "serverfiles/saveguard.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using serverfiles::SaveGuard;
using Answer = SaveGuard::Answer;

class SaveGuardTest : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Made here and not as a plain member, because the folder's path is wanted after the base
        // has set it up.
        guard = std::make_unique<SaveGuard>(m_dir.path());
    }
    // With the default 1.10 form no output config is written, so tests that use it deal with the
    // response file, the config and the launcher's own file.
    QStringList unseen(const ServerDialect& dialect = zserv110()) const {
        return guard->unseenFiles(settings, dialect);
    }

    ServerSettings settings; // default.rsp, default.cfg
    ScriptedPrompter prompter;
    std::unique_ptr<SaveGuard> guard;
};

TEST_F(SaveGuardTest, AFreshFolderAsksNothing) {
    EXPECT_TRUE(unseen(zserv108()).isEmpty());
    EXPECT_EQ(guard->confirmSave(settings, zserv110(), prompter), Answer::Replace);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// The server's own config is the output config's default name: 1.08 would replace it, 1.10
// writes no output config. The launcher's own file counts too.
TEST_F(SaveGuardTest, TheServersOwnConfigIsGuardedWhereASaveWouldReplaceIt) {
    writeFile(QStringLiteral("zserv.cfg"), "set hostname \"mine\"\r\n");
    // The settings hold bare names, but the guard reports full paths.
    EXPECT_EQ(unseen(zserv108()), QStringList{path(QStringLiteral("zserv.cfg"))});
    EXPECT_TRUE(unseen(zserv110()).isEmpty());
    writeFile(QStringLiteral("tervane.ini"), "x");
    EXPECT_EQ(unseen(zserv110()), QStringList{path(QStringLiteral("tervane.ini"))});
    guard->remember(QStringLiteral("tervane.ini"));
    EXPECT_TRUE(unseen(zserv110()).isEmpty());
}

// A folder holding only the server's own zserv.cfg: a 1.10 save asks before it makes the
// server run another config in its place; once it is loaded, or with a response file, it
// asks no more.
TEST_F(SaveGuardTest, TheServersOwnConfigIsOfferedAsTheSettingsConfig) {
    writeFile(QStringLiteral("zserv.cfg"), "set hostname \"mine\"\n");
    EXPECT_TRUE(guard->serverConfig(settings, zserv108()).isEmpty());
    EXPECT_EQ(guard->serverConfig(settings, zserv110()), path(QStringLiteral("zserv.cfg")));
    const struct {
        int pressed;
        Answer answer;
    } cases[] = {{0, Answer::LoadServerConfig},
                 {1, Answer::Replace},
                 {2, Answer::Cancel},
                 {-1, Answer::Cancel}};
    for (const auto& c : cases) {
        prompter.queueChoice(c.pressed);
        EXPECT_EQ(guard->confirmSave(settings, zserv110(), prompter), c.answer) << c.pressed;
    }
    EXPECT_TRUE(prompter.allAnswersUsed());

    guard->remember(QStringLiteral("zserv.cfg"));
    EXPECT_TRUE(guard->serverConfig(settings, zserv110()).isEmpty());
    guard = std::make_unique<SaveGuard>(m_dir.path());
    settings.leConfig = QStringLiteral("zserv.cfg");
    EXPECT_TRUE(guard->serverConfig(settings, zserv110()).isEmpty());
    settings.leConfig = QStringLiteral("default.cfg");
    writeFile(QStringLiteral("default.rsp"), "-cfg zserv.cfg\r\n");
    EXPECT_TRUE(guard->serverConfig(settings, zserv110()).isEmpty());
}

// The output config a 1.08 save left says no setting: it is never offered as the settings
// config.
TEST_F(SaveGuardTest, TheOutputConfigIsNotOfferedAsTheSettingsConfig) {
    writeFile(QStringLiteral("zserv.cfg"), "cfg_activated 1\r\n");
    EXPECT_TRUE(guard->serverConfig(settings, zserv110()).isEmpty());
    EXPECT_EQ(guard->confirmSave(settings, zserv110(), prompter), Answer::Replace);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(SaveGuardTest, FilesOfAnEarlierRunAreNamedInTheQuestion) {
    // The number pressed is the button's place in the row. -1 matches no button and has to count
    // as Cancel, so that nothing is replaced without a clear answer.
    const struct {
        int pressed;
        Answer answer;
    } cases[] = {{0, Answer::Replace},
                 {1, Answer::LoadInstead},
                 {2, Answer::ChooseNames},
                 {3, Answer::Cancel},
                 {-1, Answer::Cancel}};
    writeFile(QStringLiteral("default.rsp"), "+exec default.cfg\r\n");
    writeFile(QStringLiteral("default.cfg"), "hostname \"mine\"\r\n");
    for (const auto& c : cases) {
        // The prompter lasts for the whole loop, so the records are emptied to let the checks
        // below count this round alone.
        prompter.messages.clear();
        prompter.choiceButtons.clear();
        prompter.queueChoice(c.pressed);
        EXPECT_EQ(guard->confirmSave(settings, zserv110(), prompter), c.answer) << c.pressed;
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
        // Both files appear in a single question, one path to a line, with the response file
        // first.
        EXPECT_TRUE(prompter.messages[0].text.contains(path(QStringLiteral("default.rsp")) + "\n" +
                                                       path(QStringLiteral("default.cfg"))))
            << prompter.messages[0].text.toStdString();
        EXPECT_EQ(prompter.choiceButtons, (QList<QStringList>{{"Replace", "Load it instead",
                                                               "Choose other names", "*Cancel"}}));
    }
}

// Save asks before it replaces what it cannot read, and looking does not wait on a FIFO
// nor read /dev/zero without end.
TEST_F(SaveGuardTest, AFifoOrADeviceInPlaceOfASavedFileIsUnseenWithoutWaiting) {
    const QByteArray fifo = QFile::encodeName(path(QStringLiteral("default.rsp")));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    ASSERT_EQ(
        ::symlink("/dev/zero", QFile::encodeName(path(QStringLiteral("default.cfg"))).constData()),
        0);
    // Opening a FIFO for reading blocks until a writer opens it, so the look runs on its own
    // thread and the test can give up waiting after ten seconds.
    auto looked = std::async(std::launch::async, [this] { return unseen(); });
    if (looked.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the check waited on the FIFO";
        // A writer that comes and goes lets the waiting read end.
        ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(looked.get(), (QStringList{path(QStringLiteral("default.rsp")),
                                         path(QStringLiteral("default.cfg"))}));
}

// The server's own config left as a link to nothing: a save would create the link's target
// wherever it points. It asks first; a link to an existing file is written through unasked.
TEST_F(SaveGuardTest, ALinkToNothingWhereAFileGoesIsAskedAbout) {
    makeDir(QStringLiteral("elsewhere"));
    ASSERT_EQ(symlink(qPrintable(path(QStringLiteral("elsewhere/victim"))),
                      qPrintable(path(QStringLiteral("zserv.cfg")))),
              0);
    // Button 1 means Cancel here, while in the question about the response file and config it
    // means loading instead. The answer therefore depends on which buttons were offered, not on
    // the number alone.
    prompter.queueChoice(1);
    EXPECT_EQ(guard->confirmSave(settings, zserv108(), prompter), Answer::Cancel);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.messages[0].text.contains(QStringLiteral("zserv.cfg")));
    prompter.queueChoice(0);
    EXPECT_EQ(guard->confirmSave(settings, zserv108(), prompter), Answer::Replace);
    // Even after Replace the link's target does not exist: the guard only asks and leaves the
    // writing to the save.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("elsewhere/victim"))));

    // 1.10 writes no output config, and a link to a file seen as it is stays a file.
    prompter.messages.clear();
    writeFile(QStringLiteral("elsewhere/real.cfg"), "");
    ASSERT_EQ(symlink(qPrintable(path(QStringLiteral("elsewhere/real.cfg"))),
                      qPrintable(path(QStringLiteral("default.cfg")))),
              0);
    // Called with the link's name, yet the content remembered is that of the file behind it, so
    // the link does not count as unseen.
    guard->remember(QStringLiteral("default.cfg"));
    EXPECT_EQ(guard->confirmSave(settings, zserv110(), prompter), Answer::Replace);
    EXPECT_TRUE(prompter.messages.isEmpty());
    EXPECT_TRUE(prompter.allAnswersUsed());
}

TEST_F(SaveGuardTest, FilesReadAreKnownByTheirPlace) {
    writeFile(QStringLiteral("mine.rsp"), "-port 1\r\n+exec sub/mine.cfg\r\nrest\r\n");
    writeFile(QStringLiteral("sub/mine.cfg"), "x");
    writeFile(QStringLiteral("default.cfg"), "x");
    settings.leResponse = QStringLiteral("mine.rsp");
    // A full path here and a relative name in the remember call below: both lead to the same
    // place, and that is what has to match.
    settings.leConfig = path(QStringLiteral("sub/mine.cfg"));
    EXPECT_EQ(unseen().size(), 2);
    guard->remember(QStringLiteral("mine.rsp"));
    guard->remember(QStringLiteral("sub/mine.cfg"));
    EXPECT_TRUE(unseen().isEmpty());
    // default.cfg has been in the folder all along, but it counts only once the settings name it
    // as a file to be written.
    settings.leConfig = QStringLiteral("default.cfg");
    EXPECT_EQ(unseen(), QStringList{path(QStringLiteral("default.cfg"))});
}

TEST_F(SaveGuardTest, AFileChangedOnDiskSinceItWasWrittenIsUnseenAgain) {
    writeFile(QStringLiteral("default.rsp"), "+exec default.cfg\r\n");
    writeFile(QStringLiteral("default.cfg"), "hostname \"a\"\r\n");
    // Takes note of the content that the files of such a save have now. The test writes them
    // itself, as no real save is run.
    guard->rememberSave(settings, zserv110());
    EXPECT_TRUE(unseen().isEmpty());
    // The new text is as long as the old one, so a comparison of sizes would miss the change.
    writeFile(QStringLiteral("default.cfg"), "hostname \"b\"\r\n");
    EXPECT_EQ(unseen(), QStringList{path(QStringLiteral("default.cfg"))});
    guard->rememberSave(settings, zserv110());
    EXPECT_TRUE(unseen().isEmpty());
}

TEST_F(SaveGuardTest, OneFileUnderTwoNamesIsListedOnce) {
    writeFile(QStringLiteral("both"), "x");
    settings.leResponse = QStringLiteral("both");
    // Another spelling of the response file's name. Without resolving both to one place, the
    // question would list the same file twice.
    settings.leConfig = QStringLiteral("./both");
    EXPECT_EQ(unseen(), QStringList{path(QStringLiteral("both"))});
}

} // namespace
