/*
 * Keeps small values per server folder in one ini file, under keys made of the cleaned folder
 * path, a slash and the value's name. Every call opens the file anew, so no state is held here
 * between calls. Listing and forgetting undo that key form by cutting at the last slash.
 */
#include "settings/folderstore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace folderstore {
namespace {

// Cleaning makes "/srv/a/" and "/srv/a" share one key. `key` itself must hold no slash, or part of
// it would be read back as folder.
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

QStringList folders() {
    QStringList found;
    for (const QString& key : QSettings(fileName(), QSettings::IniFormat).allKeys()) {
        // A folder, then the value's name; the settings file drops the folder's first "/".
        const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
        if (slash > 0)
            found.append(QLatin1Char('/') + key.left(slash));
    }
    found.sort();
    found.removeDuplicates();
    return found;
}

void forget(const QString& folder) {
    QSettings settings(fileName(), QSettings::IniFormat);
    const QString clean = QDir::cleanPath(folder);
    // allKeys() returns a separate list, so removing entries inside the loop is fine.
    for (const QString& key : settings.allKeys()) {
        const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
        if (slash > 0 && QLatin1Char('/') + key.left(slash) == clean)
            settings.remove(key);
    }
}

} // namespace folderstore
