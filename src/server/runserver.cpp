#include "server/runserver.h"

#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "platform/writeplace.h"
#include "server/launchplan.h"
#include "server/statusmessages.h"
#include "server/supervisedrun.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QFile>

#include <optional>

namespace {

// What this file says to the user.
class RunServerTexts {
    Q_DECLARE_TR_FUNCTIONS(RunServer)
};

// The batch file is a program of its own: it gets run bits wherever it is readable.
void writeBatchFile(const LaunchPlan& plan) {
    const QString path = batchPath(plan);
    textfile::writeBytes(path, batchFileBytes(plan));
    QFile file(path);
    QFile::Permissions permissions = file.permissions();
    if (permissions & QFile::ReadOwner)
        permissions |= QFile::ExeOwner;
    if (permissions & QFile::ReadGroup)
        permissions |= QFile::ExeGroup;
    if (permissions & QFile::ReadOther)
        permissions |= QFile::ExeOther;
    if (!file.setPermissions(permissions))
        throw IoError(path, file.errorString());
}

// F9 pressed twice queues the same start twice: asked first. A queue that cannot be
// listed asks nothing; queueing then says what is wrong.
bool confirmAnotherStart(SystemLauncher& launcher, Prompter& prompter, const LaunchPlan& plan) {
    QList<atqueue::QueuedStart> same;
    try {
        same =
            atqueue::sameServer(launcher.queuedStarts(), plan.process.workingDirectory, plan.port);
    } catch (const TervaneError&) {
        return true;
    }
    if (same.isEmpty())
        return true;
    QStringList jobs;
    for (const atqueue::QueuedStart& start : same)
        jobs.append(atqueue::describe(start, QLocale::system()));
    return prompter.ask(Prompter::Kind::Warning,
                        RunServerTexts::tr(
                            "A start of this server is queued already:\n%1\n\nQueue another one?")
                            .arg(jobs.join(QLatin1Char('\n'))),
                        Prompter::Button::Yes | Prompter::Button::No) == Prompter::Button::Yes;
}

} // namespace

RunOutcome runServer(const ServerSettings& settings, const QString& startupDir,
                     const std::function<bool()>& save, SystemLauncher& launcher,
                     Prompter& prompter,
                     const std::function<void(const SupervisedStart&)>& supervise) {
    if (settings.cbBatch && settings.edtBatch.trimmed().isEmpty())
        throw TervaneError(
            RunServerTexts::tr("Enter a name for the batch file, or turn off \"Create batch "
                               "file on server start\"."));
    if (!save())
        return {};
    LaunchPlan plan = makeLaunchPlan(settings, startupDir, hostOs());
    // The batch file and a queued job start the server as Tervane's own run, so that
    // it is supervised and recorded whoever runs them.
    plan.runner = launcher.runner();
    // A missing program is reported after the batch file is written: the script, which
    // looks the name up when it runs, is still wanted for a program installed later.
    std::optional<TervaneError> notFound;
    try {
        plan.process.program =
            launcher.findProgram(plan.process.program, plan.process.workingDirectory);
    } catch (const TervaneError& error) {
        notFound = error;
    }
    if (!plan.batchFile.isEmpty()) {
        if (!writeplace::confirm(batchPath(plan), startupDir, &prompter))
            return {};
        writeBatchFile(plan);
    }
    if (notFound)
        throw *notFound;
    RunOutcome outcome{settings.cbCloseProgram, RunServerTexts::tr("Server started"), {}};
    if (plan.startAt) {
        if (!confirmAnotherStart(launcher, prompter, plan))
            return {};
        const QDateTime now = QDateTime::currentDateTime();
        outcome.job = launcher.schedule(schedulerJob(plan, now.time()));
        const QDateTime start = statusmessages::scheduledStart(*plan.startAt, now);
        const QLocale locale = QLocale::system();
        outcome.done = statusmessages::queued(start, locale, outcome.job);
        prompter.beep(Prompter::Sound::Information);
        prompter.message(Prompter::Kind::Information,
                         statusmessages::taskAdded(start, now, locale));
    } else if (supervise && isSupervisedRun(settings)) {
        supervise(supervisedStart(plan, settings));
    } else {
        checkPortFree(settings);
        // Tervane's own run records the server, restarts it and logs it as the window
        // would; the settings it reads were saved above.
        if (!plan.runner.isEmpty())
            launcher.start(
                {plan.runner,
                 {QStringLiteral("--run"), QStringLiteral("--dir"), plan.process.workingDirectory},
                 plan.process.workingDirectory,
                 plan.process.hidden});
        else
            launcher.start(plan.process);
    }
    return outcome;
}
