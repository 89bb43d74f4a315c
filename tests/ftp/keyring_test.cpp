#include "ftp/ftpsettings.h"
#include "ftp/passwordprotector.h"
#include "platform/keystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// GLib names a struct member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

namespace {

// No password is stored yet, so any key fits.
bool nothingStored(const QByteArray&) {
    return true;
}

// Run by run_with_keyring.sh inside a private D-Bus session with an unlocked keyring. Each
// test starts with no key in the keyring, found by the schema and attribute it is stored
// under, and with a configuration folder of its own.
class SecretServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("TERVANE_KEYRING_READY"))
            GTEST_SKIP() << "no keyring session was prepared";
        keystore::forgetSecretServiceKey();
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        ASSERT_TRUE(keystore::secretServiceKey().isEmpty());
    }

    // A key file as written while no keyring answered: its owner's alone.
    static void writeKeyFile(const QByteArray& key) {
        const QString file = keystore::keyFilePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(key.toBase64() + '\n');
        ASSERT_TRUE(out.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    }

    QTemporaryDir m_config;
};

TEST_F(SecretServiceTest, KeyFileKeyMovesIntoTheKeyringAndTheFileGoes) {
    const QByteArray earlier(keystore::kKeySize, 'e');
    writeKeyFile(earlier);

    EXPECT_EQ(keystore::userKey(nothingStored), earlier);
    EXPECT_EQ(keystore::secretServiceKey(), earlier);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));

    // From now on the keyring alone gives the key; no file is written again.
    EXPECT_EQ(keystore::userKey(nothingStored), earlier);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));
}

TEST_F(SecretServiceTest, NewKeyGoesIntoTheKeyringOnly) {
    const QByteArray key = keystore::userKey(nothingStored);
    EXPECT_EQ(key.size(), keystore::kKeySize);
    EXPECT_EQ(keystore::secretServiceKey(), key);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));
}

// A copy left beside the keyring, as a crash between storing and removing leaves it, goes
// at the next use; a file holding another key may still open passwords and stays.
TEST_F(SecretServiceTest, LeftoverCopyOfTheKeyringKeyGoesAnotherKeyStays) {
    const QByteArray key = keystore::userKey(nothingStored);
    writeKeyFile(key);
    EXPECT_EQ(keystore::userKey(nothingStored), key);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));

    const QByteArray other(keystore::kKeySize, 'o');
    writeKeyFile(other);
    EXPECT_EQ(keystore::userKey(nothingStored), key);
    QFile in(keystore::keyFilePath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), other.toBase64() + '\n');
}

// The keyring stops answering for a while (not started yet, timed out) and comes back.
// Neither way round may the passwords of the settings file and their key part.
class KeyringOutageTest : public SecretServiceTest {
  protected:
    void TearDown() override { setKeyringAnswers(true); }

    static void setKeyringAnswers(bool answers) {
        if (answers)
            qunsetenv("SECRET_SERVICE_BUS_NAME");
        else
            qputenv("SECRET_SERVICE_BUS_NAME", "org.tervane.test.NoKeyring");
        secret_service_disconnect();
    }

    // A run of the program: a protector of its own, and the warnings of the read.
    struct Run {
        PasswordProtector protector{&keystore::userKey};
        QStringList undecryptable;
        QStringList unavailable;
        FtpSettings read(const QString& file) {
            FtpSettings s;
            ftpsettingsfile::read(
                file, s, protector, [this](const QString& field) { undecryptable << field; },
                [this](const QString& message) { unavailable << message; });
            return s;
        }
    };

    QString settingsFile() const { return m_config.filePath(QStringLiteral("tervane_ftp.ini")); }
    QByteArray settingsBytes() const {
        QFile in(settingsFile());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

TEST_F(KeyringOutageTest, NoNewKeyWhileStoredPasswordsNeedTheKeyringsKey) {
    FtpSettings saved;
    saved.leServer = QStringLiteral("ftp.example.org");
    saved.leUsername = QStringLiteral("admin");
    saved.lePassword = QStringLiteral("s3cret");
    Run first;
    ftpsettingsfile::write(settingsFile(), saved, first.protector);
    const QByteArray bytes = settingsBytes();
    ASSERT_FALSE(keystore::secretServiceKey().isEmpty());

    setKeyringAnswers(false);
    Run during;
    const FtpSettings read = during.read(settingsFile());
    EXPECT_EQ(read.leUsername, QStringLiteral("admin"));
    EXPECT_EQ(read.lePassword, QString());
    ASSERT_EQ(during.unavailable.size(), 1);
    EXPECT_TRUE(during.unavailable[0].startsWith(QStringLiteral("The keyring")))
        << during.unavailable[0].toStdString();
    EXPECT_TRUE(during.undecryptable.isEmpty());
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));
    // Yes in the setup window: the empty password must not replace the stored one.
    EXPECT_THROW(ftpsettingsfile::write(settingsFile(), read, during.protector),
                 keystore::KeyUnavailable);
    EXPECT_EQ(settingsBytes(), bytes);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));

    setKeyringAnswers(true);
    Run after;
    EXPECT_EQ(after.read(settingsFile()).lePassword, QStringLiteral("s3cret"));
    EXPECT_TRUE(after.unavailable.isEmpty());
    EXPECT_TRUE(after.undecryptable.isEmpty());
}

TEST_F(KeyringOutageTest, PasswordsStoredDuringTheOutageStillOpenAfterIt) {
    const QByteArray keyringKey = keystore::userKey(nothingStored);
    setKeyringAnswers(false);
    FtpSettings saved;
    saved.lePassword = QStringLiteral("pw");
    saved.leProxyPassword = QStringLiteral("proxy-pw");
    Run during;
    ftpsettingsfile::write(settingsFile(), saved, during.protector);
    ASSERT_TRUE(QFile::exists(keystore::keyFilePath()));

    setKeyringAnswers(true);
    Run after;
    const FtpSettings read = after.read(settingsFile());
    EXPECT_EQ(read.lePassword, QStringLiteral("pw"));
    EXPECT_EQ(read.leProxyPassword, QStringLiteral("proxy-pw"));
    EXPECT_TRUE(after.undecryptable.isEmpty());
    EXPECT_EQ(keystore::secretServiceKey(), keyringKey);
    EXPECT_TRUE(QFile::exists(keystore::keyFilePath()));
}

} // namespace
