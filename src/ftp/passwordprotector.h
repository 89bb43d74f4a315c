#pragma once

#include "platform/keystore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Seals passwords for a settings file line: "enc1:" + base64(nonce + ciphertext) under the
// user's key. The key is fetched only when a password is sealed or opened.
class PasswordProtector {
  public:
    // Gives the user's key; the test tells whether a key opens the lines stored.
    using KeySource = std::function<QByteArray(const keystore::KeyFits& fits)>;

    explicit PasswordProtector(KeySource keySource);

    static bool isProtected(const QString& line);

    // An empty password stays an empty line: there is nothing to hide.
    QString protect(const QString& password);
    // A line in the protected form opens to its password, or nullopt when it cannot be
    // opened (another key, damaged); any other line is the password itself.
    std::optional<QString> unprotect(const QString& line);

    // The lines already stored: a key is taken only when it opens their protected ones,
    // so that the passwords on disk and the key never part.
    void setStoredLines(const QStringList& lines) { m_stored = lines; }
    // Fetches the key now when a stored line is protected, so that writing empty passwords
    // over lines whose key is unavailable fails instead of dropping them.
    void checkStoredKey();

  private:
    const QByteArray& key();

    static bool opens(const QString& line, const QByteArray& key);

    KeySource m_keySource;
    QByteArray m_key;
    QStringList m_stored;
};
