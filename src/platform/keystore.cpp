#include "platform/keystore.h"

#include "platform/errors.h"
#include "platform/services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace keystore {
namespace {

constexpr services::SecretEntry kEntry{"org.tervane.PasswordKey", "ftp-settings",
                                       "Tervane password key"};

QByteArray decodeKey(const QByteArray& base64) {
    const QByteArray key = QByteArray::fromBase64(base64.trimmed());
    return key.size() == kKeySize ? key : QByteArray();
}

QByteArray newKey() {
    if (sodium_init() < 0)
        throw TervaneError(QStringLiteral("The cryptography library cannot start."));
    QByteArray key(kKeySize, Qt::Uninitialized);
    randombytes_buf(key.data(), key.size());
    return key;
}

// nullopt when the service does not answer; an empty key when it answers without one.
std::optional<QByteArray> lookupSecret() {
    const std::optional<QByteArray> secret = services::module().lookupSecret(kEntry);
    if (!secret)
        return std::nullopt;
    return decodeKey(*secret);
}

bool storeSecret(const QByteArray& key) {
    return services::module().storeSecret(kEntry, key.toBase64());
}

// As ssh does with a private key, a key file that other users may read or change is not
// used: the passwords it opens would no longer be the owner's alone.
void refuseShared(const QString& path, int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw IoError::fromErrno(path, errno);
    if ((info.st_mode & 077) != 0)
        throw IoError(path, QStringLiteral("other users may read or change the key file (mode "
                                           "%1), so it is not used. Make it private with: "
                                           "chmod 600 \"%2\"")
                                .arg(info.st_mode & 07777, 4, 8, QLatin1Char('0'))
                                .arg(path));
}

// Whether the key file is there. A file that cannot be looked at is no missing file: taken
// for one, the passwords it opens would be reported as lost to an unavailable keyring.
bool keyFileExists(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) == 0)
        return true;
    const int error = errno;
    if (error == ENOENT)
        return false;
    QString reason = systemReason(error);
    if (error == EACCES)
        reason += QStringLiteral(": its folder is closed to this user. Open the folder to its "
                                 "owner alone and make the key file private with: chmod 700 "
                                 "\"%1\" && chmod 600 \"%2\"")
                      .arg(QFileInfo(path).absolutePath(), path);
    throw IoError(path, reason, IoError::codeOf(error));
}

QByteArray readKeyFile(const QString& path) {
    if (!keyFileExists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(path, file.errorString());
    refuseShared(path, file.handle());
    const QByteArray key = decodeKey(file.readAll());
    if (key.isEmpty())
        throw IoError(path, QStringLiteral("the file holds no key"));
    return key;
}

void writeKeyFile(const QString& path, const QByteArray& key) {
    // The folder is the owner's alone from its creation on.
    const QString dir = QFileInfo(path).absolutePath();
    const QByteArray nativeDir = QFile::encodeName(dir);
    if (!QDir().mkpath(QFileInfo(dir).absolutePath()) ||
        (::mkdir(nativeDir.constData(), 0700) != 0 && errno != EEXIST))
        throw IoError(dir, QStringLiteral("the folder cannot be created"));
    // Created with its final mode, so the key is never readable by others, not even briefly.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        throw IoError::fromErrno(path, errno);
    const QByteArray text = key.toBase64() + '\n';
    const bool written = ::write(fd, text.constData(), text.size()) == text.size();
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        QFile::remove(path);
        throw IoError(path, QStringLiteral("the key cannot be written"));
    }
}

// Once the keyring holds the key, a copy in the clear beside it only exposes it. A file
// holding another key is kept: passwords protected under that key may still need it.
void removeKeyFileHolding(const QString& path, const QByteArray& key) {
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(path, file.errorString());
    const bool same = decodeKey(file.readAll()) == key;
    file.close();
    if (same && !file.remove())
        throw IoError(path, file.errorString());
}

} // namespace

QString keyFilePath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/tervane/ftp.key");
}

QByteArray secretServiceKey() {
    return lookupSecret().value_or(QByteArray());
}

void forgetSecretServiceKey() {
    if (const std::optional<QString> reason = services::module().clearSecret(kEntry))
        throw IoError(QStringLiteral("Secret Service"), *reason);
}

QByteArray userKey(const KeyFits& fits) {
    const QString path = keyFilePath();
    const std::optional<QByteArray> stored = lookupSecret();
    if (stored && !stored->isEmpty()) {
        // Passwords stored while the keyring did not answer are under the file's key.
        if (!fits(*stored)) {
            const QByteArray fileKey = readKeyFile(path);
            if (!fileKey.isEmpty() && fits(fileKey))
                return fileKey;
        }
        removeKeyFileHolding(path, *stored);
        return *stored;
    }
    const QByteArray fileKey = readKeyFile(path);
    const auto unavailable = [&] {
        return KeyUnavailable(
            QStringLiteral("The keyring (Secret Service) is unavailable%1, and no key at hand "
                           "opens the passwords already stored. No new key is made while they "
                           "exist; the passwords and the keys are left as they are. Unlock or "
                           "start the keyring and try again.")
                .arg(stored ? QStringLiteral(" or holds no key") : QString()));
    };
    const QByteArray key = fileKey.isEmpty() ? newKey() : fileKey;
    if (!fits(key))
        throw unavailable();
    // A key kept in a file before the service answered moves into it, so that passwords
    // protected under it still open. The file goes only once the service gives the key
    // back: until then it is the only copy.
    if (stored && storeSecret(key) && lookupSecret() == key) {
        removeKeyFileHolding(path, key);
        return key;
    }
    if (fileKey.isEmpty())
        writeKeyFile(path, key);
    return key;
}

} // namespace keystore
