/*
 * Builds the list of standard "games/doom" folders from the XDG variables afresh on each call, and
 * can merge it behind a caller's own list.
 */
#include "wads/standarddirs.h"

#include <QDir>

namespace standarddirs {

namespace {

QString fromEnvironment(const char* name, const QString& fallback) {
    const QString value = qEnvironmentVariable(name);
    // A variable set to nothing counts as unset, as the XDG rules ask.
    return value.isEmpty() ? fallback : value;
}

} // namespace

QStringList wadDirs() {
    QStringList bases{
        fromEnvironment("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"))};
    bases += fromEnvironment("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"))
                 .split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList dirs;
    for (const QString& base : bases) {
        // Relative entries are ignored, as the XDG rules ask.
        if (!QDir::isAbsolutePath(base))
            continue;
        // Cleaned before the check, so that bases "/usr/share" and "/usr/share/" both give
        // "/usr/share/games/doom" and the second is dropped.
        const QString dir = QDir::cleanPath(base + QStringLiteral("/games/doom"));
        if (!dirs.contains(dir))
            dirs.append(dir);
    }
    return dirs;
}

QStringList after(const QStringList& dirs) {
    QStringList all = dirs;
    for (const QString& dir : wadDirs()) {
        if (!all.contains(dir))
            all.append(dir);
    }
    return all;
}

} // namespace standarddirs
