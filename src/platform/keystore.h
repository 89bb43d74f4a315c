#pragma once

#include "platform/errors.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The per-user secret key that protects stored passwords. It lives in the Secret Service
// when one answers on the session bus, else in a key file readable by its owner only.
namespace keystore {

inline constexpr int kKeySize = 32;

// Whether a key opens every password already stored under the user's key; true for any
// key while none is stored.
using KeyFits = std::function<bool(const QByteArray& key)>;

// The key that neither the keyring nor the key file gave: a new one would not open the
// passwords stored, and the two copies of the key would split.
class KeyUnavailable : public TervaneError {
  public:
    using TervaneError::TervaneError;
};

// Returns the key, creating and storing it on first use. A key is never made or moved
// while passwords are stored that it cannot open: then KeyUnavailable is thrown and the
// keyring and the key file stay as they are. Where only the key file's key opens them
// (stored while the keyring did not answer), that key is given. Throws IoError when the
// key file cannot be read or written.
QByteArray userKey(const KeyFits& fits);

// Where the key file is kept: $XDG_CONFIG_HOME/tervane/ftp.key, ~/.config/... by default.
QString keyFilePath();

// The key as the Secret Service holds it, or empty when it holds none or does not answer.
QByteArray secretServiceKey();

// Removes the key from the Secret Service; passwords protected under it no longer open.
// Throws IoError when the service refuses.
void forgetSecretServiceKey();

} // namespace keystore
