#include "platform/keystore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Run by run_with_keyring.sh inside a private D-Bus session with an unlocked keyring.
TEST(SecretServiceTest, KeyFileKeyMovesIntoTheKeyringWhichThenKeepsIt) {
    if (qEnvironmentVariableIsEmpty("TERVANE_KEYRING_READY"))
        GTEST_SKIP() << "no keyring session was prepared";
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    ASSERT_TRUE(keystore::secretServiceKey().isEmpty());

    // A key kept in a file while no keyring answered.
    const QByteArray earlier(keystore::kKeySize, 'e');
    const QString file = keystore::keyFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(earlier.toBase64() + '\n');
    out.close();

    EXPECT_EQ(keystore::userKey(), earlier);
    EXPECT_EQ(keystore::secretServiceKey(), earlier);

    // From now on the keyring alone gives the key; no file is needed or written.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(keystore::userKey(), earlier);
    EXPECT_FALSE(QFile::exists(file));
}

} // namespace
