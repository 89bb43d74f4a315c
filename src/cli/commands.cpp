/*
 * Carries out the commands that print, check, run or queue a server's start, manage the queue, or
 * write and remove its service unit. Those that start a server build a launch plan from the
 * folder's settings, look up the program and pass the result to the shell text, the foreground run
 * or the scheduler. Results go to standard output, notes and failures to standard error, so output
 * can be piped or pasted. A caught TervaneError becomes a message and a non-zero status.
 */
#include "cli/commands.h"

#include "cli/commandline.h"
#include "cli/foregroundrun.h"
#include "cli/savedfolder.h"
#include "platform/errors.h"
#include "platform/userservice.h"
#include "server/launchplan.h"
#include "server/portlock.h"
#include "server/savedfilescheck.h"
#include "server/serverprogram.h"
#include "server/supervisedrun.h"
#include "server/validation.h"

#include <QRegularExpression>

#include <cstdio>
#include <optional>

namespace cli {
namespace {

// fputs rather than printf, so that a percent sign in a path or message is printed as it stands.
void print(const QString& line) {
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
}

// The notes of the load: what a window would have asked, and the answer taken.
void showNotes(const SavedFolder& folder) {
    for (const QString& note : folder.notes)
        complain(cli::Texts::tr("note: %1").arg(note));
}

// The launch Run Server would start now, with the program as found.
LaunchPlan foundPlan(const SavedFolder& folder, const SystemLauncher& launcher) {
    // Throws TervaneError when the program is not found, so callers keep it inside their try
    // block. printCommand does the two steps itself because it still prints the plan when the
    // lookup fails.
    LaunchPlan plan = makeLaunchPlan(folder.settings, folder.dir, hostOs());
    plan.process.program =
        launcher.findProgram(plan.process.program, plan.process.workingDirectory);
    return plan;
}

} // namespace

void complain(const QString& text) {
    std::fputs(qPrintable(QStringLiteral("tervane: ") + text + QLatin1Char('\n')), stderr);
}

int printCommand(const SavedFolder& folder, const SystemLauncher& launcher) {
    showNotes(folder);
    // A shell comment, so that the lines still paste as one command.
    print(QStringLiteral("# ") +
          cli::Texts::tr("files for zserv %1")
              .arg(findDialect(folder.settings, folder.dir, launcher).dialect->name()));
    ProcessStart process = makeLaunchPlan(folder.settings, folder.dir, hostOs()).process;
    int status = 0;
    try {
        // When the lookup throws, nothing is assigned and the program keeps the name from the
        // settings, which is then printed below with status 1.
        process.program = launcher.findProgram(process.program, process.workingDirectory);
    } catch (const TervaneError& error) {
        complain(error.message());
        status = 1;
    }
    // The "--" keeps a folder whose name begins with a dash from being read as an option of cd.
    print(QStringLiteral("cd -- ") + shellQuote(process.workingDirectory) + QStringLiteral(" &&"));
    QStringList words{process.program};
    words += process.arguments;
    // Each word but the last ends in a backslash, which continues the command: a program with two
    // arguments gives three lines, the first two with " \" at the end.
    for (qsizetype i = 0; i < words.size(); ++i)
        print(shellQuote(words.at(i)) + (i + 1 < words.size() ? QStringLiteral(" \\") : QString()));
    return status;
}

int check(const SavedFolder& folder, const SystemLauncher& launcher) {
    QList<validation::Problem> problems = validation::checkSettings(
        folder.settings, folder.dir, qEnvironmentVariable("WADDIR"), folder.wadDirs, launcher);
    const ServerDialect& dialect = *findDialect(folder.settings, folder.dir, launcher).dialect;
    const validation::FileCheck files =
        validation::checkSavedFiles(folder.dir, folder.responseFile, dialect);
    problems += files.problems;
    for (const validation::Problem& problem : problems)
        print(problem.field + QStringLiteral(": ") + problem.message);
    // Warnings do not count towards the status: with warnings alone, the line saying that no
    // problems were found still follows and the result is 0.
    for (const validation::Problem& warning : files.warnings)
        print(cli::Texts::tr("warning: ") + warning.field + QStringLiteral(": ") + warning.message);
    if (problems.isEmpty())
        print(cli::Texts::tr("No problems found in \"%1\".").arg(folder.dir));
    return problems.isEmpty() ? 0 : 1;
}

int run(const SavedFolder& folder, const SystemLauncher& launcher) {
    showNotes(folder);
    ProcessStart process;
    try {
        process = foundPlan(folder, launcher).process;
    } catch (const TervaneError& error) {
        complain(error.message());
        // The status a shell gives for a command it cannot find; a port that cannot be had gives 1
        // below.
        return 127;
    }
    // Held for the whole run, as the window's supervisor holds it.
    std::optional<PortLock> lock;
    // The optional lets the lock be made inside the try block, where its failure is caught, and
    // still live until the function returns. The lock is taken before the port is tested.
    try {
        lock.emplace(folder.settings.sePort);
        checkPortFree(folder.settings);
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    // Recorded with its console log, so that a window or --attach finds it.
    const int port = folder.settings.sePort;
    // Returns only when the server has ended for good, restarts included, and passes on the status
    // of that run.
    return runInForeground(process, folder.settings.cbAutoRestart, {},
                           ForegroundRecord{port, consoleLogFile(process.workingDirectory, port)});
}

int at(const SavedFolder& folder, SystemLauncher& launcher, QTime time) {
    showNotes(folder);
    QString job;
    try {
        LaunchPlan plan = foundPlan(folder, launcher);
        // Nothing is written: the job carries the launch rather than a batch file.
        plan.batchFile.clear();
        plan.startAt = time;
        plan.runner = launcher.runner();
        // A command asks nobody: a start queued already is only named.
        try {
            // Has its own try block because this notice is only a courtesy: a queue that cannot be
            // read must not keep the start from being scheduled, as the outer catch would.
            for (const atqueue::QueuedStart& start : atqueue::sameServer(
                     launcher.queuedStarts(), plan.process.workingDirectory, plan.port))
                complain(cli::Texts::tr("a start of this server is queued already: %1")
                             .arg(atqueue::describe(start, QLocale::system())));
        } catch (const TervaneError&) {
        }
        job = launcher.schedule(schedulerJob(plan, QTime::currentTime()));
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    // Always shows seconds, so a start asked for at 7:05 is confirmed as 07:05:00.
    const QString when = time.toString(QStringLiteral("HH:mm:ss"));
    print(job.isEmpty()
              ? cli::Texts::tr("Task added! The server starts at %1.").arg(when)
              : cli::Texts::tr("Task added! The server starts at %1 (job %2).").arg(when, job));
    return 0;
}

int listQueued(SystemLauncher& launcher) {
    try {
        // An empty queue is an answer, not a failure: it gets a line of its own and status 0.
        const QList<atqueue::QueuedStart> starts = launcher.queuedStarts();
        if (starts.isEmpty())
            print(cli::Texts::tr("No start is queued."));
        for (const atqueue::QueuedStart& start : starts)
            print(atqueue::describe(start, QLocale::system()));
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    return 0;
}

// The number stays text; runCommand has already made sure that it consists of digits. Success is
// printed only if the launcher did not throw.
int cancelQueued(SystemLauncher& launcher, const QString& number) {
    try {
        launcher.cancelQueued(number);
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    print(cli::Texts::tr("Cancelled job %1.").arg(number));
    return 0;
}

// Expects a name that userservice::isValidName accepts, which runCommand checks first. The
// systemctl and loginctl commands are only printed, for the user to run.
int installService(const SavedFolder& folder, const QString& name, const QString& program) {
    showNotes(folder);
    try {
        const QString path = userservice::install(name, program, folder.dir);
        print(cli::Texts::tr("Wrote \"%1\". To start it now and at every boot:").arg(path));
        print(QStringLiteral("    systemctl --user enable --now ") + userservice::unitName(name));
        print(QStringLiteral("    loginctl enable-linger"));
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    return 0;
}

int removeService(const QString& name) {
    try {
        // The removal happens while the line is being built, so nothing is printed as removed when
        // it throws.
        print(cli::Texts::tr("Removed \"%1\".").arg(userservice::remove(name)));
    } catch (const TervaneError& error) {
        complain(error.message());
        return 1;
    }
    return 0;
}

QTime parseTimeOfDay(const QString& text) {
    // Checks the form only: "7:05" matches, "7:5" does not, as minutes and seconds need two
    // digits.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2}):(\\d\\d)(?::(\\d\\d))?$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    // QTime checks the ranges: "24:00" and "12:60" fit the pattern but give an invalid time, which
    // the caller finds with isValid(). Seconds left out count as 0.
    return QTime(match.captured(1).toInt(), match.captured(2).toInt(),
                 match.captured(3).isEmpty() ? 0 : match.captured(3).toInt());
}

} // namespace cli
