#include "serverfiles/saveguard.h"
#include "settings/serversettings.h"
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
        guard = std::make_unique<SaveGuard>(m_dir.path());
    }
    QStringList unseen() const { return guard->unseenFiles(settings); }

    ServerSettings settings; // default.rsp, default.cfg
    ScriptedPrompter prompter;
    std::unique_ptr<SaveGuard> guard;
};

TEST_F(SaveGuardTest, AFreshFolderAsksNothing) {
    writeFile(QStringLiteral("tervane.ini"), "x");
    writeFile(QStringLiteral("zserv.cfg"), "x");
    EXPECT_TRUE(unseen().isEmpty());
    EXPECT_EQ(guard->confirmSave(settings, prompter), Answer::Replace);
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(SaveGuardTest, FilesOfAnEarlierRunAreNamedInTheQuestion) {
    const struct {
        int pressed;
        Answer answer;
    } cases[] = {
        {0, Answer::Replace}, {1, Answer::LoadInstead}, {2, Answer::Cancel}, {-1, Answer::Cancel}};
    writeFile(QStringLiteral("default.rsp"), "+exec default.cfg\r\n");
    writeFile(QStringLiteral("default.cfg"), "hostname \"mine\"\r\n");
    for (const auto& c : cases) {
        prompter.messages.clear();
        prompter.choiceButtons.clear();
        prompter.queueChoice(c.pressed);
        EXPECT_EQ(guard->confirmSave(settings, prompter), c.answer) << c.pressed;
        ASSERT_EQ(prompter.messages.size(), 1);
        EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
        EXPECT_TRUE(prompter.messages[0].text.contains(path(QStringLiteral("default.rsp")) + "\n" +
                                                       path(QStringLiteral("default.cfg"))))
            << prompter.messages[0].text.toStdString();
        EXPECT_EQ(prompter.choiceButtons,
                  (QList<QStringList>{{"Replace", "Load it instead", "*Cancel"}}));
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
    auto looked = std::async(std::launch::async, [this] { return unseen(); });
    if (looked.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the check waited on the FIFO";
        // A writer that comes and goes lets the waiting read end.
        ::close(::open(fifo.constData(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(looked.get(), (QStringList{path(QStringLiteral("default.rsp")),
                                         path(QStringLiteral("default.cfg"))}));
}

TEST_F(SaveGuardTest, ALoadMakesTheResponseFileAndItsConfigKnown) {
    writeFile(QStringLiteral("mine.rsp"), "-port 1\r\n+exec sub/mine.cfg\r\nrest\r\n");
    writeFile(QStringLiteral("sub/mine.cfg"), "x");
    writeFile(QStringLiteral("default.cfg"), "x");
    settings.leResponse = QStringLiteral("mine.rsp");
    settings.leConfig = path(QStringLiteral("sub/mine.cfg"));
    EXPECT_EQ(unseen().size(), 2);
    guard->rememberLoad(QStringLiteral("mine.rsp"));
    EXPECT_TRUE(unseen().isEmpty());
    // The load's reset names default.cfg, which was not read.
    settings.leConfig = QStringLiteral("default.cfg");
    EXPECT_EQ(unseen(), QStringList{path(QStringLiteral("default.cfg"))});
}

// The name after "+exec " is the file system's bytes: UTF-8 here.
TEST_F(SaveGuardTest, ALoadedConfigWithAnAccentedNameIsKnown) {
    writeFile(QStringLiteral("default.rsp"), "+exec caf\xc3\xa9.cfg\r\n");
    writeFile(QString::fromUtf8("caf\u00e9.cfg"), "x");
    settings.leConfig = QString::fromUtf8("caf\u00e9.cfg");
    guard->rememberLoad(QStringLiteral("default.rsp"));
    EXPECT_TRUE(unseen().isEmpty());
}

TEST_F(SaveGuardTest, AFileChangedOnDiskSinceItWasWrittenIsUnseenAgain) {
    writeFile(QStringLiteral("default.rsp"), "+exec default.cfg\r\n");
    writeFile(QStringLiteral("default.cfg"), "hostname \"a\"\r\n");
    guard->rememberSave(settings);
    EXPECT_TRUE(unseen().isEmpty());
    writeFile(QStringLiteral("default.cfg"), "hostname \"b\"\r\n");
    EXPECT_EQ(unseen(), QStringList{path(QStringLiteral("default.cfg"))});
    guard->rememberSave(settings);
    EXPECT_TRUE(unseen().isEmpty());
}

TEST_F(SaveGuardTest, OneFileUnderTwoNamesIsListedOnce) {
    writeFile(QStringLiteral("both"), "x");
    settings.leResponse = QStringLiteral("both");
    settings.leConfig = QStringLiteral("./both");
    EXPECT_EQ(unseen(), QStringList{path(QStringLiteral("both"))});
}

} // namespace
