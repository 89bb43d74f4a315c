#include "server/servercontrol.h"

#include "platform/errors.h"
#include "platform/quitsignals.h"
#include "server/serverconsolewindow.h"
#include "server/serverregistry.h"
#include "server/supervisedrun.h"
#include "server/supervisor.h"

#include <QCoreApplication>
#include <QDir>

ServerControl::ServerControl(Prompter& prompter, QWidget* mainWindow,
                             std::function<void(QWidget&)> setUpWindow)
    : QObject(mainWindow), m_prompter(prompter), m_mainWindow(mainWindow),
      m_setUpWindow(std::move(setUpWindow)), m_supervisor(new Supervisor(this)),
      m_signals(new QuitSignals(this)) {
    setObjectName(QStringLiteral("serverControl"));
    // A console made later shows what the supervisor kept; once made, it opens for each run
    // itself.
    connect(m_supervisor, &Supervisor::runStarted, this, [this] {
        if (!m_console)
            console().showConsole();
    });
    connect(m_signals, &QuitSignals::received, this, &ServerControl::quitOnSignal);
    // A restart that took replaces the message of the ending that led to it, which no
    // longer holds.
    connect(m_supervisor, &Supervisor::stateChanged, this, [this, waiting = false]() mutable {
        const Supervisor::State state = m_supervisor->state();
        const bool restarted = waiting && state == Supervisor::State::Running;
        waiting = state == Supervisor::State::WaitingToRestart;
        if (state == Supervisor::State::Ended || waiting || restarted)
            emit statusMessage(m_supervisor->statusText());
    });
}

TfrmServerConsole& ServerControl::console() {
    if (!m_console) {
        m_console = new TfrmServerConsole(*m_supervisor, m_prompter, m_mainWindow);
        if (m_setUpWindow)
            m_setUpWindow(*m_console);
    }
    return *m_console;
}

// Nobody is asked: the server is stopped as a quit that stops it does, then the program
// ends with the status a shell gives a program ended by that signal.
void ServerControl::quitOnSignal(int signal) {
    // SIGTERM is 15, so it gives 143; SIGINT is 2 and gives 130.
    const auto quit = [signal] { QCoreApplication::exit(128 + signal); };
    if (m_supervisor->state() == Supervisor::State::Running ||
        m_supervisor->state() == Supervisor::State::Stopping) {
        stopThen(quit);
        return;
    }
    // No process is waited for in the other states, so the exit follows at once.
    m_supervisor->stop();
    quit();
}

bool ServerControl::findRunning(const QString& folder, int port) {
    if (m_supervisor->isActive())
        return false;
    try {
        const std::optional<ServerRecord> record = registry::find(port);
        // Both paths are cleaned first, so "/srv/zan/" and "/srv/zan" count as the same folder.
        // The record alone proves nothing: its process must still be running.
        if (!record || QDir::cleanPath(record->folder) != QDir::cleanPath(folder) ||
            registry::state(*record) != ServerState::Running)
            return false;
        m_supervisor->adopt(*record);
        return true;
    } catch (const TervaneError&) {
        // A registry that cannot be read hides nothing the user can act on here.
        return false;
    }
}

bool ServerControl::readyToRun(const std::function<void()>& then) {
    if (!m_supervisor->isActive())
        return true;
    // The answer is no even when the user agrees, because the run goes ahead later, through
    // `then`.
    if (askReplaceServer(m_prompter, *m_supervisor))
        stopThen(then);
    return false;
}

bool ServerControl::readyToQuit(const std::function<void()>& then) {
    switch (m_supervisor->state()) {
    case Supervisor::State::Running:
    case Supervisor::State::Stopping:
        break;
    case Supervisor::State::WaitingToRestart:
        m_supervisor->stop();
        return true;
    default:
        return true;
    }
    switch (askQuit(m_prompter, *m_supervisor)) {
    case QuitAnswer::StopAndQuit:
        console().showConsole();
        stopThen(then);
        return false;
    case QuitAnswer::LeaveRunning:
        m_supervisor->leaveRunning();
        return true;
    case QuitAnswer::Cancel:
        break;
    }
    return false;
}

void ServerControl::stopThen(const std::function<void()>& then) {
    // Connected before stop(), so that an end reported during that call is not missed. The
    // connection serves once; otherwise the end of a later run would call `then` again.
    connect(m_supervisor, &Supervisor::ended, this, then, Qt::SingleShotConnection);
    m_supervisor->stop();
}
