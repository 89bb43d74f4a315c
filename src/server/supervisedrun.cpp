/*
 * Decides whether the launcher itself supervises a server, prepares such a start and asks the user
 * about a server already active. supervisedStart turns a launch plan and the settings into what
 * Supervisor::start takes; checkPortFree turns a port problem into an exception. Both questions
 * open with the sentence of whatRuns and change nothing themselves: the caller acts on the answer.
 */
#include "server/supervisedrun.h"

#include "platform/errors.h"
#include "platform/prompter.h"
#include "server/launchplan.h"
#include "server/portcheck.h"
#include "settings/serversettings.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// What this file says to the user.
class SupervisedRunTexts {
    Q_DECLARE_TR_FUNCTIONS(SupervisedRun)
};

QString whatRuns(const Supervisor& supervisor) {
    const int port = supervisor.current().port;
    // While a restart is pending there is no process and processId would give 0, so this sentence
    // names the port alone.
    if (supervisor.state() == Supervisor::State::WaitingToRestart)
        return SupervisedRunTexts::tr("The server started from here is about to restart (port %1).")
            .arg(port);
    return SupervisedRunTexts::tr(
               "The server started from here is still running (process %1, port %2).")
        .arg(supervisor.processId())
        .arg(port);
}

} // namespace

// Any one of the three options is enough to rule supervision out.
bool isSupervisedRun(const ServerSettings& settings) {
    return !settings.cbBackground && !settings.cbDelay && !settings.cbCloseProgram;
}

QString consoleLogFile(const QString& startupDir, int port) {
    return QDir(startupDir).filePath(QStringLiteral("zserv-console-%1.log").arg(port));
}

SupervisedStart supervisedStart(const LaunchPlan& plan, const ServerSettings& settings) {
    // The log lies in the server's working directory: port 10666 writes zserv-console-10666.log
    // there.
    return {plan.process, consoleLogFile(plan.process.workingDirectory, settings.sePort),
            settings.leLocalIP, settings.sePort, settings.cbAutoRestart};
}

void checkPortFree(const ServerSettings& settings) {
    if (const auto problem = udpPortProblem(settings.leLocalIP, settings.sePort))
        throw TervaneError(*problem);
}

bool askReplaceServer(Prompter& prompter, const Supervisor& supervisor) {
    const QString text = whatRuns(supervisor) + QStringLiteral("\n\n") +
                         SupervisedRunTexts::tr("Stop it and start the new one?");
    // Any answer but Yes leaves the running server alone.
    return prompter.ask(Prompter::Kind::Confirmation, text,
                        Prompter::Button::Yes | Prompter::Button::Cancel) == Prompter::Button::Yes;
}

QuitAnswer askQuit(Prompter& prompter, const Supervisor& supervisor) {
    const QString text =
        whatRuns(supervisor) + QStringLiteral("\n\n") +
        SupervisedRunTexts::tr("Yes: stop the server and quit.") + QLatin1Char('\n') +
        SupervisedRunTexts::tr(
            "No: leave it running and quit; its output goes on into the log file \"%1\".")
            .arg(supervisor.current().logFile) +
        QLatin1Char('\n') + SupervisedRunTexts::tr("Cancel: do not quit.");
    switch (prompter.ask(Prompter::Kind::Confirmation, text,
                         Prompter::Button::Yes | Prompter::Button::No | Prompter::Button::Cancel)) {
    case Prompter::Button::Yes:
        return QuitAnswer::StopAndQuit;
    case Prompter::Button::No:
        return QuitAnswer::LeaveRunning;
    // Any other answer counts as Cancel, so that nothing is stopped or quit without a clear
    // choice.
    default:
        return QuitAnswer::Cancel;
    }
}
