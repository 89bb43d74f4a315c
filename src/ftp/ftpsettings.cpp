/*
 * Carries the FTP settings between the lines of the settings file, an FtpSettings value and the
 * FtpClient. A line has no key, only its position, so reading and writing must keep the same
 * order. Passwords pass through the PasswordProtector both ways, and it is given the password
 * lines of an existing file before it opens or seals any. The checks at the end stand apart:
 * reading, writing and applying do not call them, so a caller that needs a server or a ban file
 * path must do so itself.
 */
#include "ftp/ftpsettings.h"

#include "ftp/ftpclient.h"
#include "ftp/ftperror.h"
#include "ftp/passwordprotector.h"
#include "platform/convert.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <algorithm>
#include <array>
#include <utility>

const QStringList& FtpSettings::proxyTypeItems() {
    // The index of an item is what the file stores and what applyFtpSettings casts to
    // FtpClient::ProxyType, so the order must match that enum: "None" is 0, "UserSite" is 6. An
    // item put in between would change the meaning of files already written.
    static const QStringList items = {
        QStringLiteral("None"),        QStringLiteral("HTTP proxy with FTP"),
        QStringLiteral("Open"),        QStringLiteral("Site"),
        QStringLiteral("Transparent"), QStringLiteral("UserPass"),
        QStringLiteral("UserSite")};
    return items;
}

const QStringList& FtpSettings::useTlsItems() {
    static const QStringList items = {QStringLiteral("Required"), QStringLiteral("When offered"),
                                      QStringLiteral("Never")};
    return items;
}

void FtpSettings::setSePort(int value) {
    // A number out of range is moved to the nearest bound, not refused: 70000 becomes 65535 and -5
    // becomes 0.
    sePort = std::clamp(value, kPortMin, kPortMax);
}

void FtpSettings::setSeProxyPort(int value) {
    seProxyPort = std::clamp(value, kPortMin, kPortMax);
}

void FtpSettings::setCbProxyTypes(int index) {
    // With seven items, 6 is kept while 7 and -3 both become -1.
    cbProxyTypes = index >= 0 && index < proxyTypeItems().size() ? index : -1;
}

namespace ftpsettingsfile {

namespace {

// The lines (from 0) of the password and the proxy password.
constexpr std::array<int, 2> kPasswordLines = {4, 10};

} // namespace

bool read(const QString& fileName, FtpSettings& settings, PasswordProtector& protector,
          const UnreadablePassword& unreadable, const KeyringUnavailable& unavailable) {
    const std::optional<QStringList> stored = textfile::readLinesIfAny(fileName);
    if (!stored)
        return false;
    const QStringList& lines = *stored;
    const auto line = [&lines](int number) { return lines.value(number - 1); };
    protector.setStoredLines({line(5), line(11)});
    bool keyMissing = false;
    const auto password = [&](int number, const QString& field) {
        // Once the key was found missing, a second protected password is not tried, so the user is
        // told once. One stored in clear still goes through unprotect.
        if (keyMissing && PasswordProtector::isProtected(line(number)))
            return QString();
        try {
            const std::optional<QString> opened = protector.unprotect(line(number));
            if (!opened)
                unreadable(field);
            return opened.value_or(QString());
        } catch (const keystore::KeyUnavailable& error) {
            keyMissing = true;
            unavailable(error.message());
            return QString();
        }
    };
    settings.leServer = line(1);
    settings.lePath = line(2);
    settings.setSePort(convert::strToInt(line(3)));
    settings.leUsername = line(4);
    settings.lePassword = password(5, QStringLiteral("Password"));
    settings.cbPassive = convert::strToBool(line(6));
    settings.setCbProxyTypes(convert::strToInt(line(7)));
    settings.leProxyServer = line(8);
    settings.setSeProxyPort(convert::strToInt(line(9)));
    settings.leProxyUsername = line(10);
    settings.leProxyPassword = password(11, QStringLiteral("Proxy Password"));
    // A file from before TLS has no line 12, and one may hold anything past the eleventh
    // line: only the index of a weaker choice lowers the protection from Required.
    const QString tls = line(12);
    settings.cbUseTls = tls == QLatin1String("1") ? 1 : tls == QLatin1String("2") ? 2 : 0;
    settings.leCaFile = textfile::decodePath(line(13));
    return true;
}

bool holdsClearPassword(const QString& fileName) {
    const std::optional<QStringList> lines = textfile::readLinesIfAny(fileName);
    if (!lines)
        return false;
    // These indexes count from 0 and go straight to value(): 4 and 10 are line(5) and line(11) of
    // read(). An empty or absent line holds no password and does not count.
    return std::any_of(kPasswordLines.begin(), kPasswordLines.end(), [&lines](int index) {
        const QString line = lines->value(index);
        return !line.isEmpty() && !PasswordProtector::isProtected(line);
    });
}

void write(const QString& fileName, const FtpSettings& settings, PasswordProtector& protector) {
    // A line break would move every later value to another line; the passwords are sealed
    // into one line whatever they hold.
    const std::pair<const char*, const QString*> texts[] = {
        {"Server", &settings.leServer},
        {"Path to file", &settings.lePath},
        {"Username", &settings.leUsername},
        {"Proxy Server", &settings.leProxyServer},
        {"Proxy Username", &settings.leProxyUsername},
        {"CA certificate", &settings.leCaFile}};
    for (const auto& [field, text] : texts) {
        if (text->contains(QLatin1Char('\r')) || text->contains(QLatin1Char('\n')))
            throw ConvertError(QStringLiteral("\"%1\" was not saved: \"%2\" holds a line break.")
                                   .arg(fileName, QLatin1String(field)));
    }
    // Even empty passwords need the key when the file holds protected ones: they may read
    // as empty only because the key is unavailable, and must not be lost.
    if (const std::optional<QStringList> stored = textfile::readLinesIfAny(fileName)) {
        protector.setStoredLines({stored->value(4), stored->value(10)});
        protector.checkStoredKey();
    }
    // The list is complete before writeLines is entered, so a throw from protect leaves the old
    // file in place. Element n is line(n + 1) of read(); a new value belongs at the end, or older
    // files are misread.
    textfile::writeLines(
        fileName,
        {settings.leServer, settings.lePath, QString::number(settings.sePort), settings.leUsername,
         protector.protect(settings.lePassword), convert::boolToStr(settings.cbPassive),
         QString::number(settings.cbProxyTypes), settings.leProxyServer,
         QString::number(settings.seProxyPort), settings.leProxyUsername,
         protector.protect(settings.leProxyPassword), QString::number(settings.cbUseTls),
         textfile::encodePath(settings.leCaFile)},
        textfile::LineEnd::CrLf, textfile::NewFile::OwnerOnly);
}

} // namespace ftpsettingsfile

void applyFtpSettings(const FtpSettings& settings, FtpClient& client) {
    // Starts from the client's own settings because the proxy type may have to stay as it is.
    FtpClient::Settings s = client.settings();
    s.host = settings.leServer;
    s.port = settings.sePort;
    s.username = settings.leUsername;
    s.password = settings.lePassword;
    s.passive = settings.cbPassive;
    s.tls = static_cast<FtpClient::Tls>(settings.cbUseTls);
    s.caFile = settings.leCaFile;
    // -1 stands for no selected item and has no enumerator in ProxyType, so it must not be cast.
    if (settings.cbProxyTypes >= 0)
        s.proxy.type = static_cast<FtpClient::ProxyType>(settings.cbProxyTypes);
    s.proxy.host = settings.leProxyServer;
    s.proxy.port = settings.seProxyPort;
    s.proxy.username = settings.leProxyUsername;
    s.proxy.password = settings.leProxyPassword;
    client.setSettings(s);
}

void checkFtpServer(const QString& host) {
    if (host.isEmpty())
        throw FtpError(QStringLiteral("No FTP server is set. Fill in \"Server:\" in %1 with the "
                                      "name or address of the FTP server.")
                           .arg(kFtpSetupWindow));
}

void checkBanFilePath(const QString& path) {
    // Both texts go in through one arg call, which fills the two places in a single pass: a "%2"
    // inside the path is shown as typed and not replaced by the window's name.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        throw FtpError(
            QStringLiteral("%1 Fill in \"Path to file:\" in %2 with the path of the ban file "
                           "on the server, such as \"bans.txt\".")
                .arg(path.isEmpty() ? QStringLiteral("No path of the ban file is set.")
                                    : QStringLiteral("The path \"%1\" names a folder, not "
                                                     "the ban file.")
                                          .arg(path),
                     kFtpSetupWindow));
}
