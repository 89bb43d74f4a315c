#include "ftp/ftpclient.h"
#include "ftp/ftpsettings.h"
#include "ftp/passwordprotector.h"
#include "platform/errors.h"
#include "qtprint.h"
#include "support/tempdir.h"

#include <sys/stat.h>

namespace {

// A key of 32 equal bytes. Different fill characters give different keys, which is how a test
// makes a password that m_protector cannot open.
QByteArray fixedKey(char fill) {
    return QByteArray(32, fill);
}

class FtpSettingsFileTest : public TempDirTest {
  protected:
    // The key source ignores the KeyFits check it is given and returns the same key each time, so
    // what one call seals a later call can open.
    PasswordProtector m_protector{[](const keystore::KeyFits&) { return fixedKey('k'); }};
    // Names of the password fields that could not be opened, in the order they were reported.
    QStringList m_unreadable;
    // Target of read(). It starts with the defaults, so after a failed read a field still at its
    // default shows that its line was not applied.
    FtpSettings m_read;

    // Reads the file; returns the conversion error's message, or empty.
    QString read(const QByteArray& bytes) {
        // The code under test gets a bare file name, so the test's temporary folder has to be the
        // current directory.
        writeFile(ftpsettingsfile::kFileName, bytes);
        try {
            ftpsettingsfile::read(
                ftpsettingsfile::kFileName, m_read, m_protector,
                [this](const QString& field) { m_unreadable << field; }, [](const QString&) {});
        } catch (const ConvertError& e) {
            return e.message();
        }
        return {};
    }
};

// The eleven lines of old, then Use TLS and the CA certificate's path as its bytes on disk.
TEST_F(FtpSettingsFileTest, WritesThirteenCrLfLines) {
    FtpSettings s;
    s.leServer = QStringLiteral("ftp.example.org");
    s.lePath = QStringLiteral("/bans/zd_bans.txt");
    s.setSePort(2100);
    s.leUsername = QStringLiteral("admin");
    s.cbPassive = true;
    s.setCbProxyTypes(1);
    s.leProxyServer = QStringLiteral("proxy.lan");
    s.setSeProxyPort(3128);
    s.leProxyUsername = QStringLiteral("me");
    s.cbUseTls = 1;
    s.leCaFile = QStringLiteral("/etc/ftp/ca \u00e9.pem");
    ftpsettingsfile::write(ftpsettingsfile::kFileName, s, m_protector);
    EXPECT_EQ(readFile(ftpsettingsfile::kFileName),
              "ftp.example.org\r\n/bans/zd_bans.txt\r\n2100\r\nadmin\r\n\r\nTRUE\r\n1\r\n"
              "proxy.lan\r\n3128\r\nme\r\n\r\n1\r\n/etc/ftp/ca \xc3\xa9.pem\r\n");
    FtpSettings back;
    ftpsettingsfile::read(
        ftpsettingsfile::kFileName, back, m_protector, [](const QString&) {},
        [](const QString&) {});
    EXPECT_EQ(back, s);

    ftpsettingsfile::write(ftpsettingsfile::kFileName, FtpSettings{}, m_protector);
    EXPECT_EQ(readFile(ftpsettingsfile::kFileName),
              "\r\n\r\n21\r\n\r\n\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\n\r\n0\r\n\r\n");
}

TEST_F(FtpSettingsFileTest, PasswordsAreStoredProtectedAndReadBack) {
    FtpSettings s;
    s.lePassword = QStringLiteral("s3cr:et@x\u00e9");
    s.leProxyPassword = QStringLiteral("proxy-pw");
    ftpsettingsfile::write(ftpsettingsfile::kFileName, s, m_protector);
    const QByteArray bytes = readFile(ftpsettingsfile::kFileName);
    EXPECT_FALSE(bytes.contains("s3cr"));
    EXPECT_FALSE(bytes.contains("proxy-pw"));
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 14);
    EXPECT_TRUE(lines[4].startsWith("enc1:"));
    EXPECT_TRUE(lines[10].startsWith("enc1:"));

    FtpSettings back;
    ftpsettingsfile::read(
        ftpsettingsfile::kFileName, back, m_protector, [](const QString&) {},
        [](const QString&) {});
    EXPECT_EQ(back.lePassword, s.lePassword);
    EXPECT_EQ(back.leProxyPassword, s.leProxyPassword);
}

TEST_F(FtpSettingsFileTest, PlainPasswordReadsAsItselfAndIsProtectedAtTheNextWrite) {
    // Neither password has the "enc1:" prefix, so both are taken as plain text and not reported as
    // unreadable. This keeps files with hand-written passwords usable.
    ASSERT_EQ(read("h\r\np\r\n21\r\nu\r\nplainpw\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\nplainproxy\r\n"),
              QString());
    EXPECT_EQ(m_read.lePassword, QStringLiteral("plainpw"));
    EXPECT_EQ(m_read.leProxyPassword, QStringLiteral("plainproxy"));
    ftpsettingsfile::write(ftpsettingsfile::kFileName, m_read, m_protector);
    const QByteArray bytes = readFile(ftpsettingsfile::kFileName);
    // Both passwords begin with "plain", so this one search covers the two of them.
    EXPECT_FALSE(bytes.contains("plain"));
    EXPECT_TRUE(m_unreadable.isEmpty());
}

TEST_F(FtpSettingsFileTest, UndecryptablePasswordReadsEmptyWithOneWarningPerField) {
    // Sealed under the key of 'o' bytes, while the fixture reads with 'k' bytes. The proxy
    // password below fails differently: it has the prefix, but what follows is not valid Base64.
    PasswordProtector other([](const keystore::KeyFits&) { return fixedKey('o'); });
    const QByteArray foreign = other.protect(QStringLiteral("theirs")).toLatin1();
    ASSERT_EQ(read("h\r\np\r\n21\r\nu\r\n" + foreign +
                   "\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\nenc1:!!notbase64\r\n"),
              QString());
    EXPECT_EQ(m_read.lePassword, QString());
    EXPECT_EQ(m_read.leProxyPassword, QString());
    // One entry per field, in file order. Neither failure stops the reading, since the second
    // password is on the last line and was still reached.
    EXPECT_EQ(m_unreadable, QStringList({"Password", "Proxy Password"}));
    EXPECT_EQ(m_read.leUsername, QStringLiteral("u"));
}

// One input file and what reading it must give. The check runs after a failed read too, because
// the lines before the bad one must have been applied.
struct ReadCase {
    // Used as the test's name suffix, so it must be unique and made of letters and digits.
    const char* name;
    QByteArray bytes;
    QString error; // empty when the file reads whole
    std::function<void(const FtpSettings&)> check;
};

class FtpSettingsReadTest : public FtpSettingsFileTest,
                            public ::testing::WithParamInterface<ReadCase> {};

TEST_P(FtpSettingsReadTest, AppliesLinesUpToTheFirstBadOne) {
    EXPECT_EQ(read(GetParam().bytes), GetParam().error);
    GetParam().check(m_read);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FtpSettingsReadTest,
    ::testing::Values(
        ReadCase{"TenLines",
                 "h\r\np\r\n21\r\nu\r\npw\r\nTRUE\r\n6\r\nph\r\n99\r\npu\r\n",
                 {},
                 [](const FtpSettings& s) {
                     EXPECT_EQ(s.leProxyUsername, QStringLiteral("pu"));
                     EXPECT_EQ(s.leProxyPassword, QString());
                     EXPECT_EQ(s.cbProxyTypes, 6);
                     EXPECT_EQ(s.seProxyPort, 99);
                 }},
        ReadCase{"ProxyIndexNineSelectsNone",
                 "h\r\np\r\n21\r\nu\r\n\r\nfalse\r\n9\r\n\r\n2121\r\n\r\n\r\n",
                 {},
                 [](const FtpSettings& s) { EXPECT_EQ(s.cbProxyTypes, -1); }},
        ReadCase{"PortAboveRangeIsClamped",
                 "h\r\np\r\n70000\r\nu\r\n\r\n0\r\n0\r\n\r\n-5\r\n\r\n\r\n",
                 {},
                 [](const FtpSettings& s) {
                     EXPECT_EQ(s.sePort, 65535);
                     EXPECT_EQ(s.seProxyPort, 0);
                     EXPECT_FALSE(s.cbPassive);
                 }},
        ReadCase{"LettersInThePortStopTheReading",
                 "host\r\npath\r\nabc\r\nuser\r\n\r\nTRUE\r\n3\r\n\r\n2121\r\n\r\n\r\n",
                 "'abc' is not a valid integer value",
                 [](const FtpSettings& s) {
                     EXPECT_EQ(s.leServer, QStringLiteral("host"));
                     EXPECT_EQ(s.lePath, QStringLiteral("path"));
                     EXPECT_EQ(s.sePort, 21);
                     EXPECT_EQ(s.leUsername, QString());
                 }},
        ReadCase{"BadTruthValue", "h\r\np\r\n22\r\nu\r\n\r\nyes\r\n3\r\n\r\n2121\r\n\r\n\r\n",
                 "'yes' is not a valid boolean value",
                 [](const FtpSettings& s) {
                     EXPECT_EQ(s.sePort, 22);
                     EXPECT_EQ(s.leUsername, QStringLiteral("u"));
                     EXPECT_EQ(s.cbProxyTypes, 0);
                 }},
        ReadCase{
            "MissingPortLine", "h\nonly two lines\n", "'' is not a valid integer value",
            [](const FtpSettings& s) { EXPECT_EQ(s.lePath, QStringLiteral("only two lines")); }},
        ReadCase{"NumberAsTruthAndExtraLines",
                 "h\rp\r21\ru\r\r2\r5\rph\r2121\rpu\rpp\rextra\r",
                 {},
                 [](const FtpSettings& s) {
                     EXPECT_TRUE(s.cbPassive);
                     EXPECT_EQ(s.cbProxyTypes, 5);
                     EXPECT_EQ(s.leProxyPassword, QStringLiteral("pp"));
                     EXPECT_EQ(s.cbUseTls, 0);
                 }},
        ReadCase{"ElevenLinesOfOldReadAsTlsRequired",
                 "h\r\np\r\n21\r\nu\r\n\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\n\r\n",
                 {},
                 [](const FtpSettings& s) {
                     EXPECT_EQ(s.cbUseTls, 0);
                     EXPECT_EQ(s.leCaFile, QString());
                     FtpClient client;
                     applyFtpSettings(s, client);
                     EXPECT_EQ(client.settings().tls, FtpClient::Tls::Required);
                 }},
        ReadCase{"TlsWhenOfferedWithACaFile",
                 "h\r\np\r\n21\r\nu\r\n\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\n\r\n1\r\n"
                 "certs/ca\xc3\xa9.pem\r\n",
                 {},
                 [](const FtpSettings& s) {
                     EXPECT_EQ(s.cbUseTls, 1);
                     EXPECT_EQ(s.leCaFile, QStringLiteral("certs/ca\u00e9.pem"));
                     FtpClient client;
                     applyFtpSettings(s, client);
                     EXPECT_EQ(client.settings().tls, FtpClient::Tls::WhenOffered);
                     EXPECT_EQ(client.settings().caFile, QStringLiteral("certs/ca\u00e9.pem"));
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the index of a weaker choice lowers the protection: anything else on line 12, written
// by hand or left by another program, reads as Required.
TEST_F(FtpSettingsFileTest, UseTlsLineTakesOnlyTheIndexOfAWeakerChoice) {
    const struct {
        const char* line;
        int index;
        FtpClient::Tls tls;
    } cases[] = {{"0", 0, FtpClient::Tls::Required},  {"1", 1, FtpClient::Tls::WhenOffered},
                 {"2", 2, FtpClient::Tls::Never},     {"3", 0, FtpClient::Tls::Required},
                 {"-1", 0, FtpClient::Tls::Required}, {"Never", 0, FtpClient::Tls::Required},
                 {" 2", 0, FtpClient::Tls::Required}, {"", 0, FtpClient::Tls::Required}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        m_read = FtpSettings();
        m_read.cbUseTls = 2;
        ASSERT_EQ(read(QByteArray("h\r\np\r\n21\r\nu\r\n\r\nFALSE\r\n0\r\n\r\n2121\r\n\r\n\r\n") +
                       c.line + "\r\n"),
                  QString());
        EXPECT_EQ(m_read.cbUseTls, c.index);
        FtpClient client;
        applyFtpSettings(m_read, client);
        EXPECT_EQ(client.settings().tls, c.tls);
    }
}

TEST_F(FtpSettingsFileTest, NoFileKeepsTheDefaults) {
    FtpSettings s;
    s.leServer = QStringLiteral("kept");
    // A missing file is no error: read() returns false and leaves the settings as they were, not
    // reset.
    EXPECT_FALSE(ftpsettingsfile::read(
        ftpsettingsfile::kFileName, s, m_protector, [](const QString&) {}, [](const QString&) {}));
    EXPECT_EQ(s.leServer, QStringLiteral("kept"));
}

TEST_F(FtpSettingsFileTest, NoProxyTypeSelectedWritesMinusOneAndKeepsTheClientsType) {
    // The seven proxy items have the indexes 0 to 6, so the 9 on line seven reads as -1, which
    // means no item is selected.
    ASSERT_EQ(read("h\r\np\r\n21\r\nu\r\npw\r\nTRUE\r\n9\r\nph\r\n8080\r\npu\r\npp\r\n"),
              QString());
    FtpClient client;
    FtpClient::Settings before;
    // A type other than the default, so that keeping it can be told apart from resetting it.
    before.proxy.type = FtpClient::ProxyType::Site;
    client.setSettings(before);
    applyFtpSettings(m_read, client);
    const FtpClient::Settings& s = client.settings();
    EXPECT_EQ(s.proxy.type, FtpClient::ProxyType::Site);
    EXPECT_EQ(s.host, QStringLiteral("h"));
    EXPECT_EQ(s.password, QStringLiteral("pw"));
    EXPECT_TRUE(s.passive);
    EXPECT_EQ(s.proxy.host, QStringLiteral("ph"));
    EXPECT_EQ(s.proxy.port, 8080);
    EXPECT_EQ(s.proxy.username, QStringLiteral("pu"));
    EXPECT_EQ(s.proxy.password, QStringLiteral("pp"));

    ftpsettingsfile::write(ftpsettingsfile::kFileName, m_read, m_protector);
    // Index 6 is the seventh line. The split removes only the line feed, so the carriage return is
    // still there.
    EXPECT_EQ(readFile(ftpsettingsfile::kFileName).split('\n').value(6), "-1\r");
}

TEST_F(FtpSettingsFileTest, EveryProxyItemMapsToItsClientType) {
    // Listed in the order of the proxy items, because the file and the combo box store only the
    // index: item 3 must give Site and item 5 UserPass. Reordering the items would change the
    // meaning of saved files.
    const FtpClient::ProxyType types[] = {
        FtpClient::ProxyType::None,        FtpClient::ProxyType::HttpProxyWithFtp,
        FtpClient::ProxyType::Open,        FtpClient::ProxyType::Site,
        FtpClient::ProxyType::Transparent, FtpClient::ProxyType::UserPass,
        FtpClient::ProxyType::UserSite};
    ASSERT_EQ(FtpSettings::proxyTypeItems().size(), 7);
    for (int i = 0; i < 7; ++i) {
        FtpSettings s;
        s.setCbProxyTypes(i);
        // A new client for each item, so a type left over from the round before cannot hide a
        // missing mapping.
        FtpClient client;
        applyFtpSettings(s, client);
        EXPECT_EQ(client.settings().proxy.type, types[i]) << i;
    }
}

TEST_F(FtpSettingsFileTest, NewFileIsForItsOwnerOnly) {
    // Under this mask a file created with the usual 0666 would end up as 0644, readable by others.
    // Getting 0600 shows that write() restricts the file itself. The mask belongs to the whole
    // process and is therefore put back.
    const mode_t previous = ::umask(022);
    ftpsettingsfile::write(ftpsettingsfile::kFileName, FtpSettings{}, m_protector);
    ::umask(previous);
    EXPECT_EQ(modeOf(ftpsettingsfile::kFileName), 0600u);
}

TEST_F(FtpSettingsFileTest, UnwritableFileThrowsAndKeepsTheOldOne) {
    writeFile(QStringLiteral("locked/") + ftpsettingsfile::kFileName, "old\r\n");
    if (!lockDir(QStringLiteral("locked")))
        GTEST_SKIP() << "the folder cannot be locked here";
    EXPECT_THROW(ftpsettingsfile::write(QStringLiteral("locked/") + ftpsettingsfile::kFileName,
                                        FtpSettings{}, m_protector),
                 IoError);
    // Removing a file needs write permission on its folder, so the lock is lifted to let the
    // temporary folder be cleaned up.
    unlockDir(QStringLiteral("locked"));
    EXPECT_EQ(readFile(QStringLiteral("locked/") + ftpsettingsfile::kFileName), "old\r\n");
}

// Fixed lines: a line break in a text would move the later values; a password is
// sealed into one line whatever it holds.
TEST_F(FtpSettingsFileTest, TextWithALineBreakIsRefusedAndTheFileKept) {
    writeFile(ftpsettingsfile::kFileName, "old\r\n");
    const struct {
        const char* field;
        QString FtpSettings::*text;
    } cases[] = {{"Server", &FtpSettings::leServer},
                 {"Path to file", &FtpSettings::lePath},
                 {"Username", &FtpSettings::leUsername},
                 {"Proxy Server", &FtpSettings::leProxyServer},
                 {"Proxy Username", &FtpSettings::leProxyUsername},
                 {"CA certificate", &FtpSettings::leCaFile}};
    for (const auto& c : cases) {
        for (const char* value : {"a\nb", "a\rb"}) {
            SCOPED_TRACE(std::string(c.field) + " " + value);
            FtpSettings s;
            s.*c.text = QString::fromLatin1(value);
            try {
                ftpsettingsfile::write(ftpsettingsfile::kFileName, s, m_protector);
                ADD_FAILURE() << "no ConvertError";
            } catch (const ConvertError& e) {
                EXPECT_EQ(e.message(), QStringLiteral("\"tervane_ftp.ini\" was not saved: \"%1\" "
                                                      "holds a line break.")
                                           .arg(QLatin1String(c.field)));
            }
            EXPECT_EQ(readFile(ftpsettingsfile::kFileName), "old\r\n");
        }
    }
    FtpSettings s;
    s.lePassword = QStringLiteral("two\nlines");
    s.leProxyPassword = QStringLiteral("\r");
    ftpsettingsfile::write(ftpsettingsfile::kFileName, s, m_protector);
    EXPECT_EQ(read(readFile(ftpsettingsfile::kFileName)), QString());
    EXPECT_EQ(m_read.lePassword, s.lePassword);
    EXPECT_EQ(m_read.leProxyPassword, s.leProxyPassword);
}

} // namespace
