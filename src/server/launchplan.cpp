/*
 * Turns the settings into a launch plan and the plan into the texts that carry it out: a batch
 * file, a scheduler job or a plain command line. makeLaunchPlan comes first; a caller that wants
 * starts to go through Tervane's own run sets `runner` on the result before asking for the batch
 * file or the job. The code only builds values and neither writes nor starts anything. The system
 * is passed in, so the forms for both can be built on either.
 */
#include "server/launchplan.h"

#include "platform/textfile.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

QString defaultProgram(const ServerSettings& settings, Os os) {
    if (os == Os::Linux)
        return QStringLiteral("zserv");
    return settings.rbWin32 ? QStringLiteral("zserv32.exe") : QStringLiteral("zserv.exe");
}

QString windowsQuoted(const QString& program) {
    return program.contains(QLatin1Char(' ')) ? QLatin1Char('"') + program + QLatin1Char('"')
                                              : program;
}

// `at` counts in minutes, so the job sleeps the seconds. Within the current minute `at`
// would take the time for tomorrow's, so a start still ahead in it is queued for now.
struct AtTiming {
    QString when;
    int sleepSeconds;
};

// At 21:30:10 a target of 21:30:45 gives "now" and a sleep of 35 seconds; at 21:30:50 a target of
// 21:31:20 gives "21:31" and 20. A second already past in the current minute takes the lower
// branch, and so means tomorrow.
AtTiming atTiming(QTime target, QTime now) {
    if (target.hour() == now.hour() && target.minute() == now.minute() &&
        target.second() >= now.second())
        return {QStringLiteral("now"), target.second() - now.second()};
    return {target.toString(QStringLiteral("HH:mm")), target.second()};
}

// Tervane's own run supervises and records the server, as a start from the window is.
QString runnerLine(const LaunchPlan& plan) {
    // Both words are filled in by one arg() call, so a "%2" inside the first path isn't taken for
    // a place to fill. "exec" lets the runner take the shell's place instead of leaving the shell
    // waiting.
    return QStringLiteral("exec %1 --run --dir %2")
        .arg(shellQuote(plan.runner), shellQuote(plan.process.workingDirectory));
}

} // namespace

// The batch name and the time count only when their check boxes are set; values left in the fields
// are otherwise ignored. `runner` stays empty here, which means the plan launches the server
// directly.
LaunchPlan makeLaunchPlan(const ServerSettings& settings, const QString& startupDir, Os os) {
    LaunchPlan plan;
    plan.os = os;
    plan.process.program =
        settings.leCustomExe.isEmpty() ? defaultProgram(settings, os) : settings.leCustomExe;
    plan.process.arguments = {QLatin1Char('@') + settings.leResponse};
    plan.process.workingDirectory = startupDir;
    plan.process.hidden = settings.cbBackground;
    if (settings.cbBatch)
        plan.batchFile = settings.edtBatch;
    if (settings.cbDelay)
        plan.startAt = settings.dtpDelay;
    plan.port = settings.sePort;
    return plan;
}

QString batchPath(const LaunchPlan& plan) {
    return QDir(plan.process.workingDirectory).absoluteFilePath(plan.batchFile);
}

QByteArray batchFileBytes(const LaunchPlan& plan) {
    // The runner plays no part in the Windows form.
    if (plan.os == Os::Windows)
        return windowsBatchText(plan.process);
    if (!plan.runner.isEmpty())
        return QFile::encodeName(QStringLiteral("#!/bin/sh\n") + runnerLine(plan) +
                                 QLatin1Char('\n'));
    return linuxBatchScript(plan.process);
}

SchedulerJob schedulerJob(const LaunchPlan& plan, QTime now) {
    // A plan without a start time is treated as one for midnight.
    const QTime target = plan.startAt.value_or(QTime(0, 0));
    if (plan.os == Os::Windows) {
        const QString task = plan.batchFile.isEmpty() ? windowsLaunchLine(plan.process)
                                                      : QStringLiteral("call ") + plan.batchFile;
        const QLocale locale = QLocale::system();
        return {windowsAtArguments(task, target, locale, locale.timeFormat(QLocale::LongFormat)),
                {}};
    }
    const AtTiming timing = atTiming(target, now);
    // Provisional: without a batch file batchPath gives just the folder, and one of the branches
    // below replaces the line.
    QString run = QStringLiteral("exec ") + shellQuote(batchPath(plan));
    if (plan.batchFile.isEmpty() && !plan.runner.isEmpty())
        run = runnerLine(plan);
    else if (plan.batchFile.isEmpty())
        run = shellLaunchLine(plan.process);
    // The seconds are filled in before the command, so a "%1" in a path stays as it is. A start at
    // 21:31:20 with a batch file, queued in an earlier minute, has "sleep 20" followed by the exec
    // line.
    const QString job = atqueue::markerLine(plan.process.workingDirectory, plan.port) +
                        QStringLiteral("sleep %1\n%2\n").arg(timing.sleepSeconds).arg(run);
    return {{timing.when}, QFile::encodeName(job)};
}

QString windowsLaunchLine(const ProcessStart& process) {
    return (QStringList{windowsQuoted(process.program)} + process.arguments).join(QLatin1Char(' '));
}

QByteArray windowsBatchText(const ProcessStart& process) {
    // "start" takes a first quoted word for the window's title.
    const QString title =
        process.program.contains(QLatin1Char(' ')) ? QStringLiteral("\"\" ") : QString();
    // A program with a blank in its path gives start "" "C:\my games\zserv.exe" @default.rsp; one
    // without gives start zserv.exe @default.rsp.
    return textfile::encode(QStringLiteral("start ") + title + windowsLaunchLine(process));
}

QStringList windowsAtArguments(const QString& task, QTime time, const QLocale& locale,
                               const QString& longTimeFormat) {
    return {locale.toString(time, longTimeFormat), QStringLiteral("/interactive"), task};
}

QString shellQuote(const QString& word) {
    // Between single quotes the shell treats only the quote itself as special, so each one closes
    // the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty word
    // becomes '' and still counts as an argument.
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString shellLaunchLine(const ProcessStart& process) {
    // The response file may be a relative name, so the server must not start when the folder can't
    // be entered; "&&" sees to that. "exec" then puts the server in the shell's place, under the
    // same process id.
    QStringList words{QStringLiteral("cd --"), shellQuote(process.workingDirectory),
                      QStringLiteral("&& exec"), shellQuote(process.program)};
    for (const QString& argument : process.arguments)
        words.append(shellQuote(argument));
    return words.join(QLatin1Char(' '));
}

QByteArray linuxBatchScript(const ProcessStart& process) {
    return QFile::encodeName(QStringLiteral("#!/bin/sh\n") + shellLaunchLine(process) +
                             QLatin1Char('\n'));
}

Prompter::FileDialog customExeDialog(Os os) {
    Prompter::FileDialog odZserv;
    odZserv.title = QCoreApplication::translate("launch", "Custom server executable");
    odZserv.directory = QStringLiteral(".");
    const QString applications =
        QCoreApplication::translate("launch", "Applications (*.exe)|*.exe");
    const QString all = QCoreApplication::translate("launch", "All files (*.*)|*.*");
    if (os == Os::Windows) {
        // The filter is a row of captions and patterns parted by bars, so two pairs can be joined
        // with one more bar in either order.
        odZserv.filter = applications + QLatin1Char('|') + all;
        odZserv.defaultSuffix = QStringLiteral("exe");
    } else {
        odZserv.filter = all + QLatin1Char('|') + applications;
    }
    return odZserv;
}
