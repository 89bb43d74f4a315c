#pragma once

#include "settings/serversettings.h"

#include <QMainWindow>

#include <functional>
#include <vector>

class NumberEdit;
class Prompter;
class TfrmAbout;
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

// The main window: the two pages of server settings, the menu and the Control Panel. The
// widgets show `settings()` and every user edit writes straight back into it; code that
// changes the settings calls showSettings() afterwards.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmMain(Prompter& prompter, QWidget* parent = nullptr);

    ServerSettings& settings() { return m_settings; }
    const ServerSettings& settings() const { return m_settings; }
    // Pushes every field, enabled state and display text to the widgets, signals blocked.
    void showSettings();

    // The steps Reset borrows from the WAD scans and the ban list editor.
    void setResetSteps(ResetSteps& steps) { m_resetSteps = &steps; }

    const QString& startupDir() const { return m_startupDir; }
    const QString& waddir() const { return m_waddir; }

    // Places for the controls that other windows' code builds: each has a QVBoxLayout
    // with zero margins.
    QWidget* pwadSlot() const { return m_pwadSlot; }
    QWidget* cvarSlot() const { return m_cvarSlot; }
    QWidget* altWadsSlot() const { return m_altWadsSlot; }

    // Fixes the window to the size its layout asks for. The first show does it; call it
    // again when a slot is filled after that.
    void fitToContents();

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormActivate();
    void btnResetClick();
    void btnClrClick();
    void cbBalanceChange();
    void cbMaplistClick();
    void cbBatchClick();
    void sbAircontrolChange();
    void sbTeamDamageChange();
    void cbIWADChange();
    void sbOpenZservClick();
    void Run1Click();
    void Save1Click();
    void Load1Click();
    void Reset1Click();
    void Exit1Click();
    void MOTD1Click();
    void Maplist1Click();
    void Accesslist1Click();
    void Banlist1Click();
    void DMFLAGS1Click();
    void DMFLAGS21Click();
    void About1Click();

  signals:
    // After showSettings(), for the slot controls that show settings fields of their own.
    void settingsShown();

  protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void buildMenu();
    void addItem(QMenu* menu, const char* name, const QString& caption,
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

    // Widgets bound to a field: shown by showSettings, user edits written back.
    QLineEdit* text(const char* name, QString ServerSettings::*field, int maxLength = 0);
    QLineEdit* password(const char* name, QString ServerSettings::*field);
    QComboBox* choice(const char* name, const QStringList& items, int ServerSettings::*field);
    NumberEdit* number(const char* name, const NumberSpec& spec, int ServerSettings::*field);
    QCheckBox* switchBox(const char* name, const QString& caption, bool ServerSettings::*field);
    // A switch whose click handler runs on every change of its state.
    QCheckBox* switchBox(const char* name, const QString& caption, bool ServerSettings::*field,
                         void (TfrmMain::*clickHandler)());
    QPushButton* button(const char* name, const QString& caption);
    QWidget* slot(const char* name);
    void runGuardedHandler(void (TfrmMain::*handler)());

    Prompter& m_prompter;
    ServerSettings m_settings;
    ResetSteps m_noResetSteps;
    ResetSteps* m_resetSteps = &m_noResetSteps;
    QString m_startupDir;
    QString m_waddir;
    bool m_shown = false;
    bool m_activated = false;
    std::vector<std::function<void()>> m_views;
    TfrmAbout* m_about = nullptr;

    QTabWidget* tnOptions = nullptr;
    QComboBox* cbGtype = nullptr;
    QComboBox* cbIWAD = nullptr;
    QComboBox* cbPlayersPerTeam = nullptr;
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
    QWidget* m_pwadSlot = nullptr;
    QWidget* m_cvarSlot = nullptr;
    QWidget* m_altWadsSlot = nullptr;
};
