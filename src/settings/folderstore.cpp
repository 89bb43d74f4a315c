#include "settings/folderstore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace folderstore {
namespace {

QString keyOf(const QString& folder, const QString& key) {
    return QDir::cleanPath(folder) + QLatin1Char('/') + key;
}

} // namespace

QString fileName() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/tervane/folders.ini");
}

QVariant value(const QString& folder, const QString& key, const QVariant& fallback) {
    return QSettings(fileName(), QSettings::IniFormat).value(keyOf(folder, key), fallback);
}

void setValue(const QString& folder, const QString& key, const QVariant& value) {
    QSettings(fileName(), QSettings::IniFormat).setValue(keyOf(folder, key), value);
}

} // namespace folderstore
