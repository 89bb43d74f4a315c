#pragma once

#include <QByteArray>
#include <QString>

// The per-user secret key that protects stored passwords. It lives in the Secret Service
// when one answers on the session bus, else in a key file readable by its owner only.
namespace keystore {

inline constexpr int kKeySize = 32;

// Returns the key, creating and storing it on first use. Throws IoError when neither the
// Secret Service nor the key file can give one.
QByteArray userKey();

// Where the key file is kept: $XDG_CONFIG_HOME/tervane/ftp.key, ~/.config/... by default.
QString keyFilePath();

// The key as the Secret Service holds it, or empty when it holds none or does not answer.
QByteArray secretServiceKey();

// Removes the key from the Secret Service; passwords protected under it no longer open.
// Throws IoError when the service refuses.
void forgetSecretServiceKey();

} // namespace keystore
