// The main window's other windows, each made the first time it is needed: their making
// and set-up stay out of the start-up.
#include "app/main.h"

#include "app/aboutwindow.h"
#include "app/keyshelpwindow.h"
#include "app/mainhooks.h"
#include "app/windowsetup.h"
#include "editors/advrconwindow.h"
#include "editors/banlistwindow.h"
#include "editors/botsetupwindow.h"
#include "editors/dmcalcwindow.h"
#include "editors/maplistwindow.h"
#include "editors/motdwindow.h"
#include "editors/servervariableswindow.h"
#include "ftp/ftpsetupwindow.h"
#include "ftp/remotebanswindow.h"
#include "server/checkwindow.h"
#include "server/commandwindow.h"
#include "server/queuedstartswindow.h"
#include "server/serverconsolewindow.h"
#include "server/servercontrol.h"
#include "server/serverswindow.h"
#include "server/serverwads.h"
#include "wads/dirsetupwindow.h"
#include "widgets/windowplace.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QStatusBar>

// Makes the main window's other windows on first use and returns the same one from then on. made
// takes the member pointer by reference, fills it when null and sets the window up once, so the
// connections inside a maker are also made just once. Clears and resets reported by a window go to
// recordStep, which makes them undoable, and saved messages go to the status bar. Code that must
// not create a window tests its pointer instead of calling the accessor. Makers that use m_hooks
// or m_dialect need those set beforehand.
template <typename Window, typename Make> Window& TfrmMain::made(Window*& window, Make make) {
    if (!window) {
        window = make();
        setUpWindow(*window);
    }
    return *window;
}

TfrmDirSetup& TfrmMain::dirSetupWindow() {
    return made(frmDirSetup,
                [this] { return new TfrmDirSetup(m_dirs, *m_hooks, m_prompter, this); });
}

TfrmMOTD& TfrmMain::motdWindow() {
    return made(frmMOTD, [this] {
        auto* window = new TfrmMOTD(m_settings, this);
        // recordStep pairs the settings passed here with m_settings as it is at that moment, so
        // the signal has to come after the clearing, not before.
        connect(window, &TfrmMOTD::cleared, this, [this](const ServerSettings& before) {
            recordStep(before, tr("MOTD cleared: Ctrl+Z brings it back."));
        });
        connect(window, &TfrmMOTD::saved, this,
                [this](const QString& said) { statusBar()->showMessage(said); });
        return window;
    });
}

TfrmQueuedStarts& TfrmMain::queuedStartsWindow() {
    return made(frmQueuedStarts, [this] {
        auto* window = new TfrmQueuedStarts(m_launcher, m_prompter, this);
        connect(window, &TfrmQueuedStarts::cancelled, this, [this](const QString& number) {
            // The last argument marks the job as cancelled: watchQueuedJob then looks for another
            // queued start of this server instead of reporting that the job has left the queue.
            sayOfQueue(number, tr("Queued start cancelled (job %1).").arg(number), true);
        });
        connect(window, &TfrmQueuedStarts::queueChanged, this, [this] {
            // The pointer is tested because serversWindow() would create the window merely to
            // refresh it.
            if (frmServers)
                frmServers->fetchQueued();
        });
        return window;
    });
}

TfrmServers& TfrmMain::serversWindow() {
    return made(frmServers, [this] {
        ServersWindowSetup setup;
        setup.program = QCoreApplication::applicationFilePath();
        // Asks the launcher afresh at each call. The closure holds its address, so the launcher
        // must outlive the window.
        setup.queuedStarts = [launcher = &m_launcher] { return launcher->queuedStarts(); };
        // Cleaned the same way as the path showServers selects, so that both spell this folder
        // alike.
        setup.ownFolder = QDir::cleanPath(m_startupDir);
        // These point into m_server and do not own anything; they hold only as long as m_server
        // keeps the same objects.
        setup.ownSupervisor = &m_server->supervisor();
        setup.ownConsole = &m_server->console();
        setup.showOwnSettings = [this] {
            show();
            raise();
            activateWindow();
        };
        return new TfrmServers(m_prompter, setup, this);
    });
}

void TfrmMain::showServers() {
    TfrmServers& window = serversWindow();
    // The own folder is selected only on opening. A window already in view keeps the selection the
    // user made there.
    if (!window.isVisible())
        window.select(QDir::cleanPath(m_startupDir));
    windowplace::openBeside(window, QStringLiteral("servers"));
}

// Modeless, so that it stays open beside the pages: each shows what the other sets at once.
TfrmServerVariables& TfrmMain::serverVariablesWindow() {
    return made(frmServerVariables, [this] {
        // This is the dialect of the moment of making; later ones arrive through the settingsShown
        // connection below.
        auto* window = new TfrmServerVariables(m_settings, *m_dialect, this);
        connect(window, &TfrmServerVariables::edited, this, [this] { showSettings(); });
        connect(window, &TfrmServerVariables::reset, this,
                [this](const ServerSettings& before, const QString& said) {
                    // Unlike the MOTD and the map list, this window words its own message, as it
                    // knows what was reset.
                    recordStep(before, said);
                });
        connect(window, &TfrmServerVariables::undoRequested, this, [this, window] {
            // undoLastStep reports on the main status bar whether or not there was a step to undo.
            // Reading that text back lets this window say the same.
            undoLastStep();
            window->say(statusBar()->currentMessage());
        });
        // It reads the pages' edits itself.
        connect(this, &TfrmMain::settingsShown, window,
                [this, window] { window->showSettings(*m_dialect); });
        // Placed while being made and not at each showing, so a window the user has moved is not
        // pulled back.
        windowplace::placeBeside(*window, *this);
        return window;
    });
}

void TfrmMain::showServerVariables() {
    TfrmServerVariables& window = serverVariablesWindow();
    window.show();
    window.raise();
    window.activateWindow();
}

TfrmMaplist& TfrmMain::maplistWindow() {
    return made(frmMaplist, [this] {
        auto* window = new TfrmMaplist(
            m_settings,
            [this] {
                // Runs when the map list window calls it, so it works with the WAD folders and
                // settings of that moment, not those of the making.
                return serverwads::readServerWads(m_settings, m_startupDir, m_waddir,
                                                  m_dirs.entries());
            },
            m_prompter, this);
        connect(window, &TfrmMaplist::cleared, this, [this](const ServerSettings& before) {
            recordStep(before, tr("Map list cleared: Ctrl+Z brings it back."));
        });
        return window;
    });
}

TfrmDMCalc& TfrmMain::dmCalcWindow() {
    // The dialect given here can grow old; the editDMFlags methods pass the current one again with
    // each edit.
    return made(frmDMCalc, [this] { return new TfrmDMCalc(m_settings, *m_dialect, this); });
}

TfrmBanlist& TfrmMain::banlistWindow() {
    return made(frmBanlist, [this] {
        auto* window = new TfrmBanlist(m_prompter, this);
        connect(window, &TfrmBanlist::saved, this,
                [this](const QString& said) { statusBar()->showMessage(said); });
        return window;
    });
}

TfrmBotSetup& TfrmMain::botSetupWindow() {
    return made(frmBotSetup, [this] { return new TfrmBotSetup(m_prompter, this); });
}

TfrmAdvRcon& TfrmMain::advRconWindow() {
    return made(frmAdvRcon, [this] { return new TfrmAdvRcon(m_settings, this); });
}

TfrmFTPSetup& TfrmMain::ftpSetupWindow() {
    // Making it reads the FTP settings into the connection the remote bans use.
    return made(frmFTPSetup, [this] { return new TfrmFTPSetup(m_prompter, m_mainFtp, this); });
}

TfrmRemoteBans& TfrmMain::remoteBansWindow() {
    // Comes first because making the FTP window fills m_mainFtp, which the window below works
    // with. On later calls this only returns the existing window.
    ftpSetupWindow();
    return made(frmRemoteBans, [this] {
        // The ban file path is asked for through a function, so a path changed later in the FTP
        // window is picked up.
        auto* window = new TfrmRemoteBans(
            m_prompter, m_mainFtp, [this] { return ftpSetupWindow().banFilePath(); },
            [this](const QString& url) {
                // The address goes straight into the settings, and showing them brings it to the
                // page.
                m_settings.leBansURL = url;
                showSettings();
            },
            this);
        connect(window, &TfrmRemoteBans::saved, this,
                [this](const QString& said) { statusBar()->showMessage(said); });
        return window;
    });
}

TfrmKeysHelp& TfrmMain::keysHelpWindow() {
    return made(frmKeysHelp, [this] { return new TfrmKeysHelp(*menuBar(), this); });
}

TfrmAbout& TfrmMain::aboutWindow() {
    return made(frmAbout, [this] { return new TfrmAbout(this); });
}

TfrmCommand& TfrmMain::commandWindow() {
    return made(frmCommand, [this] {
        return new TfrmCommand(
            [this] {
                // m_dialect is dereferenced at each preview, so the command follows a change of
                // server version after the window was made.
                return makeCommandPreview(m_settings, m_startupDir, m_waddir, m_dirs.entries(),
                                          m_launcher, *m_dialect);
            },
            this);
    });
}

TfrmCheck& TfrmMain::checkWindow() {
    return made(frmCheck, [this] { return new TfrmCheck(m_prompter, this); });
}
