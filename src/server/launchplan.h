#pragma once

#include "platform/prompter.h"
#include "platform/systemlauncher.h"

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

struct ServerSettings;

// What Run Server does, decided from the settings alone before anything happens.
struct LaunchPlan {
    Os os = Os::Linux;
    ProcessStart process;         // the server start: program, "@" + response file, ...
    QString batchFile;            // the batch file to write; empty when none is written
    std::optional<QTime> startAt; // the time of day of a scheduled start
    int port = 0; // the server's UDP port, which names a queued start with its folder
    // The Tervane program that a queued start and the batch file run as
    // "PROGRAM --run --dir DIR", which reads the saved files then; empty: they run the
    // launch themselves.
    QString runner;

    bool operator==(const LaunchPlan&) const = default;
};

LaunchPlan makeLaunchPlan(const ServerSettings& settings, const QString& startupDir, Os os);

// The batch file's full name: a relative name lies in the start-up directory.
QString batchPath(const LaunchPlan& plan);
// The batch file's bytes on the plan's system; on Linux it runs the runner when there is one.
QByteArray batchFileBytes(const LaunchPlan& plan);
// The job that starts the server at plan.startAt when it is queued at `now`: it runs
// the batch file when one is written, else the runner's --run, else the launch itself. On Linux it
// begins with the line that marks it as Tervane's start for the folder and port.
SchedulerJob schedulerJob(const LaunchPlan& plan, QTime now);

// Windows forms: "zserv32.exe @default.rsp", "start zserv32.exe @default.rsp" without a
// line break, and at 21:30:00 /interactive "call myserver.bat".
QString windowsLaunchLine(const ProcessStart& process);
QByteArray windowsBatchText(const ProcessStart& process);
// `longTimeFormat` is the locale's long time format in Qt's notation.
QStringList windowsAtArguments(const QString& task, QTime time, const QLocale& locale,
                               const QString& longTimeFormat);

// Linux forms: every word quoted for the shell, so no text can change what runs.
QString shellQuote(const QString& word);
QString shellLaunchLine(const ProcessStart& process);
QByteArray linuxBatchScript(const ProcessStart& process);

// The dialog of "..." beside the custom server executable. Linux programs carry no ".exe":
// there every file is offered first and no suffix is added to a typed name.
Prompter::FileDialog customExeDialog(Os os);
