/*
 * Drives the FTP settings window against a real settings file in a temporary folder, with scripted
 * answers in place of message boxes and a fixed key in place of the keyring. Creating the window
 * loads the file, fills the controls and hands the settings to the FtpClient; closing it decides
 * whether the edits are written, applied, both or neither. Most checks therefore compare three
 * places after a step: the controls, the client's settings and the bytes on disk. The prompter
 * records questions, warnings and errors in one list, so message counts and indexes depend on
 * everything shown since the window was created.
 */
#include "ftp/ftpclient.h"
#include "ftp/ftpsetupwindow.h"
#include "ftp/passwordprotector.h"
#include "qtprint.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// Used both to protect the password in ftpFile() and by the windows from create(), which is why
// that password opens again in them.
const QByteArray kKey(32, 'k');

// A settings file with the password "plainpw" stored protected under kKey; made on first
// use, after the protector's own constants.
const QByteArray& ftpFile() {
    // Kept in a static, so repeated calls give the same bytes and a test can compare the file on
    // disk with ftpFile() after a close.
    static const QByteArray bytes = [] {
        PasswordProtector protector([](const keystore::KeyFits&) { return kKey; });
        // Eleven lines ended by CRLF: server, ban file path, port, user, protected password,
        // passive flag, proxy type as a list index (5 is UserPass), proxy server, proxy port,
        // proxy user, and an empty proxy password.
        return "ftp.example.org\r\nbans.txt\r\n2100\r\nadmin\r\n" +
               protector.protect(QStringLiteral("plainpw")).toLatin1() +
               "\r\nTRUE\r\n5\r\ngw.lan\r\n2121\r\npuser\r\n\r\n";
    }();
    return bytes;
}

// Windows are locals of the test bodies, so they are destroyed before the prompter and the client
// they were given, which are members here.
class FtpSetupTest : public TempDirTest {
  protected:
    // The key function ignores the KeyFits check and returns kKey whatever is stored; a password
    // protected under another key thus fails on opening, not on fetching the key.
    std::unique_ptr<TfrmFTPSetup> create() {
        return std::make_unique<TfrmFTPSetup>(m_prompter, m_client,
                                              [](const keystore::KeyFits&) { return kKey; });
    }
    template <typename T> static T* control(QWidget& window, const char* name) {
        // The lookup goes by object name and widget type together, so renaming or retyping a
        // control in the window means changing its tests too. The failure output gives the name.
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Closes with the close box, answering the question with `answer`.
    static void closeWith(ScriptedPrompter& prompter, TfrmFTPSetup& window,
                          Prompter::Button answer) {
        // The question is asked and answered inside close(), so the answer has to be waiting
        // before the call.
        prompter.queueButton(answer);
        window.close();
    }

    // The question shows the full path of the file, while the tests write it by its bare name.
    QString askText() const {
        return QStringLiteral("Write the FTP settings to \"%1\"?").arg(path("tervane_ftp.ini"));
    }

    ScriptedPrompter m_prompter;
    FtpClient m_client;
};

TEST_F(FtpSetupTest, CreationReadsTheFileIntoTheWindowAndTheClient) {
    writeFile(QStringLiteral("tervane_ftp.ini"), ftpFile());
    auto window = create();
    EXPECT_EQ(control<QLineEdit>(*window, "leServer")->text(), QStringLiteral("ftp.example.org"));
    EXPECT_EQ(control<QSpinBox>(*window, "sePort")->value(), 2100);
    EXPECT_EQ(control<QLineEdit>(*window, "lePassword")->text(), QStringLiteral("plainpw"));
    // One mask sign for each of the seven characters of "plainpw"; text() above still returns the
    // clear password.
    EXPECT_EQ(control<QLineEdit>(*window, "lePassword")->displayText(), QStringLiteral("*******"));
    EXPECT_EQ(control<QComboBox>(*window, "cbProxyTypes")->currentText(),
              QStringLiteral("UserPass"));
    EXPECT_EQ(window->banFilePath(), QStringLiteral("bans.txt"));
    const FtpClient::Settings& s = m_client.settings();
    EXPECT_EQ(s.host, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(s.port, 2100);
    EXPECT_EQ(s.password, QStringLiteral("plainpw"));
    EXPECT_TRUE(s.passive);
    EXPECT_EQ(s.proxy.type, FtpClient::ProxyType::UserPass);
    EXPECT_EQ(s.proxy.username, QStringLiteral("puser"));
    EXPECT_TRUE(m_prompter.messages.isEmpty());
}

// A file written before TLS came has eleven lines: it loads, with TLS required.
TEST_F(FtpSetupTest, FileOfElevenLinesShowsTlsRequiredAndSoTheClientUsesIt) {
    writeFile(QStringLiteral("tervane_ftp.ini"), ftpFile());
    FtpClient::Settings before;
    // Starts the client on a different value, so that finding Required below proves the load set
    // it and not a default left in place.
    before.tls = FtpClient::Tls::Never;
    m_client.setSettings(before);
    auto window = create();
    auto* useTls = control<QComboBox>(*window, "cbUseTls");
    EXPECT_EQ(useTls->currentText(), QStringLiteral("Required"));
    // The file stores the position in this list, not the text: 0 is Required, 1 When offered, 2
    // Never. Reordering the items would change the meaning of files already written.
    EXPECT_EQ(useTls->count(), 3);
    EXPECT_EQ(useTls->itemText(1), QStringLiteral("When offered"));
    EXPECT_EQ(useTls->itemText(2), QStringLiteral("Never"));
    EXPECT_EQ(control<QLineEdit>(*window, "leCaFile")->text(), QString());
    EXPECT_EQ(m_client.settings().tls, FtpClient::Tls::Required);
    EXPECT_EQ(m_client.settings().caFile, QString());
    EXPECT_TRUE(m_prompter.messages.isEmpty());
}

// The "..." button picks the CA certificate through a file dialog; Yes writes the choices
// on the two lines after the eleven and hands them to the client.
TEST_F(FtpSetupTest, TlsChoiceAndCaFileAreWrittenAndApplied) {
    writeFile(QStringLiteral("tervane_ftp.ini"), ftpFile());
    auto window = create();
    window->show();
    auto* caFile = control<QLineEdit>(*window, "leCaFile");
    // An empty answer stands for a cancelled file dialog, which must leave the field as it was.
    m_prompter.queueFile(std::nullopt);
    control<QToolButton>(*window, "btnCaFile")->click();
    EXPECT_EQ(caFile->text(), QString());
    m_prompter.queueFile(path(QStringLiteral("certs/our ca.pem")));
    control<QToolButton>(*window, "btnCaFile")->click();
    EXPECT_EQ(caFile->text(), path(QStringLiteral("certs/our ca.pem")));
    // The cancelled dialog is recorded as well, hence two. ASSERT ends the test here if the list
    // is shorter, before it is indexed.
    ASSERT_EQ(m_prompter.fileDialogs.size(), 2);
    EXPECT_EQ(m_prompter.fileDialogs[0].title, QStringLiteral("CA certificate"));
    EXPECT_TRUE(m_prompter.fileDialogs[0].filter.startsWith(
        QStringLiteral("Certificates (*.pem;*.crt;*.cer)|*.pem;*.crt;*.cer|")));
    control<QComboBox>(*window, "cbUseTls")->setCurrentIndex(1);
    closeWith(m_prompter, *window, Prompter::Button::Yes);

    EXPECT_FALSE(window->isVisible());
    const QList<QByteArray> lines = readFile(QStringLiteral("tervane_ftp.ini")).split('\n');
    // Thirteen lines each end in '\n', so the split gives fourteen pieces, the last one empty.
    // Index 11 is the TLS choice and index 12 the CA file; the '\r' stays on each piece.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[11], "1\r");
    // The path is stored in the encoding used for file names and without quotes, although it
    // contains a space.
    EXPECT_EQ(lines[12], QFile::encodeName(path(QStringLiteral("certs/our ca.pem"))) + '\r');
    EXPECT_EQ(m_client.settings().tls, FtpClient::Tls::WhenOffered);
    EXPECT_EQ(m_client.settings().caFile, path(QStringLiteral("certs/our ca.pem")));

    // And the next start reads them back.
    auto again = create();
    EXPECT_EQ(control<QComboBox>(*again, "cbUseTls")->currentText(),
              QStringLiteral("When offered"));
    EXPECT_EQ(control<QLineEdit>(*again, "leCaFile")->text(),
              path(QStringLiteral("certs/our ca.pem")));
}

// Lines are taken in order up to the first bad one. Here the path on line two reaches its field,
// line three fails on "21x", and the user name on line four is not reached. The client gets
// nothing, not even the host that was read.
TEST_F(FtpSetupTest, BadNumberStopsTheReadingAndAppliesNothing) {
    writeFile(QStringLiteral("tervane_ftp.ini"), "host\r\npath\r\n21x\r\nuser\r\n");
    auto window = create();
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(m_prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(m_prompter.messages[0].text, QStringLiteral("'21x' is not a valid integer value"));
    EXPECT_EQ(control<QLineEdit>(*window, "lePath")->text(), QStringLiteral("path"));
    // 21 is also what the port shows when there is no file, so the bad line leaves the field at
    // its default.
    EXPECT_EQ(control<QSpinBox>(*window, "sePort")->value(), 21);
    EXPECT_EQ(control<QLineEdit>(*window, "leUsername")->text(), QString());
    EXPECT_EQ(m_client.settings().host, QString());
}

// A password stored under a different key is a lesser failure than a bad number: its field is left
// empty and named in one warning, and the rest of the file still goes to the client.
TEST_F(FtpSetupTest, UndecryptablePasswordWarnsOnceNamingTheField) {
    PasswordProtector other([](const keystore::KeyFits&) { return QByteArray(32, 'o'); });
    writeFile(QStringLiteral("tervane_ftp.ini"), "h\r\np\r\n21\r\nu\r\n" +
                                                     other.protect(QStringLiteral("x")).toLatin1() +
                                                     "\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\n\r\n");
    auto window = create();
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(m_prompter.messages[0].kind, Prompter::Kind::Warning);
    EXPECT_TRUE(m_prompter.messages[0].text.contains(QStringLiteral("\"Password\"")));
    EXPECT_EQ(control<QLineEdit>(*window, "lePassword")->text(), QString());
    EXPECT_EQ(m_client.settings().host, QStringLiteral("h"));
}

// The stored password's key is out of reach (the keyring does not answer): the window
// says so, and Yes leaves the file as it is instead of writing the empty password.
TEST_F(FtpSetupTest, UnavailableKeyIsReportedAndYesKeepsTheFile) {
    PasswordProtector other([](const keystore::KeyFits&) { return QByteArray(32, 'o'); });
    const QByteArray bytes = "h\r\np\r\n21\r\nu\r\n" +
                             other.protect(QStringLiteral("x")).toLatin1() +
                             "\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\n\r\n";
    writeFile(QStringLiteral("tervane_ftp.ini"), bytes);
    const auto keyring = [](const keystore::KeyFits& fits) {
        const QByteArray fresh(32, 'n');
        // The stored password was protected with 'o' bytes, so the 'n' key does not fit and the
        // function throws. In the test above a wrong key was returned instead; there the warning
        // names the field, here it names the file and ends with the exception's text.
        if (!fits(fresh))
            throw keystore::KeyUnavailable(QStringLiteral("The keyring is unavailable."));
        return fresh;
    };
    auto window = std::make_unique<TfrmFTPSetup>(m_prompter, m_client, keyring);
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(m_prompter.messages[0].kind, Prompter::Kind::Warning);
    EXPECT_TRUE(m_prompter.messages[0].text.contains(QStringLiteral("\"tervane_ftp.ini\"")));
    EXPECT_TRUE(
        m_prompter.messages[0].text.endsWith(QStringLiteral("The keyring is unavailable.")));
    EXPECT_EQ(m_client.settings().host, QStringLiteral("h"));

    window->show();
    // An edit is needed to get the question on closing, and it gives Yes something to write.
    control<QLineEdit>(*window, "leServer")->setText(QStringLiteral("h2"));
    closeWith(m_prompter, *window, Prompter::Button::Yes);
    EXPECT_TRUE(window->isVisible());
    // The warning from creation, the question, then the error that replaces the write. The window
    // stays open and the file keeps its bytes, so the stored password can still be opened once its
    // key is back.
    ASSERT_EQ(m_prompter.messages.size(), 3);
    EXPECT_EQ(m_prompter.messages[2].kind, Prompter::Kind::Error);
    EXPECT_EQ(readFile(QStringLiteral("tervane_ftp.ini")), bytes);
    closeWith(m_prompter, *window, Prompter::Button::No);
}

TEST_F(FtpSetupTest, YesWritesTheFileProtectedAndAppliesTheSettings) {
    writeFile(QStringLiteral("tervane_ftp.ini"), ftpFile());
    auto window = create();
    window->show();
    control<QLineEdit>(*window, "leServer")->setText(QStringLiteral("new.example.org"));
    // Index -1 clears the selection. It is written to the file as it is, but has no proxy type to
    // give to the client.
    control<QComboBox>(*window, "cbProxyTypes")->setCurrentIndex(-1);
    closeWith(m_prompter, *window, Prompter::Button::Yes);

    EXPECT_FALSE(window->isVisible());
    ASSERT_EQ(m_prompter.messages.size(), 1);
    EXPECT_EQ(m_prompter.messages[0].text, askText());
    EXPECT_EQ(m_prompter.messages[0].title, QStringLiteral("Confirm"));
    EXPECT_EQ(m_prompter.messages[0].kind, Prompter::Kind::Confirmation);
    const QByteArray bytes = readFile(QStringLiteral("tervane_ftp.ini"));
    // The "enc1:" mark starts a protected password; the text after it is left unchecked, and a
    // later check makes sure the clear one appears nowhere.
    EXPECT_TRUE(bytes.startsWith("new.example.org\r\nbans.txt\r\n2100\r\nadmin\r\nenc1:"));
    // The file read had eleven lines and the one written has thirteen: "0" for TLS required and an
    // empty CA file are added at the end.
    EXPECT_TRUE(bytes.endsWith("\r\nTRUE\r\n-1\r\ngw.lan\r\n2121\r\npuser\r\n\r\n0\r\n\r\n"));
    EXPECT_FALSE(bytes.contains("plainpw"));
    EXPECT_EQ(m_client.settings().host, QStringLiteral("new.example.org"));
    // No item selected: the client keeps the proxy type it had.
    EXPECT_EQ(m_client.settings().proxy.type, FtpClient::ProxyType::UserPass);
}

// Three ways out of the same edit: Cancel and Escape leave window, client and file alone, while No
// closes and gives the edit to the client for this run without touching the file.
TEST_F(FtpSetupTest, NoAppliesWithoutWritingAndCancelKeepsTheWindowOpen) {
    writeFile(QStringLiteral("tervane_ftp.ini"), ftpFile());
    auto window = create();
    window->show();
    control<QLineEdit>(*window, "leServer")->setText(QStringLiteral("other.example.org"));

    closeWith(m_prompter, *window, Prompter::Button::Cancel);
    EXPECT_TRUE(window->isVisible());
    // Still the host from the file: the edit stays in the controls until a close goes through.
    EXPECT_EQ(m_client.settings().host, QStringLiteral("ftp.example.org"));

    // Escape asks the same question.
    m_prompter.queueButton(Prompter::Button::Cancel);
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_TRUE(window->isVisible());
    // One question from the close box and one from Escape; both were cancelled, so the edit is
    // still pending for the next close.
    EXPECT_EQ(m_prompter.messages.size(), 2);

    closeWith(m_prompter, *window, Prompter::Button::No);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_client.settings().host, QStringLiteral("other.example.org"));
    EXPECT_EQ(readFile(QStringLiteral("tervane_ftp.ini")), ftpFile());
}

// OK writes and applies without a question; Cancel puts back what the window showed when it
// opened, writes nothing and asks nothing.
TEST_F(FtpSetupTest, OkWritesAndCancelPutsBackWithoutAsking) {
    writeFile(QStringLiteral("tervane_ftp.ini"), ftpFile());
    auto window = create();
    window->show();
    control<QLineEdit>(*window, "leServer")->setText(QStringLiteral("new.example.org"));
    QTest::mouseClick(control<QPushButton>(*window, "btnOk"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(readFile(QStringLiteral("tervane_ftp.ini")).startsWith("new.example.org\r\n"));
    EXPECT_EQ(m_client.settings().host, QStringLiteral("new.example.org"));

    // Showing the window again starts a new point to return to. Cancel below must bring back
    // "new.example.org", written by OK, and not the "ftp.example.org" read at creation.
    window->show();
    control<QLineEdit>(*window, "leServer")->setText(QStringLiteral("other.example.org"));
    control<QSpinBox>(*window, "sePort")->setValue(2200);
    // Read before the click, so that the comparison below shows Cancel left the file alone.
    const QByteArray written = readFile(QStringLiteral("tervane_ftp.ini"));
    QTest::mouseClick(control<QPushButton>(*window, "btnCancel"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(control<QLineEdit>(*window, "leServer")->text(), QStringLiteral("new.example.org"));
    EXPECT_EQ(control<QSpinBox>(*window, "sePort")->value(), 2100);
    EXPECT_EQ(m_client.settings().host, QStringLiteral("new.example.org"));
    EXPECT_EQ(readFile(QStringLiteral("tervane_ftp.ini")), written);
    EXPECT_TRUE(m_prompter.messages.isEmpty());
    EXPECT_FALSE(control<QLineEdit>(*window, "lePath")->placeholderText().isEmpty());
}

// The settings file is found through the current folder, so moving into a folder that refuses
// writes makes the save fail.
TEST_F(FtpSetupTest, FailedWriteIsReportedAndTheWindowStaysOpen) {
    makeDir(QStringLiteral("locked"));
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("locked"))));
    // Where locking has no effect the write would succeed and the checks below would not apply, so
    // the test is skipped.
    if (!lockDir(QStringLiteral("locked")))
        GTEST_SKIP() << "the folder cannot be locked here";
    auto window = create();
    window->show();
    // There is no file in this folder and the window starts from defaults; moving the port from 21
    // to 2100 is the change that makes the close ask.
    control<QSpinBox>(*window, "sePort")->setValue(2100);
    closeWith(m_prompter, *window, Prompter::Button::Yes);
    // Unlocked before the checks, because a failing ASSERT leaves the function at once and would
    // skip anything after it.
    unlockDir(QStringLiteral("locked"));
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(m_prompter.messages.size(), 2);
    EXPECT_EQ(m_prompter.messages[1].kind, Prompter::Kind::Error);
    EXPECT_TRUE(m_prompter.messages[1].text.startsWith(QStringLiteral("\"tervane_ftp.ini\"")));
    // Applying comes after a successful write: the client keeps port 21, not the 2100 still shown
    // in the window.
    EXPECT_EQ(m_client.settings().port, 21);
    closeWith(m_prompter, *window, Prompter::Button::No);
}

// A close with nothing to write asks nothing; a change asks until it is written, and a
// change undone by hand asks nothing again.
enum class Edit { Nothing, Server, ServerAndBack, Passive, UseTls, CaFile, ProxyType };

// One row of the table: whether a settings file exists at the start, which control is changed, and
// whether closing must then ask.
struct QuestionCase {
    bool withFile;
    Edit edit;
    bool asked;
};

class FtpSetupQuestionTest : public FtpSetupTest,
                             public ::testing::WithParamInterface<QuestionCase> {};

// Closes the same window three times: with No, with Yes, and once more with nothing left to save.
// A row that expects no question must stay silent through all three.
TEST_P(FtpSetupQuestionTest, AsksOnlyWhenSomethingChanged) {
    const QuestionCase c = GetParam();
    if (c.withFile)
        writeFile(QStringLiteral("tervane_ftp.ini"), ftpFile());
    auto window = create();
    window->show();
    auto* server = control<QLineEdit>(*window, "leServer");
    switch (c.edit) {
    case Edit::Nothing:
        break;
    case Edit::Server:
        QTest::keyClicks(server, QStringLiteral("x"));
        break;
    case Edit::ServerAndBack:
        // Typing and deleting one character brings back the starting text, so the state has to be
        // compared by value; a flag set on the first keystroke would ask here.
        QTest::keyClicks(server, QStringLiteral("x"));
        QTest::keyClick(server, Qt::Key_Backspace);
        break;
    case Edit::Passive:
        control<QCheckBox>(*window, "cbPassive")->click();
        break;
    case Edit::UseTls:
        control<QComboBox>(*window, "cbUseTls")->setCurrentIndex(2);
        break;
    case Edit::CaFile:
        QTest::keyClicks(control<QLineEdit>(*window, "leCaFile"), QStringLiteral("ca.pem"));
        break;
    case Edit::ProxyType:
        control<QComboBox>(*window, "cbProxyTypes")->setCurrentIndex(3);
        break;
    }
    // An answer is queued just for the rows that expect a question, and allAnswersUsed() below
    // then shows that it was really taken.
    if (c.asked)
        m_prompter.queueButton(Prompter::Button::No);
    window->close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(m_prompter.messages.size(), c.asked ? 1 : 0);
    EXPECT_TRUE(m_prompter.allAnswersUsed());
    // No must not create a file where there was none.
    EXPECT_EQ(QFile::exists(path(QStringLiteral("tervane_ftp.ini"))), c.withFile);

    // No writes nothing, so the next close asks again.
    window->show();
    if (c.asked)
        m_prompter.queueButton(Prompter::Button::Yes);
    window->close();
    EXPECT_EQ(m_prompter.messages.size(), c.asked ? 2 : 0);
    // Written: the settings are the file's again.
    window->show();
    // No answer is queued for this close and the count must stay put: after Yes, the written
    // settings are the new basis for comparison.
    window->close();
    EXPECT_EQ(m_prompter.messages.size(), c.asked ? 2 : 0);
}

// The row with no file and no edit shows that a missing file alone is not a change worth asking
// about.
INSTANTIATE_TEST_SUITE_P(Edits, FtpSetupQuestionTest,
                         ::testing::Values(QuestionCase{true, Edit::Nothing, false},
                                           QuestionCase{false, Edit::Nothing, false},
                                           QuestionCase{true, Edit::Server, true},
                                           QuestionCase{false, Edit::Server, true},
                                           QuestionCase{true, Edit::ServerAndBack, false},
                                           QuestionCase{true, Edit::Passive, true},
                                           QuestionCase{true, Edit::UseTls, true},
                                           QuestionCase{false, Edit::CaFile, true},
                                           QuestionCase{false, Edit::ProxyType, true}));

// A file that could not be read whole is not what the window shows: the close offers to
// write it.
TEST_F(FtpSetupTest, AFileReadInPartAsksOnClose) {
    writeFile(QStringLiteral("tervane_ftp.ini"), "host\r\npath\r\n21x\r\nuser\r\n");
    auto window = create();
    window->show();
    m_prompter.queueButton(Prompter::Button::Yes);
    window->close();
    // The first message is the error about "21x" from creation, the second the question. No
    // control was touched; the failed load alone makes the close ask.
    ASSERT_EQ(m_prompter.messages.size(), 2);
    EXPECT_EQ(m_prompter.messages[1].text, askText());
    // Yes writes what the window shows: the port line becomes the default 21, and the user name
    // that was not reached is written as an empty line.
    EXPECT_TRUE(
        readFile(QStringLiteral("tervane_ftp.ini")).startsWith("host\r\npath\r\n21\r\n\r\n"));
}

} // namespace
