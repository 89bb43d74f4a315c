#pragma once

#include <QObject>
#include <QString>

#include <functional>

class Prompter;
class QuitSignals;
class QWidget;
class Supervisor;
class TfrmServerConsole;

// What the main window asks around the supervised server: its console, whether a Run
// may go ahead and whether the launcher may quit. Where the server must stop first, the
// answer is "not yet" and `then` runs once it has ended. SIGTERM, SIGINT and SIGHUP to
// this program quit it as Exit does with "stop the server" answered. The console window is
// made when first needed, at the first run or when asked for, and set up by `setUpWindow`.
class ServerControl : public QObject {
    Q_OBJECT
  public:
    ServerControl(Prompter& prompter, QWidget* mainWindow,
                  std::function<void(QWidget&)> setUpWindow = {});

    Supervisor& supervisor() { return *m_supervisor; }
    TfrmServerConsole& console();

    // Takes over the server of `folder` on `port` that another Tervane (or this one, earlier)
    // started and left running, when nothing runs from here; true when it did.
    bool findRunning(const QString& folder, int port);

    bool readyToRun(const std::function<void()>& then);
    bool readyToQuit(const std::function<void()>& then);

  signals:
    // How the run ended, that it waits to restart, or that the restart took: for the main
    // window's status bar.
    void statusMessage(const QString& text);

  private:
    void stopThen(const std::function<void()>& then);
    void quitOnSignal(int signal);

    Prompter& m_prompter;
    QWidget* m_mainWindow;
    std::function<void(QWidget&)> m_setUpWindow;
    Supervisor* m_supervisor = nullptr;
    TfrmServerConsole* m_console = nullptr;
    QuitSignals* m_signals = nullptr;
};
