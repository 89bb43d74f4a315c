#include "server/servercontrol.h"

#include "server/serverconsole.h"
#include "server/supervisedrun.h"
#include "server/supervisor.h"

ServerControl::ServerControl(Prompter& prompter, QWidget* mainWindow)
    : QObject(mainWindow), m_prompter(prompter), m_supervisor(new Supervisor(this)),
      m_console(new TfrmServerConsole(*m_supervisor, prompter, mainWindow)) {
    setObjectName(QStringLiteral("serverControl"));
}

bool ServerControl::readyToRun(const std::function<void()>& then) {
    if (!m_supervisor->isActive())
        return true;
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
        m_console->showConsole();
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
    connect(m_supervisor, &Supervisor::ended, this, then, Qt::SingleShotConnection);
    m_supervisor->stop();
}
