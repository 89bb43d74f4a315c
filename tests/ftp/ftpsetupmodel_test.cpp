/*
 * Tests the rules behind the settings window on the model alone: loading, protecting passwords,
 * spotting changes and asking before a close. load() reads the file and passes a complete one on
 * to the client; setSettings() then holds edits until closeQuery() asks and, on Yes, writes them.
 * Handing edits to the client is a separate step, apply(), which the caller has to make itself.
 */
#include "ftp/ftpclient.h"
#include "ftp/ftpsetupmodel.h"
#include "ftp/passwordprotector.h"
#include "platform/errors.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

namespace {

// The same eleven lines as a full settings file but with both passwords empty, so loading finds
// nothing to protect and leaves the file as it is.
const QByteArray kFile = "ftp.example.org\r\nbans.txt\r\n2100\r\nadmin\r\n\r\nTRUE\r\n"
                         "5\r\ngw.lan\r\n2121\r\npuser\r\n\r\n";

class FtpSetupModelTest : public TempDirTest {
  protected:
    ScriptedPrompter prompter;
    FtpClient client;
    // Declared last because members are initialised in order and the model is given the two above
    // it.
    FtpSetupModel model{prompter, client,
                        [](const keystore::KeyFits&) { return QByteArray(32, 'k'); }};
};

TEST_F(FtpSetupModelTest, LoadingHandsAWholeFileToTheClientAndCountsAsUnchanged) {
    writeFile("tervane_ftp.ini", kFile);
    model.load();
    EXPECT_EQ(client.settings().host, "ftp.example.org");
    EXPECT_EQ(client.settings().proxy.type, FtpClient::ProxyType::UserPass);
    EXPECT_FALSE(model.changed());
    EXPECT_TRUE(model.closeQuery());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// The exception comes out of load() to the caller. What was read before the bad line stays in the
// model, and the state counts as changed because it no longer matches the file.
TEST_F(FtpSetupModelTest, AFileReadInPartReachesNoClientAndCountsAsChanged) {
    writeFile("tervane_ftp.ini", "host\r\npath\r\n21x\r\n");
    EXPECT_THROW(model.load(), ConvertError);
    EXPECT_EQ(model.settings().lePath, "path");
    EXPECT_EQ(client.settings().host, QString());
    EXPECT_TRUE(model.changed());
}

// The defaults must not be pushed to the client: the host set beforehand would be replaced by an
// empty one.
TEST_F(FtpSetupModelTest, NoFileLeavesTheDefaultsUnchangedAndTheClientAlone) {
    FtpClient::Settings before = client.settings();
    before.host = "kept";
    client.setSettings(before);
    model.load();
    EXPECT_EQ(model.settings(), FtpSettings());
    EXPECT_FALSE(model.changed());
    EXPECT_EQ(client.settings().host, "kept");
}

// What a save would write, from the first reading on: the clear password is protected at
// once and the user told, once, with the file named.
TEST_F(FtpSetupModelTest, AClearPasswordIsProtectedAsSoonAsItIsReadAndSaidOnce) {
    writeFile("tervane_ftp.ini", "h\r\np\r\n21\r\nu\r\nplain pw\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\n"
                                 "proxy pw\r\n");
    model.load();
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Information);
    EXPECT_TRUE(prompter.messages[0].text.startsWith('"' + path("tervane_ftp.ini") + '"'))
        << prompter.messages[0].text.toStdString();
    const QList<QByteArray> lines = readFile("tervane_ftp.ini").split('\n');
    // Eleven lines went in and thirteen come out, plus the empty piece after the last '\n', so
    // protecting the passwords also adds the two TLS lines. Index 4 is the password and index 10
    // the proxy password.
    ASSERT_EQ(lines.size(), 14);
    EXPECT_TRUE(lines[4].startsWith("enc1:"));
    EXPECT_TRUE(lines[10].startsWith("enc1:"));
    EXPECT_EQ(lines[3], "u\r");
    // The rewritten file matches the model, so the user is not asked about it again on closing.
    EXPECT_FALSE(model.changed());
    EXPECT_EQ(client.settings().password, "plain pw");
    EXPECT_EQ(client.settings().proxy.password, "proxy pw");

    // A second model on the same prompter plays the next start: it opens the protected passwords
    // with the same key, and the count staying at one shows the notice is not repeated.
    FtpSetupModel again{prompter, client,
                        [](const keystore::KeyFits&) { return QByteArray(32, 'k'); }};
    again.load();
    EXPECT_EQ(again.settings().lePassword, "plain pw");
    EXPECT_EQ(again.settings().leProxyPassword, "proxy pw");
    EXPECT_EQ(prompter.messages.size(), 1);
}

// A stored password that did not open reads as empty; writing the file to protect the other
// one would lose it.
TEST_F(FtpSetupModelTest, AClearPasswordBesideOneThatDoesNotOpenLeavesTheFileAlone) {
    PasswordProtector other([](const keystore::KeyFits&) { return QByteArray(32, 'o'); });
    const QByteArray bytes = "h\r\np\r\n21\r\nu\r\n" + other.protect("x").toLatin1() +
                             "\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\nproxy pw\r\n";
    writeFile("tervane_ftp.ini", bytes);
    model.load();
    // The single message is the warning about the password that did not open; no notice about
    // protection follows, since the clear proxy password is left as it stands.
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(readFile("tervane_ftp.ini"), bytes);
}

// mayClose is the expected result of closeQuery(), written whether the file must hold the edit
// afterwards. No is the row where the two differ.
struct CloseCase {
    Prompter::Button answer;
    bool mayClose;
    bool written;
};

class FtpSetupModelCloseTest : public FtpSetupModelTest,
                               public ::testing::WithParamInterface<CloseCase> {};

TEST_P(FtpSetupModelCloseTest, AChangeIsAskedAboutAndOnlyYesWritesIt) {
    writeFile("tervane_ftp.ini", kFile);
    model.load();
    FtpSettings edited = model.settings();
    edited.leServer = "new.example.org";
    model.setSettings(edited);
    ASSERT_TRUE(model.changed());

    prompter.queueButton(GetParam().answer);
    EXPECT_EQ(model.closeQuery(), GetParam().mayClose);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].text,
              QStringLiteral("Write the FTP settings to \"%1\"?").arg(path("tervane_ftp.ini")));
    EXPECT_EQ(readFile("tervane_ftp.ini").startsWith("new.example.org\r\n"), GetParam().written);
    // After No the close may go on, yet the edit still counts as unsaved, so a later closeQuery()
    // would ask again.
    EXPECT_EQ(model.changed(), !GetParam().written);
    EXPECT_EQ(client.settings().host, "ftp.example.org"); // handed over by apply() only
    // apply() does not look at the answer given: even after Cancel it hands over the edited
    // settings, so the caller decides when it is due.
    model.apply();
    EXPECT_EQ(client.settings().host, "new.example.org");
}

INSTANTIATE_TEST_SUITE_P(Answers, FtpSetupModelCloseTest,
                         ::testing::Values(CloseCase{Prompter::Button::Yes, true, true},
                                           CloseCase{Prompter::Button::No, true, false},
                                           CloseCase{Prompter::Button::Cancel, false, false}));

} // namespace
