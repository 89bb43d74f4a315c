#pragma once

#include <QObject>

#include <functional>

class Prompter;
class QWidget;
class Supervisor;
class TfrmServerConsole;

// What the main window asks around the supervised server: its console, whether a Run
// may go ahead and whether the launcher may quit. Where the server must stop first, the
// answer is "not yet" and `then` runs once it has ended.
class ServerControl : public QObject {
    Q_OBJECT
  public:
    ServerControl(Prompter& prompter, QWidget* mainWindow);

    Supervisor& supervisor() { return *m_supervisor; }
    TfrmServerConsole& console() { return *m_console; }

    bool readyToRun(const std::function<void()>& then);
    bool readyToQuit(const std::function<void()>& then);

  private:
    void stopThen(const std::function<void()>& then);

    Prompter& m_prompter;
    Supervisor* m_supervisor = nullptr;
    TfrmServerConsole* m_console = nullptr;
};
