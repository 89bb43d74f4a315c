#pragma once

#include "common/stoplimits.h"
#include "platform/atqueue.h"

#include <QHash>
#include <QSet>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class Prompter;
class QPushButton;
class QTableView;
class QThread;
class QTimer;
class ServersModel;
class Supervisor;
class TfrmServerConsole;
struct ServerRow;

// What the servers window works with, so that a test can give its own.
struct ServersWindowSetup {
    // The program whose "--run --dir DIR" runs a server on its own, and which opens another
    // folder's settings in a window of its own.
    QString program;
    // The scheduler's starts; called on a thread of its own, as it runs the scheduler.
    std::function<QList<atqueue::QueuedStart>()> queuedStarts;
    // The main window's folder and what runs its server there; its row goes through them.
    QString ownFolder;
    Supervisor* ownSupervisor = nullptr;
    TfrmServerConsole* ownConsole = nullptr;
    // Shows the main window, for its own folder's settings.
    std::function<void()> showOwnSettings;
    // How long a stopped server may take before it is killed.
    std::chrono::milliseconds grace = kStopGrace;
};

// Server > Servers: every server recorded on this machine and every saved folder, with
// their states; from it each is started, stopped, restarted, watched in a console and
// marked to start at login. Nothing here waits for a server: a stop is sent and the row
// changes when the server has ended.
class TfrmServers : public QWidget {
    Q_OBJECT
  public:
    TfrmServers(Prompter& prompter, ServersWindowSetup setup, QWidget* parent = nullptr);
    ~TfrmServers() override;

    ServersModel& model() { return *m_model; }
    // Selects the row of `folder` (its first), for the buttons below.
    bool select(const QString& folder);

    void btnOpenSettingsClick();
    void btnConsoleClick();
    void btnStartClick();
    void btnStopClick();
    void btnRestartClick();
    void btnStopAllClick();
    void btnStartAtLoginClick();
    // Drops the record of a server whose folder no longer exists.
    void btnForgetClick();
    // Asks the scheduler again for its queue (on a thread), for the "scheduled at" states.
    void fetchQueued();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    const ServerRow* selected() const;
    bool isOwn(const ServerRow& row) const;
    void start(const ServerRow& row);
    void stop(const ServerRow& row);
    void setLogin(const QString& folder, bool enable);
    void listed();
    void showButtons();
    void guarded(const std::function<void()>& action);

    Prompter& m_prompter;
    ServersWindowSetup m_setup;
    ServersModel* m_model = nullptr;
    QTableView* gridServers = nullptr;
    QPushButton* btnOpenSettings = nullptr;
    QPushButton* btnConsole = nullptr;
    QPushButton* btnStart = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnRestart = nullptr;
    QPushButton* btnStopAll = nullptr;
    QPushButton* btnStartAtLogin = nullptr;
    QPushButton* btnForget = nullptr;
    QThread* m_queueFetch = nullptr;
    bool m_fetchAgain = false;    // asked while a fetch ran: its answer may be older
    QTimer* m_queueDue = nullptr; // the soonest queued start's time: it runs then
    // The consoles of servers found running, by port, each over a supervisor of its own.
    struct FoundConsole;
    QHash<int, std::shared_ptr<FoundConsole>> m_consoles;
    // Folders and ports to start again once their server has ended, with when it ended.
    QHash<std::pair<QString, int>, qint64> m_restarts;
    std::pair<QString, int> m_selectedKey; // across a reset of the rows
};
