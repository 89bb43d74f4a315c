#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Seals passwords for a settings file line: "enc1:" + base64(nonce + ciphertext) under the
// user's key. The key is fetched only when a password is sealed or opened.
class PasswordProtector {
  public:
    using KeySource = std::function<QByteArray()>;

    explicit PasswordProtector(KeySource keySource);

    static bool isProtected(const QString& line);

    // An empty password stays an empty line: there is nothing to hide.
    QString protect(const QString& password);
    // A line in the protected form opens to its password, or nullopt when it cannot be
    // opened (another key, damaged); any other line is the password itself.
    std::optional<QString> unprotect(const QString& line);

  private:
    const QByteArray& key();

    KeySource m_keySource;
    QByteArray m_key;
};
