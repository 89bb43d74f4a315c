/*
 * Seals passwords with libsodium's secret box, which encrypts and authenticates under one
 * symmetric key. The key comes from a callback at first need and is then kept in m_key.
 * setStoredLines has to be called before that moment, because the stored lines are the test a
 * candidate key must pass. Opening reports a line that the key does not fit as nullopt, while
 * trouble with the library or the key's size is thrown.
 */
#include "ftp/passwordprotector.h"

#include "platform/errors.h"

#include <sodium.h>

#include <algorithm>

namespace {
const QString kPrefix = QStringLiteral("enc1:");
}

PasswordProtector::PasswordProtector(KeySource keySource) : m_keySource(std::move(keySource)) {}

// Looks at the prefix alone: a line with a damaged body still counts as protected, and only
// opening it shows the damage.
bool PasswordProtector::isProtected(const QString& line) {
    return line.startsWith(kPrefix);
}

const QByteArray& PasswordProtector::key() {
    if (m_key.isEmpty()) {
        // A repeated sodium_init returns 1, not 0, so only a negative result is a failure.
        if (sodium_init() < 0)
            throw TervaneError(QStringLiteral("The cryptography library cannot start."));
        const QStringList stored = m_stored;
        // A candidate fits when it opens each protected line; clear lines are passed over. With no
        // protected line stored, any candidate fits.
        m_key = m_keySource([&stored](const QByteArray& candidate) {
            return std::all_of(stored.begin(), stored.end(), [&candidate](const QString& line) {
                return !isProtected(line) || opens(line, candidate);
            });
        });
        if (m_key.size() != crypto_secretbox_KEYBYTES)
            throw TervaneError(QStringLiteral("The password key has the wrong size."));
    }
    return m_key;
}

QString PasswordProtector::protect(const QString& password) {
    if (password.isEmpty())
        return {};
    const QByteArray& k = key();
    const QByteArray plain = password.toUtf8();
    // The layout is a 24-byte nonce, a 16-byte authentication tag, then ciphertext as long as the
    // password. A 5-byte password gives 45 bytes, 60 Base64 characters and, with the prefix, a
    // line of 65.
    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(),
                      Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A new nonce each time, since repeating one under the same key would break the encryption.
    // The same password therefore gives a different line at each save.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()), plain.size(),
                          nonce, reinterpret_cast<const unsigned char*>(k.constData()));
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

void PasswordProtector::checkStoredKey() {
    if (std::any_of(m_stored.begin(), m_stored.end(), &PasswordProtector::isProtected))
        key();
}

namespace {

// The password sealed in a protected line, or nullopt when the key does not open it.
std::optional<QString> openSealed(const QString& line, const QByteArray& key) {
    // Decoding stops at a bad character; the lenient default would skip it and go on with altered
    // data.
    const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
        line.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray& sealed = decoded.decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Checked before the sizes are subtracted: fewer than 40 bytes would give a negative length.
    // Exactly 40 is allowed and holds an empty password.
    if (!decoded || sealed.size() < overhead || key.size() != crypto_secretbox_KEYBYTES)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - overhead, Qt::Uninitialized);
    // Fails when the tag does not match, from another key or a changed byte, so wrong text is not
    // returned as a password.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   sealed.size() - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData())) != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

} // namespace

bool PasswordProtector::opens(const QString& line, const QByteArray& key) {
    return openSealed(line, key).has_value();
}

std::optional<QString> PasswordProtector::unprotect(const QString& line) {
    if (!isProtected(line))
        return line;
    return openSealed(line, key());
}
