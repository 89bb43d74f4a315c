#include "platform/keystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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

    // A key file as written while no keyring answered.
    static void writeKeyFile(const QByteArray& key) {
        const QString file = keystore::keyFilePath();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(key.toBase64() + '\n');
    }

    QTemporaryDir m_config;
};

TEST_F(SecretServiceTest, KeyFileKeyMovesIntoTheKeyringAndTheFileGoes) {
    const QByteArray earlier(keystore::kKeySize, 'e');
    writeKeyFile(earlier);

    EXPECT_EQ(keystore::userKey(), earlier);
    EXPECT_EQ(keystore::secretServiceKey(), earlier);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));

    // From now on the keyring alone gives the key; no file is written again.
    EXPECT_EQ(keystore::userKey(), earlier);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));
}

TEST_F(SecretServiceTest, NewKeyGoesIntoTheKeyringOnly) {
    const QByteArray key = keystore::userKey();
    EXPECT_EQ(key.size(), keystore::kKeySize);
    EXPECT_EQ(keystore::secretServiceKey(), key);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));
}

// A copy left beside the keyring, as a crash between storing and removing leaves it, goes
// at the next use; a file holding another key may still open passwords and stays.
TEST_F(SecretServiceTest, LeftoverCopyOfTheKeyringKeyGoesAnotherKeyStays) {
    const QByteArray key = keystore::userKey();
    writeKeyFile(key);
    EXPECT_EQ(keystore::userKey(), key);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));

    const QByteArray other(keystore::kKeySize, 'o');
    writeKeyFile(other);
    EXPECT_EQ(keystore::userKey(), key);
    QFile in(keystore::keyFilePath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), other.toBase64() + '\n');
}

} // namespace
