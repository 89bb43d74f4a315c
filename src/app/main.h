#pragma once

#include "ftp/ftpclient.h"
#include "serverfiles/fieldcheck.h"
#include "serverfiles/serverdialect.h"
#include "settings/gametypes.h"
#include "settings/serversettings.h"
#include "settings/settingshistory.h"
#include "wads/listingaside.h"
#include "wads/waddirs.h"
#include "wads/wadlisting.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace serverfiles {
class SaveGuard;
}

class AltWadsGroup;
class ColumnPage;
class CvarGroup;
class GameplayGroup;
class PageGroup;
class Prompter;
class PwadPanel;
class ServerAccessGroup;
class ServerOptionsGroup;
class ServerVersionGroup;
class SystemLauncher;
class TfrmAbout;
class TfrmKeysHelp;
class QShortcut;
class TfrmAdvRcon;
class TfrmBanlist;
class TfrmBotSetup;
class TfrmCheck;
class TfrmQueuedStarts;
class TfrmServers;
class TfrmServerVariables;
class QTimer;
class TfrmCommand;
class TfrmDirSetup;
class TfrmDMCalc;
class TfrmFTPSetup;
class TfrmMaplist;
class TfrmMOTD;
class TfrmRemoteBans;
class QAction;
class QGroupBox;
class QKeySequence;
class QMenu;
class QPushButton;
class QTabWidget;
class QWidget;
class ServerControl;
class SettingsBinder;
class ZservOptionsGroup;

// The main window: the two pages of server settings, the menu and the Control Panel. The
// pages are made of PageGroups, whose widgets show `settings()` and write every user edit
// straight back into it; code that changes the settings calls showSettings() afterwards.
// It owns the program's other windows, each made the first time it is needed and kept
// from then on, and shows them modally.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    TfrmMain(Prompter& prompter, SystemLauncher& launcher, QWidget* parent = nullptr);
    ~TfrmMain() override;

    ServerSettings& settings() { return m_settings; }
    const ServerSettings& settings() const { return m_settings; }
    // Pushes every field, enabled state and display text to the widgets, signals blocked.
    void showSettings();

    // The server version the files are written for.
    const ServerDialect& dialect() const { return *m_dialect; }

    const QString& startupDir() const { return m_startupDir; }
    const QString& waddir() const { return m_waddir; }
    const WadDirs& wadDirs() const { return m_dirs; }

    // Places of the control groups that their own subsystems build: each has a
    // QVBoxLayout with zero margins.
    QWidget* pwadSlot() const;
    QWidget* cvarSlot() const { return m_cvarSlot; }
    QWidget* altWadsSlot() const { return m_altWadsSlot; }

    // Fixes the window to the size its layout asks for, or where that does not fit the
    // screen makes it resizable. The first show does it; call it again when a slot is
    // filled after that.
    void fitToContents();
    // The Control Panel on the General page, or below the pages.
    void placeControlPanel(bool below);

    // The first activation's scan of the WAD folders and the load of the saved
    // configuration have not ended yet.
    bool startingUp() const { return !m_startedUp; }
    // The first scan reads the WAD folders with `reader` (tests slow it down).
    void readWadsWith(WadListing::Reader reader) { m_wadReader = std::move(reader); }

  signals:
    // After showSettings(), for the slot controls that show settings fields of their own.
    void settingsShown();

  protected:
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class Hooks;

    // Start-up, in the order the window runs them.
    void rememberStartupPlaces();
    void readPreferencesOnFirstShow();
    void scanAndLoadOnFirstActivation();
    // The IWADs and PWADs found are shown and the saved configuration comes back.
    void finishFirstScan();
    // What comes once the scans and the load at start are done.
    void finishStartup();
    // The first scan of the WAD folders is still reading them: what needs the WADs found
    // waits for it.
    bool scanning() const;
    // What the first scan found, while its end shows it and the folders are those scanned.
    const wadscan::ListingAside::Found* firstScanFound() const;
    // Esc while a handler waits for the first scan: it does not run.
    void cancelWaiting();

    // What the groups of the two pages leave to the window.
    void applyGameTypeChoice();
    void applyIwadChoice();
    void chooseOutputConfig();
    void chooseResponseFile();
    void chooseSettingsConfig();
    void chooseCustomExecutable();
    void applyServerVersionChoice();
    void askProgramVersion(const QString& program);
    void takeVersionAnswer(const QString& program, const QByteArray& answer);
    // Finds the server version again: after a load, a new program, a new choice.
    void updateDialect();
    // Enables what the version has and offers its game types and player counts.
    void showDialect();
    void showForcedValues();
    // Marks each field whose value its file cannot hold as it is; returns what they hold.
    QList<serverfiles::FieldProblem> markValueProblems();
    // After the user edited `control`: says on the status bar what it holds that cannot be
    // saved, or takes back what it said once it can.
    void sayValueProblem(const QString& control);
    // "Loaded ..." and the first value that cannot be saved as it is.
    QString loadedMessage(const QStringList& read);

    // The Control Panel.
    void startServer();
    // The Save Settings button: saves, and the status bar says what was written.
    void saveAndReport();
    void load();
    void resetSettings();

    // The other windows.
    void editMotd();
    void editMaplist();
    void editRconSlots();
    void editBanlist();
    void editRemoteBans();
    void editBots();
    void editDMFlags();
    void editDMFlags2();
    void editDMFlags3();
    void editWadDirectories();
    void editFtpConnection();
    void showAbout();
    void showKeysHelp();
    void showServerConsole();
    void showServers();
    void showCommandPreview();
    void showServerVariables();
    void showSettingsCheck();
    void showQueuedStarts();
    // While the status bar says a start is queued: once the job is gone it says so.
    void watchQueuedJob();
    // Shows `said` of `job` and watches the queue, so that it is replaced once untrue.
    void sayOfQueue(const QString& job, const QString& said, bool cancelled);

    // Menu items that press a button of the window, so both run the same way.
    void pressRun();
    void pressSave();
    void pressLoad();
    void pressReset();
    void pressMotd();
    void pressAdvRcon();
    void pressBanlist();
    void pressDMFlags();
    void pressDMFlags2();
    void pressDMFlags3();
    void enableAndEditMaplist();

    void applyPresetChoice(Preset preset, const QString& name);
    // The caption that names the control `name` on the pages, without its colon.
    QString captionOf(const QString& name) const;
    void deleteProgramData();
    void quitWhenServerAllows();

    // Changes and their undoing (mainchanges.cpp).
    // After a step that replaced much at once: it can be undone, and the status bar says so.
    void recordStep(const ServerSettings& before, const QString& said);
    void undoLastStep();
    // The settings now match the files.
    void markSaved();
    // Settings not saved: asks to save them first; false when the window is to stay open.
    bool changesAllowQuit();
    // Asks about unsaved settings, then about a running server; `then` quits once a
    // server stopped for it has ended.
    bool readyToQuit(const std::function<void()>& then);

    void createGroups();
    // The other windows, each made and set up on its first use.
    template <typename Window, typename Make> Window& made(Window*& window, Make make);
    TfrmDirSetup& dirSetupWindow();
    TfrmMOTD& motdWindow();
    TfrmMaplist& maplistWindow();
    TfrmDMCalc& dmCalcWindow();
    TfrmBanlist& banlistWindow();
    TfrmBotSetup& botSetupWindow();
    TfrmAdvRcon& advRconWindow();
    TfrmFTPSetup& ftpSetupWindow();
    TfrmRemoteBans& remoteBansWindow();
    TfrmAbout& aboutWindow();
    TfrmKeysHelp& keysHelpWindow();
    TfrmCommand& commandWindow();
    TfrmCheck& checkWindow();
    TfrmQueuedStarts& queuedStartsWindow();
    TfrmServers& serversWindow();
    TfrmServerVariables& serverVariablesWindow();
    void connectButton(const char* name, void (TfrmMain::*handler)());
    // Asks about files this run has not seen, then writes the settings files; false when
    // the user chose not to save.
    bool confirmAndSave();
    // Load Settings reading each WAD folder once through `listing`.
    void loadAndReport(WadListing& listing);
    void loadAtStart(WadListing& listing);
    void loadInstead(const QStringList& unseen);
    // Reads `config` (a full path) as the settings config, with no response file.
    void loadConfigAlone(const QString& config);
    void chooseOtherNames(const QStringList& unseen);
    void buildMenu();
    QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                     const QKeySequence& shortcut, void (TfrmMain::*handler)() = nullptr);
    QWidget* buildGeneralPage();
    QWidget* buildAdvancedPage();
    // Puts `group` among the window's groups and joins its signals to the window.
    template <typename Group> Group* added(Group* group);
    QGroupBox* buildControlPanel();

    void runGuardedHandler(void (TfrmMain::*handler)());
    // During the first scan: true when `handler` needs its result and now waits for it.
    bool waitForScan(void (TfrmMain::*handler)());
    // The settings check before Run: false when it found problems and the user cancelled.
    bool checkBeforeRun();

    Prompter& m_prompter;
    SystemLauncher& m_launcher;
    ServerSettings m_settings;
    QString m_startupDir;
    QString m_waddir;
    WadDirs m_dirs;
    FtpClient m_mainFtp;
    std::unique_ptr<Hooks> m_hooks;
    ServerControl* m_server = nullptr;
    std::unique_ptr<serverfiles::SaveGuard> m_saveGuard;
    const ServerDialect* m_dialect = &ServerDialect::newest();
    // The settings and dialect whose forced values the pages show.
    std::optional<ServerSettings> m_forcedShownFor;
    const ServerDialect* m_forcedDialect = nullptr;
    QString m_askingVersionOf; // the program being asked "--version" beside the window
    std::thread m_versionAsk;
    bool m_shown = false;
    bool m_activated = false;
    bool m_startedUp = false;
    wadscan::ListingAside* m_firstScan = nullptr; // while the first scan reads
    // While the end of the first scan shows what it found: the scans of the load at start
    // find the same while the folders are the same.
    const wadscan::ListingAside::Found* m_found = nullptr;
    WadListing::Reader m_wadReader;
    ServerSettings m_beforeScan;             // what the user's edits started from
    QList<void (TfrmMain::*)()> m_afterScan; // handlers waiting for the scan
    QShortcut* m_cancelWait = nullptr;
    int m_gameTypeShown = 0; // what cbGtype showed before the user's choice wrote it
    SettingsBinder* m_fields = nullptr;
    // The Control Panel's place on the General page, and the strip below the pages it moves
    // to where the pages do not fit the screen.
    ColumnPage* m_generalPage = nullptr; // holds the Control Panel where the screen has room
    QWidget* m_panelStrip = nullptr;
    bool m_setUp = false;                    // the keys and tab order are set up
    QHash<QString, QAction*> m_problemMarks; // by control: the warning sign in its field
    QString m_problemSaid;                   // the status bar's problem message, if showing
    SettingsHistory m_history;
    QAction* m_undo = nullptr;

    TfrmDirSetup* frmDirSetup = nullptr;
    TfrmMOTD* frmMOTD = nullptr;
    TfrmMaplist* frmMaplist = nullptr;
    TfrmDMCalc* frmDMCalc = nullptr;
    TfrmBanlist* frmBanlist = nullptr;
    TfrmBotSetup* frmBotSetup = nullptr;
    TfrmAdvRcon* frmAdvRcon = nullptr;
    TfrmFTPSetup* frmFTPSetup = nullptr;
    TfrmRemoteBans* frmRemoteBans = nullptr;
    TfrmAbout* frmAbout = nullptr;
    TfrmKeysHelp* frmKeysHelp = nullptr;
    TfrmCommand* frmCommand = nullptr;
    TfrmCheck* frmCheck = nullptr;
    TfrmQueuedStarts* frmQueuedStarts = nullptr;
    TfrmServers* frmServers = nullptr;
    TfrmServerVariables* frmServerVariables = nullptr;
    QString m_queuedJob;            // the job of the last start queued or cancelled here
    QString m_queuedSaid;           // what the status bar said about it
    bool m_queuedCancelled = false; // it was cancelled: a start queued since makes it stale
    QTimer* m_queueWatch = nullptr;
    PwadPanel* m_pwads = nullptr;
    CvarGroup* m_cvars = nullptr;
    AltWadsGroup* m_altWads = nullptr;

    QTabWidget* tnOptions = nullptr;
    QList<PageGroup*> m_groups; // the groups of both pages, in their order
    ServerOptionsGroup* m_serverOptions = nullptr;
    ZservOptionsGroup* m_zservOptions = nullptr;
    GameplayGroup* m_gameplay = nullptr;
    ServerAccessGroup* m_serverAccess = nullptr;
    ServerVersionGroup* m_serverVersion = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnLoad = nullptr;
    QWidget* m_cvarSlot = nullptr;
    QWidget* m_altWadsSlot = nullptr;
};
