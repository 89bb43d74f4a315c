#include "ftp/ftpclient.h"
#include "ftp/remotebanswindow.h"
#include "qtprint.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "testservers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace std::chrono_literals;

namespace {

class RemoteBansTest : public BanServerTest {
  protected:
    void SetUp() override {
        BanServerTest::SetUp();
        // GTEST_SKIP in BanServerTest::SetUp returns from that function alone, so without this
        // check the window would be built for a server that is not there.
        if (IsSkipped())
            return;
        // The path callback reads m_path at each call, so a test may change it before the showing
        // or between the download and the save.
        m_window = std::make_unique<TfrmRemoteBans>(
            m_prompter, m_client, [this] { return m_path; },
            [this](const QString& url) { m_url = url; });
    }
    void TearDown() override {
        // The window goes while the client and the test directory still exist. TearDown also runs
        // after a skip, when reset() on the null pointer does nothing.
        m_window.reset();
        BanServerTest::TearDown();
    }

    // Shows the window and waits until its opening steps have run.
    void showWindow() {
        m_window->show();
        // qWait runs the event loop. A handler it dispatches must return before qWait can, so
        // opening steps begun within the 50 ms may take longer than that.
        QTest::qWait(50);
    }
    QPlainTextEdit* memo() { return m_window->findChild<QPlainTextEdit*>("mBanlist"); }
    // The choice is the object name of a radio button. click() runs the save handler before it
    // returns, so results can be checked straight after.
    void save(const char* choice) {
        m_window->findChild<QRadioButton*>(choice)->setChecked(true);
        m_window->findChild<QPushButton*>("btnSave")->click();
    }

    ScriptedPrompter m_prompter;
    QString m_path = QStringLiteral("bans.txt");
    QString m_url = QStringLiteral("unchanged");
    std::unique_ptr<TfrmRemoteBans> m_window;
};

class RemoteBansModeTest : public RemoteBansTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RemoteBansModeTest, ShowingDownloadsAndSaveUploadsAndSetsTheBanUrl) {
    FtpClient::Settings s = m_client.settings();
    s.passive = GetParam();
    m_client.setSettings(s);
    writeFile(QStringLiteral("server/bans.txt"), "1.2.3.4#spam\n5.6.7.8#x\n");
    writeFile(QStringLiteral("remotebans.txt"), "left over");

    showWindow();
    // The streamed text is evaluated only if the assertion fails, and then messages[0] exists.
    ASSERT_TRUE(m_prompter.messages.isEmpty()) << m_prompter.messages[0].text.toStdString();
    EXPECT_TRUE(m_client.connected());
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("1.2.3.4#spam\n5.6.7.8#x\n"));
    EXPECT_EQ(readFile(QStringLiteral("remotebans.txt")), "1.2.3.4#spam\n5.6.7.8#x\n");

    memo()->appendPlainText(QStringLiteral("9.9.9.9#new"));
    save("rbUpload");
    EXPECT_TRUE(m_prompter.messages.isEmpty());
    EXPECT_EQ(readFile(QStringLiteral("server/bans.txt")),
              "1.2.3.4#spam\r\n5.6.7.8#x\r\n\r\n9.9.9.9#new");
    // User and password go into the URL as they are: the ":" and "@" of the password are not
    // percent-encoded.
    EXPECT_EQ(m_url,
              QStringLiteral("ftp://banadmin:pw:@x@127.0.0.1:%1/bans.txt").arg(m_server.port()));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("remotebans.txt"))));
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_client.connected());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("zd_bans.txt"))));
}

INSTANTIATE_TEST_SUITE_P(PassiveAndActive, RemoteBansModeTest, ::testing::Values(true, false));

// Replacing overwrites the whole local file, so "old#old" is gone, and "b#2\nc#3\n" becomes two
// \r\n lines without a third, empty one.
TEST_F(RemoteBansTest, ReplaceWritesTheLocalBanFileOnly) {
    writeFile(QStringLiteral("server/bans.txt"), "a#1\r\n");
    writeFile(QStringLiteral("zd_bans.txt"), "old#old\r\n");
    showWindow();
    memo()->setPlainText(QStringLiteral("b#2\nc#3\n"));
    save("rbReplace");
    EXPECT_EQ(readFile(QStringLiteral("zd_bans.txt")), "b#2\r\nc#3\r\n");
    EXPECT_EQ(readFile(QStringLiteral("server/bans.txt")), "a#1\r\n");
    EXPECT_EQ(m_url, QStringLiteral("unchanged"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("remotebans.txt"))));
    EXPECT_TRUE(m_prompter.messages.isEmpty());
}

// The byte 0xA0 is a no-break space in Latin-1. QPlainTextEdit::toPlainText() turns that character
// into a plain space, so a save that relied on it would alter the list. The second line holds
// nothing else and must not be trimmed away.
TEST_F(RemoteBansTest, NoBreakSpaceIsUploadedAndReplacedAsItCame) {
    const QByteArray list = "1.2.3.4#no\xA0"
                            "spam\r\n\xA0\r\n";
    writeFile(QStringLiteral("server/bans.txt"), list);
    showWindow();
    save("rbUpload");
    EXPECT_EQ(readFile(QStringLiteral("server/bans.txt")), list);

    showWindow();
    save("rbReplace");
    EXPECT_EQ(readFile(QStringLiteral("zd_bans.txt")), list);
    EXPECT_TRUE(m_prompter.messages.isEmpty());
}

TEST_F(RemoteBansTest, AbsolutePathGivesTwoSlashesInTheUrl) {
    // The URL puts one "/" after the port and then the path as given: "/bans.txt" makes
    // "//bans.txt", while "bans.txt" makes "/bans.txt".
    m_path = QStringLiteral("/bans.txt");
    writeFile(QStringLiteral("server/bans.txt"), "a#1\r\n");
    showWindow();
    save("rbUpload");
    EXPECT_EQ(m_url,
              QStringLiteral("ftp://banadmin:pw:@x@127.0.0.1:%1//bans.txt").arg(m_server.port()));
}

TEST_F(RemoteBansTest, WrongPasswordIsReportedAndTheMemoKeepsItsText) {
    FtpClient::Settings s = m_client.settings();
    s.password = QStringLiteral("wrong");
    m_client.setSettings(s);
    memo()->setPlainText(QStringLiteral("kept"));
    showWindow();
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(m_prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_TRUE(m_prompter.messages[0].text.contains(QStringLiteral("530")))
        << m_prompter.messages[0].text.toStdString();
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("kept"));
    EXPECT_FALSE(m_client.connected());
    EXPECT_TRUE(m_window->isVisible());
}

// A missing file is not a failed log-in: the client stays connected and the list may be a new one.
// So the later upload is allowed and creates the file, without a second message.
TEST_F(RemoteBansTest, MissingFileIsReportedThenSaveCreatesIt) {
    m_path = QStringLiteral("new.txt");
    showWindow();
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_TRUE(
        m_prompter.messages[0].text.startsWith(QStringLiteral("Cannot download \"new.txt\"")));
    EXPECT_TRUE(m_client.connected());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("remotebans.txt"))));

    memo()->setPlainText(QStringLiteral("1.1.1.1#first\n"));
    save("rbUpload");
    EXPECT_EQ(readFile(QStringLiteral("server/new.txt")), "1.1.1.1#first\r\n");
    EXPECT_EQ(m_prompter.messages.size(), 1);
}

// The log-in fails for a passing reason (the server was restarting, a typo put right
// since): the memo still holds the list of an earlier showing, older than the server's.
class SaveAfterFailedLogInTest : public RemoteBansTest,
                                 public ::testing::WithParamInterface<const char*> {};

// The first showing puts "old#1" in the memo, and the server's list changes before the second
// showing, which fails. Either choice would then write outdated text over another list, so both
// are refused and the window closes.
TEST_P(SaveAfterFailedLogInTest, SaysWhyAndWritesNothing) {
    writeFile(QStringLiteral("server/bans.txt"), "old#1\r\n");
    showWindow();
    m_window->close();
    writeFile(QStringLiteral("server/bans.txt"), "newer#2\r\n");
    writeFile(QStringLiteral("zd_bans.txt"), "local#3\r\n");

    const FtpClient::Settings good = m_client.settings();
    FtpClient::Settings wrong = good;
    wrong.password = QStringLiteral("wrong");
    m_client.setSettings(wrong);
    showWindow();
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("old#1\n"));
    // With the right settings back the save could log in, so the refusal can come only from the
    // failed showing before it.
    m_client.setSettings(good);
    save(GetParam());

    EXPECT_EQ(readFile(QStringLiteral("server/bans.txt")), "newer#2\r\n");
    EXPECT_EQ(readFile(QStringLiteral("zd_bans.txt")), "local#3\r\n");
    EXPECT_EQ(m_url, QStringLiteral("unchanged"));
    ASSERT_EQ(m_prompter.messages.size(), 2);
    EXPECT_EQ(m_prompter.messages[1].kind, Prompter::Kind::Error);
    const QString why = m_prompter.messages[1].text;
    EXPECT_TRUE(why.startsWith(QString::fromLatin1(GetParam()) == "rbUpload"
                                   ? QStringLiteral("Nothing is uploaded.")
                                   : QStringLiteral("\"zd_bans.txt\" is not replaced.")))
        << why.toStdString();
    EXPECT_TRUE(why.contains(m_prompter.messages[0].text)) << why.toStdString();
    EXPECT_FALSE(m_window->isVisible());
}

INSTANTIATE_TEST_SUITE_P(UploadAndReplace, SaveAfterFailedLogInTest,
                         ::testing::Values("rbUpload", "rbReplace"));

TEST_F(RemoteBansTest, ListOverTheLimitIsRefusedAndNothingIsLost) {
    // One byte above the limit: 4194304 + 1 = 4194305, the size the message has to name.
    const QByteArray big(RemoteBanList::kMaxListBytes + 1, 'x');
    writeFile(QStringLiteral("server/bans.txt"), big);
    memo()->setPlainText(QStringLiteral("kept"));
    showWindow();
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(m_prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(m_prompter.messages[0].text,
              QStringLiteral("The ban list \"bans.txt\" is 4194305 bytes; this window shows lists "
                             "of up to 4194304 bytes (4 MB), as a larger one would freeze it. The "
                             "list on the server is unchanged."));
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("kept"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("remotebans.txt"))));

    save("rbUpload");
    ASSERT_EQ(m_prompter.messages.size(), 2);
    EXPECT_TRUE(m_prompter.messages[1].text.startsWith(QStringLiteral("Nothing is uploaded.")))
        << m_prompter.messages[1].text.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("server/bans.txt")), big);
}

// After the same failed download as in MissingFileIsReportedThenSaveCreatesIt, Replace is refused,
// as no list came from the server to take the place of the local one. The showing gives the first
// message, the save the second.
TEST_F(RemoteBansTest, ServerWithoutTheFileTakesANewOneButReplacesNothingLocally) {
    m_path = QStringLiteral("new.txt");
    writeFile(QStringLiteral("zd_bans.txt"), "local#3\r\n");
    memo()->setPlainText(QStringLiteral("typed#1"));
    showWindow();
    save("rbReplace");
    EXPECT_EQ(readFile(QStringLiteral("zd_bans.txt")), "local#3\r\n");
    ASSERT_EQ(m_prompter.messages.size(), 2);
    EXPECT_TRUE(m_prompter.messages[1].text.startsWith(QStringLiteral("\"zd_bans.txt\" is not")));
}

// A path that names a folder would fetch the folder's listing as if it were the list.
class FolderPathTest : public RemoteBansTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FolderPathTest, IsRefusedNamingTheFieldAndNothingIsWritten) {
    m_path = QString::fromLatin1(GetParam());
    makeDir(QStringLiteral("server/sub"));
    writeFile(QStringLiteral("server/sub/bans.txt"), "a#1\r\n");
    memo()->setPlainText(QStringLiteral("kept"));
    showWindow();
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_TRUE(m_prompter.messages[0].text.contains(QStringLiteral("\"Path to file:\"")))
        << m_prompter.messages[0].text.toStdString();
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("kept"));
    EXPECT_FALSE(m_client.connected());
    save("rbReplace");
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("zd_bans.txt"))));

    showWindow();
    save("rbUpload");
    EXPECT_EQ(m_url, QStringLiteral("unchanged"));
    EXPECT_EQ(QDir(path(QStringLiteral("server"))).entryList(QDir::Files), QStringList());
    // Two showings and two saves, with one message each: 2 + 2 = 4.
    EXPECT_EQ(m_prompter.messages.size(), 4);
}

INSTANTIATE_TEST_SUITE_P(EmptyOrEndingInASlash, FolderPathTest, ::testing::Values("", "/", "sub/"));

TEST_F(RemoteBansTest, FailedUploadKeepsTheUrlAndTheLocalCopyAndCloses) {
    writeFile(QStringLiteral("server/bans.txt"), "a#1\r\n");
    showWindow();
    // The path changes after the download. The save asks the callback again, so the opening works
    // and only the upload meets a folder that does not exist.
    m_path = QStringLiteral("no/such/folder/bans.txt");
    save("rbUpload");
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_TRUE(m_prompter.messages[0].text.startsWith(QStringLiteral("Cannot upload")));
    EXPECT_EQ(m_url, QStringLiteral("unchanged"));
    EXPECT_EQ(readFile(QStringLiteral("remotebans.txt")), "a#1\r\n");
    EXPECT_FALSE(m_window->isVisible());
}

TEST_F(RemoteBansTest, EachSaveSaysWhatItWroteWhereAndAFailedOneSaysNothing) {
    writeFile(QStringLiteral("server/bans.txt"), "a#1\r\n");
    QSignalSpy saved(m_window.get(), &TfrmRemoteBans::saved);
    showWindow();
    memo()->setPlainText(QStringLiteral("a#1\nb#2\nc#3\n"));
    save("rbUpload");
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toString(), QStringLiteral("Uploaded the ban list to bans.txt on the "
                                                     "FTP server: 3 lines; the ban URL points "
                                                     "there now."));
    EXPECT_FALSE(saved[0][0].toString().contains(QStringLiteral("pw:@x"))); // no password shown

    showWindow();
    memo()->setPlainText(QStringLiteral("only#1"));
    save("rbReplace");
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1][0].toString(),
              QStringLiteral("Replaced zd_bans.txt with the ban list: 1 line."));

    showWindow();
    m_path = QStringLiteral("no/such/folder/bans.txt");
    save("rbUpload");
    EXPECT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(saved.size(), 2);
}

// Closing by hand discards the edit: neither the server's file nor the downloaded copy gets it.
// The copy stays, where a successful save deletes it.
TEST_F(RemoteBansTest, CloseBoxSavesNothingAndDisconnects) {
    writeFile(QStringLiteral("server/bans.txt"), "a#1\r\n");
    showWindow();
    memo()->setPlainText(QStringLiteral("edited"));
    m_window->close();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_FALSE(m_client.connected());
    EXPECT_EQ(readFile(QStringLiteral("server/bans.txt")), "a#1\r\n");
    EXPECT_EQ(readFile(QStringLiteral("remotebans.txt")), "a#1\r\n");

    // The next showing connects again and replaces the local copy.
    writeFile(QStringLiteral("server/bans.txt"), "b#2\r\n");
    showWindow();
    EXPECT_EQ(memo()->toPlainText(), QStringLiteral("b#2\n"));
}

// A scripted server that stops answering at some point of the opening steps.
class ScriptedServerTest : public TempDirTest {
  protected:
    // GTEST_SKIP returns from this function only, which must be void for that. Callers make it the
    // last step of their SetUp, after TempDirTest::SetUp, since the log lies in the test
    // directory.
    void start(const QString& mode) {
        const QString failure = testservers::startScripted(m_server, mode, path("log"));
        if (!failure.isEmpty())
            GTEST_SKIP() << failure.toStdString();
        // With no user name the client logs in as "anonymous", which SaveDuringDownloadTest
        // expects in the log.
        FtpClient::Settings s = testservers::localSettings(m_server.port(), {}, {});
        s.passive = true;
        m_client.setSettings(s);
        m_window = std::make_unique<TfrmRemoteBans>(
            m_prompter, m_client, [] { return QStringLiteral("bans.txt"); },
            [this](const QString& url) { m_url = url; });
    }
    void TearDown() override {
        m_window.reset();
        TempDirTest::TearDown();
    }
    QPlainTextEdit* memo() { return m_window->findChild<QPlainTextEdit*>("mBanlist"); }
    QProgressDialog* progressDialog() {
        return m_window->findChild<QProgressDialog*>(QStringLiteral("pdTransfer"));
    }

    ServerProcess m_server;
    FtpClient m_client;
    ScriptedPrompter m_prompter;
    QString m_url = QStringLiteral("unchanged");
    std::unique_ptr<TfrmRemoteBans> m_window;
};

// A server that stops answering: the window keeps running its event loop while it waits,
// the time-out ends the wait, and Cancel ends it at once.
class StalledServerTest : public ScriptedServerTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        start(QStringLiteral("silent"));
    }

    // Runs the opening steps while a timer of the window's thread counts its ticks.
    int ticksDuringOpening() {
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(50);
        m_window->show();
        // Returns when the opening steps are over, whether by time-out or by Cancel. The counter
        // grows only if those steps let the event loop run; a blocking wait would hold the timer
        // back.
        m_window->FormActivate();
        return ticks;
    }
};

TEST_F(StalledServerTest, TimeOutIsReportedWhileTheWindowStaysResponsive) {
    m_client.setTimeouts(1000ms, 1s);
    QElapsedTimer clock;
    clock.start();
    // A wait of 1000 ms has room for about 1000 / 50 = 20 ticks. Asking for 5 leaves slack for a
    // busy machine and still shows a blocked event loop.
    EXPECT_GE(ticksDuringOpening(), 5);
    EXPECT_LT(clock.elapsed(), 6000);
    ASSERT_GE(m_prompter.messages.size(), 1);
    EXPECT_TRUE(m_prompter.messages[0].text.startsWith(
        QStringLiteral("Cannot connect to the FTP server \"127.0.0.1\"")));
    EXPECT_FALSE(m_client.connected());
}

TEST_F(StalledServerTest, CancelInTheProgressDialogEndsTheWait) {
    // Both time-outs lie far beyond the 5000 ms allowed below, so only Cancel can end the wait in
    // time.
    m_client.setTimeouts(30s, 60s);
    bool dialogShown = false;
    QTimer::singleShot(800, m_window.get(), [this, &dialogShown] {
        auto* dialog = progressDialog();
        if (!dialog)
            return;
        dialogShown = dialog->isVisible();
        if (auto* cancel = dialog->findChild<QPushButton*>())
            cancel->click();
    });
    QElapsedTimer clock;
    clock.start();
    ticksDuringOpening();
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(dialogShown);
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_TRUE(m_prompter.messages[0].text.endsWith(QStringLiteral(": Cancelled.")))
        << m_prompter.messages[0].text.toStdString();
}

// The user types and presses Save while the ban list is still downloading, before the
// progress dialog has shown: the window takes no input, and Save neither starts a transfer
// on the busy connection nor uploads the memo, which is still empty, over the server's list.
enum class Press { Click, ReturnKey, KeypadEnter, Handler };

std::string pressName(const ::testing::TestParamInfo<Press>& info) {
    switch (info.param) {
    case Press::Click:
        return "Click";
    case Press::ReturnKey:
        return "ReturnKey";
    case Press::KeypadEnter:
        return "KeypadEnter";
    case Press::Handler:
        return "Handler";
    }
    return {};
}

class SaveDuringDownloadTest : public ScriptedServerTest,
                               public ::testing::WithParamInterface<Press> {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        start(QStringLiteral("stall"));
    }

    // The events go to the QWindow, as input from the platform does, so a block on the window's
    // input applies to them. The Handler case calls the slot directly and gets past such a block,
    // which leaves the refusal to btnSaveClick itself.
    void pressSave() {
        auto* save = m_window->findChild<QPushButton*>(QStringLiteral("btnSave"));
        QWindow* window = m_window->windowHandle();
        switch (GetParam()) {
        case Press::Click:
            QTest::mouseClick(window, Qt::LeftButton, {},
                              save->mapTo(m_window.get(), save->rect().center()));
            break;
        case Press::ReturnKey:
            // With the focus in the memo, Return would mean a line break in the text and not a
            // press of Save.
            m_window->findChild<QRadioButton*>(QStringLiteral("rbUpload"))->setFocus();
            QTest::keyClick(window, Qt::Key_Return);
            break;
        case Press::KeypadEnter:
            m_window->findChild<QRadioButton*>(QStringLiteral("rbUpload"))->setFocus();
            QTest::keyClick(window, Qt::Key_Enter, Qt::KeypadModifier);
            break;
        case Press::Handler:
            m_window->btnSaveClick();
            break;
        }
    }

    QStringList commands() const {
        return QString::fromUtf8(readFile(QStringLiteral("log"))).split(QLatin1Char('\n'));
    }
};

// The poll timer plays the user in two phases while FormActivate is still running. It types and
// presses Save once the download's dialog exists, then waits until the dialog shows and RETR is in
// the log, and cancels. One USER, one RETR and no STOR at the end prove that the press started no
// transfer.
TEST_P(SaveDuringDownloadTest, TakesNoInputAndStartsNoSecondTransfer) {
    m_client.setTimeouts(2000ms, 5s);
    bool pressed = false;
    bool dialogShownAtPress = true;
    bool cancelled = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!pressed) {
            // The step's dialog exists, hidden for its first moments, while the step runs.
            const QProgressDialog* dialog = progressDialog();
            if (!dialog || !dialog->labelText().startsWith(QStringLiteral("Downloading")))
                return;
            // Set before the input is sent: a tick dispatched while the keys are being handled
            // must not press a second time.
            pressed = true;
            dialogShownAtPress = dialog->isVisible();
            memo()->setFocus();
            QTest::keyClick(m_window->windowHandle(), Qt::Key_X);
            pressSave();
            return;
        }
        // The download outlived the press and is stalled at the server; the user ends it.
        QProgressDialog* dialog = progressDialog();
        // The label can say "Downloading" before the command is out, so the log is checked too:
        // Cancel has to meet a transfer that the server has been asked for.
        if (!cancelled && dialog && dialog->isVisible() &&
            commands().contains(QStringLiteral("RETR bans.txt"))) {
            cancelled = true;
            dialog->findChild<QPushButton*>()->click();
        }
    });
    poll.start(10);
    m_window->show();
    m_window->FormActivate();
    poll.stop();

    ASSERT_TRUE(pressed);
    // A visible dialog could block the input by itself. It was hidden at the press, so the refusal
    // did not depend on it.
    EXPECT_FALSE(dialogShownAtPress);
    EXPECT_TRUE(cancelled);
    // The filter drops other commands and a trailing empty line, and keeps the rest in order.
    EXPECT_EQ(commands().filter(QRegularExpression(QStringLiteral("^(USER|RETR|STOR) "))),
              QStringList({QStringLiteral("USER anonymous"), QStringLiteral("RETR bans.txt")}));
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(m_prompter.messages[0].text,
              QStringLiteral("Cannot download \"bans.txt\": Cancelled."));
    EXPECT_EQ(m_url, QStringLiteral("unchanged"));
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_TRUE(memo()->toPlainText().isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("remotebans.txt"))));
}

INSTANTIATE_TEST_SUITE_P(EveryWayToSave, SaveDuringDownloadTest,
                         ::testing::Values(Press::Click, Press::ReturnKey, Press::KeypadEnter,
                                           Press::Handler),
                         pressName);

} // namespace
