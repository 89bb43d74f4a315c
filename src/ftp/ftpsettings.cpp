#include "ftp/ftpsettings.h"

#include "ftp/ftpclient.h"
#include "ftp/passwordprotector.h"
#include "platform/convert.h"
#include "platform/textfile.h"

#include <algorithm>

const QStringList& FtpSettings::proxyTypeItems() {
    static const QStringList items = {
        QStringLiteral("None"),        QStringLiteral("HTTP proxy with FTP"),
        QStringLiteral("Open"),        QStringLiteral("Site"),
        QStringLiteral("Transparent"), QStringLiteral("UserPass"),
        QStringLiteral("UserSite")};
    return items;
}

void FtpSettings::setSePort(int value) {
    sePort = std::clamp(value, kPortMin, kPortMax);
}

void FtpSettings::setSeProxyPort(int value) {
    seProxyPort = std::clamp(value, kPortMin, kPortMax);
}

void FtpSettings::setCbProxyTypes(int index) {
    cbProxyTypes = index >= 0 && index < proxyTypeItems().size() ? index : -1;
}

namespace ftpsettingsfile {

bool read(const QString& fileName, FtpSettings& settings, PasswordProtector& protector,
          const UnreadablePassword& unreadable) {
    if (!textfile::fileExists(fileName))
        return false;
    const QStringList lines = textfile::readLines(fileName);
    const auto line = [&lines](int number) { return lines.value(number - 1); };
    const auto password = [&](int number, const QString& field) {
        const std::optional<QString> opened = protector.unprotect(line(number));
        if (!opened)
            unreadable(field);
        return opened.value_or(QString());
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
    return true;
}

void write(const QString& fileName, const FtpSettings& settings, PasswordProtector& protector) {
    textfile::writeLines(fileName,
                         {settings.leServer, settings.lePath, QString::number(settings.sePort),
                          settings.leUsername, protector.protect(settings.lePassword),
                          convert::boolToStr(settings.cbPassive),
                          QString::number(settings.cbProxyTypes), settings.leProxyServer,
                          QString::number(settings.seProxyPort), settings.leProxyUsername,
                          protector.protect(settings.leProxyPassword)},
                         textfile::LineEnd::CrLf, textfile::NewFile::OwnerOnly);
}

} // namespace ftpsettingsfile

void applyFtpSettings(const FtpSettings& settings, FtpClient& client) {
    FtpClient::Settings s = client.settings();
    s.host = settings.leServer;
    s.port = settings.sePort;
    s.username = settings.leUsername;
    s.password = settings.lePassword;
    s.passive = settings.cbPassive;
    if (settings.cbProxyTypes >= 0)
        s.proxy.type = static_cast<FtpClient::ProxyType>(settings.cbProxyTypes);
    s.proxy.host = settings.leProxyServer;
    s.proxy.port = settings.seProxyPort;
    s.proxy.username = settings.leProxyUsername;
    s.proxy.password = settings.leProxyPassword;
    client.setSettings(s);
}
