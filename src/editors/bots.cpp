#include "editors/bots.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

const QString Bots::kFileName = QStringLiteral("zcajun/bots.cfg");

const QStringList& Bots::skins() {
    static const QStringList items = {QStringLiteral("base"), QStringLiteral("zbot")};
    return items;
}

const QStringList& Bots::voices() {
    static const QStringList items = {QStringLiteral("None"),   QStringLiteral("Arabian"),
                                      QStringLiteral("Babe"),   QStringLiteral("Bugs"),
                                      QStringLiteral("Elexis"), QStringLiteral("Picard"),
                                      QStringLiteral("Protoss")};
    return items;
}

void Bots::ensureFile(const QString& fileName) {
    if (textfile::fileExists(fileName)) {
        // Read through so that an unreadable file is reported.
        textfile::readLines(fileName);
        return;
    }
    const QString dir = QFileInfo(fileName).path();
    std::error_code error;
    std::filesystem::create_directory(QFile::encodeName(dir).toStdString(), error);
    if (error)
        throw IoError(dir, QString::fromLocal8Bit(error.message()));
    textfile::writeBytes(fileName, {});
}
