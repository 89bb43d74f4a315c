#pragma once

#include "ftp/ftpclient.h"
#include "serverfiles/fieldcheck.h"
#include "serverfiles/serverdialect.h"
#include "settings/gametypes.h"
#include "settings/serversettings.h"
#include "settings/settingshistory.h"
#include "wads/waddirs.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <thread>

namespace serverfiles {
class SaveGuard;
}

class AltWadsGroup;
class BansUrlEdit;
class ColumnPage;
class CvarGroup;
class Prompter;
class PwadPanel;
class SystemLauncher;
class TfrmAbout;
class TfrmKeysHelp;
class WadListing;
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
class QCheckBox;
class QComboBox;
class QGroupBox;
class QKeySequence;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTimeEdit;
class QWidget;
class ServerControl;
class SettingsBinder;

// The main window: the two pages of server settings, the menu and the Control Panel. The
// widgets show `settings()` and every user edit writes straight back into it; code that
// changes the settings calls showSettings() afterwards. It owns the program's other
// windows, each made the first time it is needed and kept from then on, and shows them
// modally.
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
    QWidget* pwadSlot() const { return m_pwadSlot; }
    QWidget* cvarSlot() const { return m_cvarSlot; }
    QWidget* altWadsSlot() const { return m_altWadsSlot; }

    // Fixes the window to the size its layout asks for, or where that does not fit the
    // screen makes it resizable. The first show does it; call it again when a slot is
    // filled after that.
    void fitToContents();
    // The Control Panel on the General page, or below the pages.
    void placeControlPanel(bool below);

  signals:
    // After showSettings(), for the slot controls that show settings fields of their own.
    void settingsShown();

  protected:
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

    // Controls of the two pages.
    void applyGameTypeChoice();
    void applyIwadChoice();
    void applyBalanceChoice();
    void applyMaplistSwitch();
    void applyBatchSwitch();
    void showAircontrolMove();
    void showTeamDamageMove();
    void clearAdditionalParameters();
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
    // The label beside a control that says when the server forces its value.
    QLabel* forcedNote(const char* control);
    void showForcedValues();
    // A flags field takes as many digits as the server's words have.
    void holdFlagsLength(QLineEdit* field);
    // Marks each field whose value its file cannot hold as it is; returns what they hold.
    QList<serverfiles::FieldProblem> markValueProblems();
    // After the user edited `control`: says on the status bar what it holds that cannot be
    // saved, or takes back what it said once it can.
    void sayValueProblem(const QString& control);
    // "Loaded ..." and the first value that cannot be saved as it is.
    QString loadedMessage(const QStringList& read);

    // The Control Panel.
    void startServer();
    void save();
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
    // Save Settings behind the question about files this run has not seen; false when the
    // user chose not to save.
    bool saveSettings();
    // Load Settings reading each WAD folder once through `listing`.
    void loadSettings(WadListing& listing);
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
    QGroupBox* buildServerOptions();
    QGroupBox* buildZservOptions();
    QGroupBox* buildServerLimits();
    QGroupBox* buildGameplayOptions();
    QGroupBox* buildTeamplay();
    QGroupBox* buildControlPanel();
    QGroupBox* buildBots();
    QGroupBox* buildLogs();
    QGroupBox* buildServerAccess();
    QGroupBox* buildServerFlags();
    QGroupBox* buildServerRuntime();
    QGroupBox* buildVoteSetup();
    QGroupBox* buildNewerRules();
    QGroupBox* buildServerVersion();

    QPushButton* button(const char* name, const QString& caption);
    QWidget* slot(const char* name);
    void runGuardedHandler(void (TfrmMain::*handler)());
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
    QString m_programVersion;  // what the server program said it is; empty when unknown
    QString m_askingVersionOf; // the program being asked "--version" beside the window
    std::thread m_versionAsk;
    bool m_shown = false;
    bool m_activated = false;
    int m_gameTypeShown = 0; // what cbGtype showed before the user's choice wrote it
    SettingsBinder* m_fields = nullptr;
    // The Control Panel's place on the General page, and the strip below the pages it moves
    // to where the pages do not fit the screen.
    ColumnPage* m_generalPage = nullptr; // holds the Control Panel where the screen has room
    QWidget* m_panelStrip = nullptr;
    bool m_setUp = false;                    // the keys and tab order are set up
    QHash<QString, QAction*> m_problemMarks; // by control: the warning sign in its field
    QHash<QString, QLabel*> m_forcedNotes;   // by control: what the server forces it to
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
    QComboBox* cbGtype = nullptr;
    QComboBox* cbIWAD = nullptr;
    QComboBox* cbPlayersPerTeam = nullptr;
    QLineEdit* leResponse = nullptr;
    BansUrlEdit* leBansURL = nullptr;
    QCheckBox* cbMaplist = nullptr;
    QCheckBox* cbBatch = nullptr;
    QCheckBox* cbAutoRestart = nullptr;
    QRadioButton* rbWin32 = nullptr;
    QRadioButton* rbConsole = nullptr;
    QScrollBar* sbAircontrol = nullptr;
    QLabel* stAircontrol = nullptr;
    QScrollBar* sbTeamDamage = nullptr;
    QLabel* stTeamDamage = nullptr;
    QTimeEdit* dtpDelay = nullptr;
    QPushButton* btnRun = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnReset = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnMOTD = nullptr;
    QPushButton* btnMaplist = nullptr;
    QPushButton* btnAdvRcon = nullptr;
    QPushButton* btnBanlist = nullptr;
    QPushButton* btnEDMF = nullptr;
    QPushButton* btnEDFM2 = nullptr;
    QPushButton* btnEDFM3 = nullptr;
    QWidget* m_pwadSlot = nullptr;
    QWidget* m_cvarSlot = nullptr;
    QWidget* m_altWadsSlot = nullptr;
    QLabel* lbServerVersion = nullptr;
};
