#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class FtpClient;
class PasswordProtector;

// Where the user fills in the connection settings, as messages name it.
inline const QString kFtpSetupWindow =
    QStringLiteral("\"FTP Connection Setup\" (Options > FTP Connection, Shift+F5)");

// The FTP connection settings, one field per control of the setup window.
struct FtpSettings {
    static constexpr int kPortMin = 0;
    static constexpr int kPortMax = 65535;
    static const QStringList& proxyTypeItems(); // the items of cbProxyTypes, in order
    // The items of cbUseTls, in the order of FtpClient::Tls: "Required", "When offered",
    // "Never".
    static const QStringList& useTlsItems();

    QString leServer;
    QString lePath;
    int sePort = 21;
    QString leUsername;
    QString lePassword;
    bool cbPassive = false;
    int cbUseTls = 0;     // item index: Required
    QString leCaFile;     // empty: the system's authorities
    int cbProxyTypes = 0; // item index; -1 when no item is selected
    QString leProxyServer;
    int seProxyPort = 2121;
    QString leProxyUsername;
    QString leProxyPassword;

    void setSePort(int value);
    void setSeProxyPort(int value);
    void setCbProxyTypes(int index); // an index outside the items selects none

    friend bool operator==(const FtpSettings&, const FtpSettings&) = default;
};

// The settings file "tervane_ftp.ini": thirteen lines, CR LF, passwords protected. Lines 12
// and 13 (Use TLS, CA certificate) came later: a file of eleven lines reads as Required,
// with the system's authorities.
namespace ftpsettingsfile {

inline const QString kFileName = QStringLiteral("tervane_ftp.ini");

// Told the field whose protected password cannot be opened (it reads as empty).
using UnreadablePassword = std::function<void(const QString& field)>;

// Told once why the key of the stored passwords is unavailable (they read as empty).
using KeyringUnavailable = std::function<void(const QString& message)>;

// Applies the file's lines to `settings` in order; a line that does not convert throws
// ConvertError and leaves the lines before it applied. Returns false when there is no file.
bool read(const QString& fileName, FtpSettings& settings, PasswordProtector& protector,
          const UnreadablePassword& unreadable, const KeyringUnavailable& unavailable);

// Whether the file holds a password line not in the protected form, readable by anyone
// who can read the file.
bool holdsClearPassword(const QString& fileName);

// Replaces the file whole; throws IoError when it cannot be written, and KeyUnavailable,
// leaving the file as it is, while its stored passwords have no key at hand.
void write(const QString& fileName, const FtpSettings& settings, PasswordProtector& protector);

} // namespace ftpsettingsfile

// A connection needs a server. Throws FtpError naming where to set one.
void checkFtpServer(const QString& host);

// The path of the ban file must name a file: an empty path or one ending in "/" names a
// folder, whose listing is no ban list. Throws FtpError naming the field to fill.
void checkBanFilePath(const QString& path);

// Hands the settings to the client; with no proxy type selected its proxy type stays.
void applyFtpSettings(const FtpSettings& settings, FtpClient& client);
