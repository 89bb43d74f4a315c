// The FTP settings file with its protected password lines, under a fixed key: read, written
// (the passwords sealed again) and read back.
#include "fuzzsupport.h"

#include "ftp/ftpsettings.h"
#include "ftp/passwordprotector.h"
#include "platform/errors.h"
#include "platform/keystore.h"

namespace {

QByteArray fixedKey(const keystore::KeyFits&) {
    return QByteArray(keystore::kKeySize, '\x5a');
}

QStringList shown(const FtpSettings& s) {
    return {s.leServer,
            s.lePath,
            QString::number(s.sePort),
            s.leUsername,
            s.lePassword,
            s.cbPassive ? QStringLiteral("passive") : QStringLiteral("active"),
            QString::number(s.cbProxyTypes),
            s.leProxyServer,
            QString::number(s.seProxyPort),
            s.leProxyUsername,
            s.leProxyPassword,
            QString::number(s.cbUseTls),
            s.leCaFile};
}

// Reads the file; an unreadable password reads as empty, as in the setup window.
bool read(FtpSettings& settings) {
    PasswordProtector protector(fixedKey);
    const auto ignore = [](const QString&) {};
    return ftpsettingsfile::read(ftpsettingsfile::kFileName, settings, protector, ignore, ignore);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput(ftpsettingsfile::kFileName, data, size);
    FtpSettings first;
    try {
        read(first);
    } catch (const ConvertError&) {
        // A port, switch or TLS choice that does not convert: the lines before it stay applied.
    }
    PasswordProtector protector(fixedKey);
    ftpsettingsfile::write(ftpsettingsfile::kFileName, first, protector);
    FtpSettings again;
    read(again);
    fuzz::expectSame("FTP settings", shown(first), shown(again));
    return 0;
}
