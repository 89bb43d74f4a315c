#pragma once

#include "serverfiles/serverdialect.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// Which server version the files are written for: the user's choice, else the version the
// server program says it is, else what a loaded settings config speaks, else the newest.
namespace serverversion {

// The items of the "Server version" choice.
enum Choice { Automatic = 0, Choose110 = 1, Choose108 = 2 };

struct ProgramVersion {
    QString text; // "1.10.13"; empty when the program did not say
    std::optional<ServerVersion> version;
};

// The version of the server program at `path`, read from its "ZServ/" marker, without
// starting it; nothing for a file that is missing or holds no marker (a wrapper script).
// Results are kept per path, size and time of change.
ProgramVersion readProgramVersion(const QString& path);

// What a program answered to "--version": its first line, when that is a version number
// (zserv 1.10 prints "1.10.13"); nothing otherwise.
ProgramVersion versionFromAnswer(const QByteArray& answer);

// The answer kept for the program at `path` since it was last asked, while it is the same
// file (size and time of change); nothing when it was never asked.
std::optional<ProgramVersion> keptAnswer(const QString& path);
void keepAnswer(const QString& path, const ProgramVersion& version);

// The version a settings config's lines speak: a "gametype" line is 1.10's, a
// "deathmatch" line 1.08's.
std::optional<ServerVersion> configVersion(const QStringList& lines);

// The dialect for the choice; `program` wins over `config` under Automatic.
const ServerDialect& resolve(int choice, const std::optional<ServerVersion>& program,
                             const std::optional<ServerVersion>& config);

// The choice kept for a folder across runs (in the user's configuration folder); a folder
// without one takes the general "serverVersion" there, else Automatic.
int storedChoice(const QString& folder);
void storeChoice(const QString& folder, int choice);

} // namespace serverversion
