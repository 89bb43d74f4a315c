#include "platform/errors.h"
#include "platform/keystore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// No password is stored yet, so any key fits.
bool nothingStored(const QByteArray&) {
    return true;
}

// Without a Secret Service on the bus the key lives in a file of the user's own.
class KeyFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : kVariables)
            m_saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                           : std::nullopt);
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tervane-test-bus");
        qunsetenv("DISPLAY");
    }
    void TearDown() override {
        for (int i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i])
                qputenv(kVariables[i], *m_saved[i]);
            else
                qunsetenv(kVariables[i]);
        }
    }

    static constexpr const char* kVariables[] = {"XDG_CONFIG_HOME", "DBUS_SESSION_BUS_ADDRESS",
                                                 "DISPLAY"};
    QList<std::optional<QByteArray>> m_saved;
    QTemporaryDir m_config;
};

TEST_F(KeyFileTest, CreatesAPrivateKeyFileOnceAndReusesIt) {
    const QString file = m_config.path() + QStringLiteral("/tervane/ftp.key");
    ASSERT_EQ(keystore::keyFilePath(), file);
    const QByteArray key = keystore::userKey(nothingStored);
    EXPECT_EQ(key.size(), keystore::kKeySize);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_EQ(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser),
              QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(keystore::userKey(nothingStored), key);
    EXPECT_TRUE(keystore::secretServiceKey().isEmpty());
}

TEST_F(KeyFileTest, DamagedKeyFileIsAnErrorNotANewKey) {
    const QString file = keystore::keyFilePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("short\n");
    out.close();
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_THROW(keystore::userKey(nothingStored), IoError);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), "short\n");
}

// Passwords are stored that a key cannot open: without the keyring such a key is neither
// made nor taken from the file, and the file stays as it is.
TEST_F(KeyFileTest, KeyThatCannotOpenTheStoredPasswordsIsRefused) {
    const auto opensNothing = [](const QByteArray&) { return false; };
    EXPECT_THROW(keystore::userKey(opensNothing), keystore::KeyUnavailable);
    EXPECT_FALSE(QFile::exists(keystore::keyFilePath()));

    const QByteArray key = keystore::userKey(nothingStored);
    QFile in(keystore::keyFilePath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    EXPECT_THROW(keystore::userKey(opensNothing), keystore::KeyUnavailable);
    EXPECT_EQ(keystore::userKey([&key](const QByteArray& k) { return k == key; }), key);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), bytes);
}

TEST_F(KeyFileTest, FolderOfTheKeyIsTheOwnersAlone) {
    const mode_t previous = ::umask(022);
    keystore::userKey(nothingStored);
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(
        ::stat(QFile::encodeName(m_config.path() + QStringLiteral("/tervane")).constData(), &info),
        0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

// Like ssh with a private key: a key file others may read or change is never used, and
// the message says how to make it private.
TEST_F(KeyFileTest, KeyFileOthersMayReadIsRefusedWithTheCommandThatFixesIt) {
    const QByteArray key = keystore::userKey(nothingStored);
    const QByteArray file = QFile::encodeName(keystore::keyFilePath());
    QFile in(keystore::keyFilePath());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();
    for (const mode_t mode : {0644, 0640, 0604, 0620, 0602}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(file.constData(), mode), 0);
        try {
            keystore::userKey(nothingStored);
            ADD_FAILURE() << "the key was used";
        } catch (const IoError& e) {
            EXPECT_EQ(e.fileName(), keystore::keyFilePath());
            EXPECT_TRUE(e.message().contains(
                QStringLiteral("chmod 600 \"%1\"").arg(keystore::keyFilePath())))
                << e.what();
        }
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), bytes);
        in.close();
    }
    for (const mode_t mode : {0600, 0400}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(file.constData(), mode), 0);
        EXPECT_EQ(keystore::userKey(nothingStored), key);
    }
}

// A key file that cannot be looked at is not missing: the passwords it opens are not
// reported as lost to an unavailable keyring, and a folder closed to its owner gets the
// commands that open it.
TEST_F(KeyFileTest, KeyFileThatCannotBeLookedAtIsNamedNotTakenForMissing) {
    const auto opensNothing = [](const QByteArray&) { return false; };
    const QString folder = m_config.path() + QStringLiteral("/tervane");
    const QByteArray nativeFolder = QFile::encodeName(folder);
    // Empty: the error names the key file and holds `advice`; else what went wrong.
    const auto attempt = [&](const QString& advice) -> std::string {
        try {
            keystore::userKey(opensNothing);
            return "no error";
        } catch (const IoError& e) {
            if (e.fileName() == keystore::keyFilePath() && e.message().contains(advice))
                return {};
            return e.what();
        } catch (const keystore::KeyUnavailable& e) {
            return e.what();
        }
    };

    // A plain file where the folder belongs.
    QFile plain(folder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(attempt(QString()), "");
    ASSERT_TRUE(QFile::remove(folder));

    // The folder and the key file at mode 0644, as after "chmod -R 644". Root looks into
    // any folder, so only another user meets this.
    if (::geteuid() == 0)
        return;
    keystore::userKey(nothingStored);
    ASSERT_EQ(::chmod(QFile::encodeName(keystore::keyFilePath()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(nativeFolder.constData(), 0644), 0);
    EXPECT_EQ(attempt(QStringLiteral("chmod 700 \"%1\" && chmod 600 \"%2\"")
                          .arg(folder, keystore::keyFilePath())),
              "");
    ASSERT_EQ(::chmod(nativeFolder.constData(), 0700), 0);
}

} // namespace
