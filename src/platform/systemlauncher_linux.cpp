/*
 * Finds, starts and schedules server programs on Linux. Direct starts go through a detached
 * QProcess, inside a terminal emulator when one is wanted and available. Scheduled starts are
 * handed to the tools at, atq and atrm, which all pass through run(), where a failure becomes a
 * TervaneError. No list of jobs is kept here: listing and cancelling ask the queue anew through
 * ourJobs(), which picks out the jobs carrying Tervane's marker.
 */
#include "platform/systemlauncher.h"

#include "platform/errors.h"
#include "platform/handover.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

#include <signal.h>
#include <unistd.h>

namespace {

// A terminal can only open on a desktop; without one the server starts detached.
QString terminalEmulator() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return {};
    const QString chosen = qEnvironmentVariable("TERMINAL");
    if (!chosen.isEmpty()) {
        // The whole value is taken as one program name. TERMINAL set to "xterm -hold" therefore
        // finds nothing and falls through to x-terminal-emulator, as does a file that is not
        // executable.
        const QString found =
            chosen.contains(QLatin1Char('/')) ? chosen : QStandardPaths::findExecutable(chosen);
        const QFileInfo info(found);
        if (!found.isEmpty() && info.isFile() && info.isExecutable())
            return found;
    }
    return QStandardPaths::findExecutable(QStringLiteral("x-terminal-emulator"));
}

// Says where the name was looked for and where else the user can name the program: in the
// window, or in the file where the commands without a window read it.
QString notFound(const QString& program) {
    const QString choose =
        SystemLauncher::tr("choose the program in \"Custom ZServ executable\" on the "
                           "Advanced page (line 2 of tervane.ini).");
    // findProgram() never searches the PATH for a name with a slash, so this message does not
    // mention it.
    if (program.contains(QLatin1Char('/')))
        return SystemLauncher::tr("Server program \"%1\" not found. Check the name, or %2")
            .arg(program, choose);
    return SystemLauncher::tr(
               "Server program \"%1\" not found in the start-up directory or on the PATH. "
               "Install it, or %2")
        .arg(program, choose);
}

// at writes these on every queued job; anything else it says is a problem.
bool isRoutineAtLine(const QString& line) {
    return line.startsWith(QLatin1String("warning: commands will be executed using")) ||
           line.startsWith(QLatin1String("job "));
}

class LinuxLauncher : public SystemLauncher {
  public:
    // A test program runs no servers.
    QString runner() const override { return startedProgram(); }
    QString findProgram(const QString& program, const QString& workingDirectory) const override {
        // In "/srv/doom", "zserv" becomes "/srv/doom/zserv" and "../bin/zserv" becomes
        // "/srv/bin/zserv"; an absolute path stays as it is. Only a bare name that is no file
        // there goes on to the PATH. A file that is there but not executable is not passed over:
        // it ends in the error below.
        QString path = QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(program));
        if (!program.contains(QLatin1Char('/')) && !QFileInfo(path).isFile())
            path = QStandardPaths::findExecutable(program);
        const QFileInfo info(path);
        // An empty name would resolve to the working directory itself, so it is turned away here.
        if (program.isEmpty() || path.isEmpty() || !info.exists())
            throw TervaneError(notFound(program));
        if (!info.isFile() || !info.isExecutable())
            throw TervaneError(tr("Server program \"%1\" is not executable.").arg(path));
        return info.absoluteFilePath();
    }

    QByteArray askVersion(const QString& program, std::chrono::milliseconds limit) const override {
        QProcess child;
        child.setProgram(program);
        child.setArguments({QStringLiteral("--version")});
        child.setWorkingDirectory(QDir::tempPath());
        child.setStandardInputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        // Runs in the child before the program does. As leader of a new session its process id is
        // also its group id, which lets the kill below reach whatever it started in that group.
        child.setChildProcessModifier([] { ::setsid(); });
        child.start();
        if (!child.waitForStarted(static_cast<int>(limit.count())))
            return {};
        QByteArray said;
        // Counted from here, after the start, so the wait for the start and the wait for the
        // output can each take up to `limit`.
        QDeadlineTimer deadline(limit);
        // Only the first line counts; a server that goes on printing is not waited for.
        while (child.state() == QProcess::Running && !said.contains('\n') && said.size() < 4096 &&
               !deadline.hasExpired()) {
            child.waitForReadyRead(static_cast<int>(std::max<qint64>(deadline.remainingTime(), 1)));
            said += child.readAllStandardOutput();
        }
        // Picks up what arrived between the last read and the program's end. The result may hold
        // more than the first line, and the exit code plays no part.
        said += child.readAllStandardOutput();
        if (child.state() != QProcess::NotRunning) {
            ::kill(-static_cast<pid_t>(child.processId()), SIGKILL);
            // Collects the killed child before its QProcess goes out of scope.
            child.waitForFinished();
        }
        return said;
    }

    // Without a terminal, whether hidden or for want of a desktop, the program is started
    // directly. Only a hidden start has its streams moved to the null device; otherwise they are
    // inherited. The error names child.program(), which is the terminal when that is what failed
    // to start.
    void start(const ProcessStart& process) override {
        QProcess child;
        child.setWorkingDirectory(process.workingDirectory);
        const QString terminal = process.hidden ? QString() : terminalEmulator();
        if (terminal.isEmpty()) {
            child.setProgram(process.program);
            child.setArguments(process.arguments);
        } else {
            child.setProgram(terminal);
            child.setArguments(QStringList{QStringLiteral("-e"), process.program} +
                               process.arguments);
        }
        if (process.hidden) {
            child.setStandardInputFile(QProcess::nullDevice());
            child.setStandardOutputFile(QProcess::nullDevice());
            child.setStandardErrorFile(QProcess::nullDevice());
        }
        if (!child.startDetached())
            throw TervaneError(tr("Server program \"%1\" could not be started: %2")
                                   .arg(child.program(), child.errorString()));
    }

    QString schedule(const SchedulerJob& job) override {
        // at writes its job line to standard error even on success, hence `errors`. A non-zero
        // exit has already thrown in run(), so what follows sorts out the lines of an at that
        // claims success.
        const QString output = run(QStringLiteral("at"), job.arguments, job.input).errors;
        QStringList problems;
        QString jobNumber;
        static const QRegularExpression jobLine(QStringLiteral("^job (\\d+) at "));
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            // "job 12 at ..." gives job number 12 and is also a routine line, so it does not
            // become a problem.
            if (const auto match = jobLine.match(line); match.hasMatch())
                jobNumber = match.captured(1);
            if (!isRoutineAtLine(line))
                problems.append(line);
        }
        if (problems.isEmpty())
            return jobNumber;
        // at queues the job even when its daemon cannot be reached, and then nothing
        // would ever run it: take the job back and say why.
        if (!jobNumber.isEmpty()) {
            try {
                run(QStringLiteral("atrm"), {jobNumber}, {});
            } catch (const TervaneError& error) {
                // A failed removal is added to the list and not thrown, so at's own complaint
                // still reaches the user.
                problems.append(error.message());
            }
        }
        // The plain message claims that nothing was queued, so it is used only when every problem
        // line is about atd. A line of another kind leads to the full listing below.
        if (problems.filter(QStringLiteral("No atd running")).size() == problems.size())
            throw TervaneError(tr("The scheduler's daemon atd is not running, so the server "
                                  "would never start: nothing was queued. Start atd (as root: "
                                  "systemctl enable --now atd) and try again."));
        throw TervaneError(tr("The scheduler \"at\" could not queue the job:\n%1")
                               .arg(problems.join(QLatin1Char('\n'))));
    }

    QList<atqueue::QueuedStart> queuedStarts() override {
        QList<atqueue::QueuedStart> queued = ourJobs();
        // A running job has begun its start already, so it no longer counts as waiting.
        queued.removeIf([](const auto& start) { return start.running; });
        return queued;
    }

    void cancelQueued(const QString& number) override {
        // The number is checked against a fresh listing of Tervane's own jobs, because atrm would
        // just as well remove another job of the same user.
        const QList<atqueue::QueuedStart> ours = ourJobs();
        const auto job = std::find_if(ours.begin(), ours.end(), [&number](const auto& start) {
            return start.number == number;
        });
        if (job == ours.end())
            throw TervaneError(tr("There is no start queued by Tervane with job number %1: "
                                  "nothing was cancelled.")
                                   .arg(number));
        // atrm takes a running job's file and leaves the server it started running.
        if (job->running)
            throw TervaneError(tr("The start of job %1 has run already: the server is "
                                  "started, not cancelled. Stop it in the servers window or "
                                  "with tervane --stop.")
                                   .arg(number));
        run(QStringLiteral("atrm"), {number}, {});
    }

  private:
    // Tervane's jobs in the queue, soonest first, those running now too.
    static QList<atqueue::QueuedStart> ourJobs() {
        QList<atqueue::QueuedStart> ours;
        // One atq lists the jobs, then one "at -c" per job prints its script to look for the
        // marker: three queued jobs mean four processes.
        for (atqueue::QueuedStart start :
             atqueue::parseQueue(run(QStringLiteral("atq"), {}, {}).output)) {
            // A job that ran or was removed since the listing has no script left to read.
            std::optional<atqueue::QueuedStart> marked;
            try {
                marked = atqueue::readMarker(
                    run(QStringLiteral("at"), {QStringLiteral("-c"), start.number}, {}).output);
            } catch (const TervaneError&) {
                continue;
            }
            // Without a marker the job was not queued by Tervane and is left out.
            if (!marked)
                continue;
            // Number, time and running state come from atq's listing; only the folder and port
            // come from the marker.
            start.folder = marked->folder;
            start.port = marked->port;
            ours.append(start);
        }
        // Stable, so jobs due at the same time keep atq's order.
        std::stable_sort(ours.begin(), ours.end(),
                         [](const auto& a, const auto& b) { return a.when < b.when; });
        return ours;
    }

    // Both streams are kept because the tools differ: at reports a new job in `errors`, while atq
    // and "at -c" answer in `output`.
    struct Ran {
        QString output;
        QString errors;
    };

    // Runs a scheduler tool to its end; returns what it wrote on its two streams.
    static Ran run(const QString& program, const QStringList& arguments, const QByteArray& input) {
        QProcess tool;
        tool.start(program, arguments);
        if (!tool.waitForStarted())
            throw TervaneError(
                tr("The scheduler \"%1\" could not be run: %2").arg(program, tool.errorString()));
        tool.write(input);
        // at reads its job up to the end of input, so it would wait on without this. The data
        // written before is still delivered first.
        tool.closeWriteChannel();
        // Waits at most 30 seconds, then kills the tool and collects it before throwing, so that a
        // hanging scheduler cannot block the caller for good.
        if (!tool.waitForFinished(30000)) {
            tool.kill();
            tool.waitForFinished();
            throw TervaneError(tr("The scheduler \"%1\" did not finish.").arg(program));
        }
        // Reading empties the stream, so the text is taken once and serves both the error message
        // and the result.
        const QString errors = QString::fromLocal8Bit(tool.readAllStandardError()).trimmed();
        if (tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
            throw TervaneError(
                tr("The scheduler \"%1\" refused the job:\n%2").arg(program, errors));
        return {QString::fromLocal8Bit(tool.readAllStandardOutput()), errors};
    }
};

} // namespace

Os hostOs() {
    return Os::Linux;
}

std::unique_ptr<SystemLauncher> makeSystemLauncher() {
    return std::make_unique<LinuxLauncher>();
}
