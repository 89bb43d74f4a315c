#pragma once

#include "serverfiles/serverdialect.h"

#include <QString>

#include <chrono>

class SystemLauncher;
struct ServerSettings;

// The server version a folder's files are written for: the folder's kept choice (in
// `settings.cbServerVersion`), else what the server program Run would start says it is,
// else what the loaded settings config speaks, else the newest.
struct FolderDialect {
    const ServerDialect* dialect = &ServerDialect::newest();
    QString programVersion; // what the program said, "1.10.13"; empty when unknown
    QString toAsk;          // a program to ask "--version", when asking was left for later
    bool guessed = false;   // nothing told the version: the newest stands in
};

// How long a program asked "--version" may take; zserv 1.10 answers at once.
inline constexpr std::chrono::milliseconds kVersionAskLimit{2000};

// A program without a version mark is asked "--version" once per file: at once, or,
// with AskLater, by the caller (a window cannot wait), which names it in `toAsk`.
enum class Asking { Now, Later };

FolderDialect findDialect(const ServerSettings& settings, const QString& startupDir,
                          const SystemLauncher& launcher, Asking asking = Asking::Now);
// The same where the server program is known, `program` (absolute; empty for none), and
// asking is left for later: for reading many folders at little cost.
FolderDialect findDialect(const ServerSettings& settings, const QString& program);
