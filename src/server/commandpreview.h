#pragma once

#include "platform/systemlauncher.h"

#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

class ServerDialect;
struct ServerSettings;

// The start Run would make and the response file Save would write, for showing them
// before anything is written or started.
struct CommandPreview {
    ProcessStart process;         // the program as Run finds it, when it is found
    QString programProblem;       // why the program was not found; empty when it was
    QString batchFile;            // empty when no batch file is written
    std::optional<QTime> startAt; // a scheduled start
    QString serverVersion;        // the version the files are written for, "1.10"
    QString responseFile;         // the file's full name
    QStringList responseLines;

    bool operator==(const CommandPreview&) const = default;
};

CommandPreview makeCommandPreview(const ServerSettings& settings, const QString& startupDir,
                                  const QString& waddir, const QStringList& wadDirs,
                                  const SystemLauncher& launcher, const ServerDialect& dialect);

// The preview as the window shows it: the start, one argument a line, then the response file.
QString previewText(const CommandPreview& preview);

// A shell command that starts the same program with the same arguments in the same
// directory, every word quoted so that pasting it runs nothing else.
QString copyCommand(const CommandPreview& preview);
