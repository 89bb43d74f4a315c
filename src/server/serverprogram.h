#pragma once

#include "serverfiles/serverdialect.h"

#include <QString>

class SystemLauncher;
struct ServerSettings;

// The server version a folder's files are written for: the folder's kept choice (in
// `settings.cbServerVersion`), else what the server program Run would start says it is,
// else what the loaded settings config speaks, else the newest.
struct FolderDialect {
    const ServerDialect* dialect = &ServerDialect::newest();
    QString programVersion; // what the program said, "1.10.13"; empty when unknown
};

FolderDialect findDialect(const ServerSettings& settings, const QString& startupDir,
                          const SystemLauncher& launcher);
