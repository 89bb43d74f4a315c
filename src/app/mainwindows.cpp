// The main window's side of the other windows and subsystems: making each window once,
// showing them, and the steps of Reset, Load, Save and Run that reach into them.
#include "app/main.h"

#include "app/mainhooks.h"

#include "app/about.h"
#include "app/firststart.h"
#include "app/guard.h"
#include "app/keyshelp.h"
#include "app/programdata.h"
#include "app/windowsetup.h"
#include "editors/advrcon.h"
#include "editors/banlist.h"
#include "editors/botsetup.h"
#include "editors/cvargroup.h"
#include "editors/dmcalc.h"
#include "editors/maplist.h"
#include "editors/motd.h"
#include "ftp/bansurledit.h"
#include "ftp/ftpsetup.h"
#include "ftp/remotebans.h"
#include "platform/prompter.h"
#include "platform/textfile.h"
#include "server/commandwindow.h"
#include "server/runserver.h"
#include "server/servercontrol.h"
#include "server/serverswindow.h"
#include "server/statusmessages.h"
#include "server/supervisor.h"
#include "serverfiles/filechoice.h"
#include "serverfiles/saveguard.h"
#include "serverfiles/saveload.h"
#include "settings/gametypes.h"
#include "settings/preferences.h"
#include "wads/altwadsgroup.h"
#include "wads/dirsetup.h"
#include "wads/iwads.h"
#include "wads/listingaside.h"
#include "wads/pwadpanel.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>

void TfrmMain::Hooks::clearBanlist() {
    // A ban window not made yet has no grid: it reads the file when first shown.
    if (m_window.frmBanlist)
        m_window.frmBanlist->btnClearClick();
}

void TfrmMain::Hooks::scanIWADs(WadListing& listing) {
    wadscan::ScanIWADs(m_window.m_settings, m_window.m_dirs.entries(), listing);
    m_window.showSettings();
}

void TfrmMain::Hooks::scanPWADs(WadListing& listing) {
    wadscan::ScanPWADs(m_window.m_settings, m_window.m_dirs.entries(), listing);
    m_window.showSettings();
}

bool TfrmMain::Hooks::addWadDir(const QString& dir) {
    // The directory window shows the list afresh each time it opens.
    return m_window.m_dirs.append(dir);
}

void TfrmMain::Hooks::openDirSetup() {
    m_window.dirSetupWindow().exec();
}

TfrmMain::~TfrmMain() {
    if (m_versionAsk.joinable())
        m_versionAsk.join();
}

void TfrmMain::createGroups() {
    m_hooks = std::make_unique<Hooks>(*this);
    m_dirs = WadDirs(m_waddir);
    // The first activation and Reset need the directories before their window is made.
    runGuarded(m_prompter, [this] { m_dirs.load(); });

    m_pwads = new PwadPanel(m_settings, m_dirs, m_prompter);
    m_pwadSlot->layout()->addWidget(m_pwads);
    connect(m_pwads, &PwadPanel::directoriesRequested, this,
            [this] { runGuardedHandler(&TfrmMain::editWadDirectories); });
    connect(m_pwads, &PwadPanel::statusMessage, statusBar(),
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(m_pwads, &PwadPanel::cleared, this, [this](const ServerSettings& before) {
        recordStep(before, tr("PWAD list cleared: Ctrl+Z brings it back."));
    });
    m_cvars = new CvarGroup(m_settings, m_prompter);
    m_cvarSlot->layout()->addWidget(m_cvars);
    m_altWads = new AltWadsGroup(m_settings);
    m_altWadsSlot->layout()->addWidget(m_altWads);

    // A window made later shows the settings of its moment when it is made.
    connect(this, &TfrmMain::settingsShown, this, [this] {
        m_pwads->showSettings();
        m_cvars->showSettings();
        m_altWads->showSettings();
        if (frmMOTD)
            frmMOTD->showSettings();
        if (frmMaplist)
            frmMaplist->showSettings();
        if (frmAdvRcon)
            frmAdvRcon->showSettings();
        if (frmCommand)
            frmCommand->scheduleRefresh();
    });

    connect(cbGtype, &QComboBox::activated, this,
            [this] { runGuardedHandler(&TfrmMain::applyGameTypeChoice); });
    connectButton("btnRun", &TfrmMain::startServer);
    connectButton("btnApply", &TfrmMain::save);
    connectButton("btnLoad", &TfrmMain::load);
    connectButton("btnOutput", &TfrmMain::chooseOutputConfig);
    connectButton("btnResponse", &TfrmMain::chooseResponseFile);
    connectButton("btnConfig", &TfrmMain::chooseSettingsConfig);
    connectButton("btnMOTD", &TfrmMain::editMotd);
    connectButton("btnMaplist", &TfrmMain::editMaplist);
    connectButton("btnAdvRcon", &TfrmMain::editRconSlots);
    connectButton("btnBanlist", &TfrmMain::editBanlist);
    connectButton("btnFTPbans", &TfrmMain::editRemoteBans);
    connectButton("btnBotEdit", &TfrmMain::editBots);
    connectButton("btnEDMF", &TfrmMain::editDMFlags);
    connectButton("btnEDFM2", &TfrmMain::editDMFlags2);
    connectButton("btnEDFM3", &TfrmMain::editDMFlags3);
}

void TfrmMain::connectButton(const char* name, void (TfrmMain::*handler)()) {
    auto* button = findChild<QAbstractButton*>(QLatin1String(name));
    Q_ASSERT(button);
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { runGuardedHandler(handler); });
}

// ---- windows ----

namespace {
// Shows the settings when the handler ends, also when it fails half-way: what a failing
// step changed before it stays and must be seen.
struct ShowAfter {
    TfrmMain& window;
    ~ShowAfter() { window.showSettings(); }
};
} // namespace

void TfrmMain::scanAndLoadOnFirstActivation() {
    // The directory window runs the IWAD scan itself when it closes with OK or Cancel.
    WadListing listing = m_dirs.isEmpty() ? WadListing() : wadscan::readAside(m_dirs.entries());
    if (m_dirs.isEmpty()) {
        const QStringList found = firststart::foundWadFolders();
        dirSetupWindow().offerFirstStart(
            firststart::intro(m_settings, m_startupDir, m_waddir, m_launcher, found), found);
        dirSetupWindow().exec();
    } else
        m_hooks->scanIWADs(listing);
    m_hooks->scanPWADs(listing);
    // The saved configuration comes back, or the next Save or Run would write the defaults
    // over it. A failing load is reported and the start goes on.
    runGuarded(m_prompter, [this, &listing] { loadAtStart(listing); });
    markSaved();
    if (m_server->findRunning(m_startupDir, m_settings.sePort))
        statusBar()->showMessage(
            tr("Found this folder's server, started earlier. %1. Ctrl+L shows its console.")
                .arg(m_server->supervisor().statusText()));
    cbGtype->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::loadAtStart(WadListing& listing) {
    if (!textfile::fileExists(QDir(m_startupDir).absoluteFilePath(m_settings.leResponse)))
        return;
    // A load gives the launch fields their defaults; here they come from the preferences
    // file just read, which names the response file, and stay, also when the load fails.
    struct KeepLaunchFields {
        TfrmMain& window;
        const ServerSettings preferred;
        ~KeepLaunchFields() {
            preferences::copyLaunchFields(preferred, window.m_settings);
            window.showSettings();
        }
    } keep{*this, m_settings};
    loadSettings(listing);
}

void TfrmMain::resetSettings() {
    const ServerSettings before = m_settings;
    WadListing listing;
    m_settings.reset(*m_hooks, listing);
    updateDialect();
    showSettings();
    recordStep(before, tr("Settings reset to the defaults: Ctrl+Z brings them back."));
}

void TfrmMain::showAbout() {
    aboutWindow().exec();
}

void TfrmMain::showKeysHelp() {
    TfrmKeysHelp& keys = keysHelpWindow();
    keys.show();
    keys.raise();
    keys.activateWindow();
}

void TfrmMain::editWadDirectories() {
    dirSetupWindow().exec();
}
void TfrmMain::editFtpConnection() {
    ftpSetupWindow().exec();
}
void TfrmMain::editMotd() {
    motdWindow().exec();
    sayValueProblem(QStringLiteral("mMOTD"));
}
void TfrmMain::editMaplist() {
    maplistWindow().exec();
    sayValueProblem(QStringLiteral("lbMaps"));
}
void TfrmMain::editRconSlots() {
    advRconWindow().exec();
    for (const char* list : {"lbPass", "lbCMDS"})
        sayValueProblem(QLatin1String(list));
}
void TfrmMain::editBanlist() {
    banlistWindow().exec();
}
void TfrmMain::editRemoteBans() {
    remoteBansWindow().exec();
}
void TfrmMain::editBots() {
    botSetupWindow().exec();
}

void TfrmMain::editDMFlags() {
    dmCalcWindow().edit(1, *m_dialect);
    showSettings();
}

void TfrmMain::editDMFlags2() {
    dmCalcWindow().edit(2, *m_dialect);
    showSettings();
}

void TfrmMain::editDMFlags3() {
    dmCalcWindow().edit(3, *m_dialect);
    showSettings();
}

// ---- game types and presets ----

// The row replaces up to thirteen values, on both pages: the status bar names those it
// changed, and Ctrl+Z brings them back with the game type before.
void TfrmMain::applyGameTypeChoice() {
    ServerSettings before = m_settings;
    before.cbGtype = m_gameTypeShown;
    applyGameType(m_settings, m_settings.cbGtype);
    showSettings();
    const QStringList changed = changedByGameType(before, m_settings);
    const QString type = cbGtype->currentText();
    if (changed.isEmpty()) {
        statusBar()->showMessage(tr("%1 changed no other setting.").arg(type));
        return;
    }
    QStringList captions;
    for (const QString& control : changed)
        captions << captionOf(control);
    const QString last = captions.takeLast();
    const QString named =
        captions.isEmpty() ? last : tr("%1 and %2").arg(captions.join(QLatin1String(", ")), last);
    recordStep(before,
               tr("%1 changed %2: Ctrl+Z brings the values before it back.").arg(type, named));
}

QString TfrmMain::captionOf(const QString& name) const {
    auto* control = findChild<QWidget*>(name);
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        text = button->text();
    const auto labels = findChildren<QLabel*>();
    for (auto label = labels.cbegin(); text.isEmpty() && label != labels.cend(); ++label) {
        if ((*label)->buddy() == control)
            text = (*label)->text();
    }
    // Without the mnemonic's marker, "&&" standing for "&".
    QString caption;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        caption += text.at(i);
    }
    while (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return caption.isEmpty() ? name : caption;
}

void TfrmMain::applyPresetChoice(Preset preset, const QString& name) {
    const ServerSettings before = m_settings;
    applyPreset(m_settings, preset);
    showSettings();
    recordStep(before,
               tr("Preset \"%1\" applied: Ctrl+Z brings the settings before it back.").arg(name));
}

// ---- files ----

bool TfrmMain::saveSettings() {
    const QStringList unseen = m_saveGuard->unseenFiles(m_settings, *m_dialect);
    switch (m_saveGuard->confirmSave(m_settings, *m_dialect, m_prompter)) {
    case serverfiles::SaveGuard::Answer::Replace:
        break;
    case serverfiles::SaveGuard::Answer::LoadInstead:
        loadInstead(unseen);
        return false;
    case serverfiles::SaveGuard::Answer::LoadServerConfig:
        loadConfigAlone(m_saveGuard->serverConfig(m_settings, *m_dialect));
        return false;
    case serverfiles::SaveGuard::Answer::ChooseNames:
        chooseOtherNames(unseen);
        return false;
    case serverfiles::SaveGuard::Answer::Cancel:
        return false;
    }
    serverfiles::SaveSettings(m_settings, m_startupDir, m_waddir, m_dirs.entries(), *m_dialect);
    m_saveGuard->rememberSave(m_settings, *m_dialect);
    markSaved();
    return true;
}

void TfrmMain::save() {
    if (saveSettings())
        statusBar()->showMessage(statusmessages::saved(m_settings, *m_dialect, m_startupDir));
}

void TfrmMain::load() {
    WadListing listing;
    loadSettings(listing);
}

void TfrmMain::loadSettings(WadListing& listing) {
    const ShowAfter showAfter{*this};
    QStringList read;
    serverfiles::LoadResult result;
    try {
        result = serverfiles::LoadSettings(m_settings, *m_hooks, m_prompter, listing, &read);
    } catch (...) {
        // The files are as they were: a save offered on quitting would write the half-read
        // settings over them.
        markSaved();
        throw;
    }
    iwads::chooseTitleOfKnownFile(m_settings, m_waddir, m_dirs.entries());
    for (const QString& file : read)
        m_saveGuard->remember(file);
    switch (result) {
    case serverfiles::LoadResult::Loaded:
        markSaved();
        updateDialect();
        statusBar()->showMessage(loadedMessage(read));
        break;
    case serverfiles::LoadResult::MissingResponseFile:
        leResponse->setFocus(Qt::OtherFocusReason);
        break;
    case serverfiles::LoadResult::Cancelled:
        break;
    }
}

// The files a save would have replaced are read instead: the response file as a Load
// does, else the first config as the settings config.
void TfrmMain::loadInstead(const QStringList& unseen) {
    const QString response = QDir(m_startupDir).absoluteFilePath(m_settings.leResponse);
    if (unseen.contains(QDir::cleanPath(response)) || unseen.isEmpty()) {
        load();
        return;
    }
    QString config;
    for (const QString& path : unseen) {
        // The output config's one line is no settings config.
        if (QFileInfo(path).fileName() != preferences::kFileName &&
            !serverfiles::isOutputConfig(path)) {
            config = path;
            break;
        }
    }
    if (config.isEmpty()) {
        load();
        return;
    }
    loadConfigAlone(config);
}

void TfrmMain::loadConfigAlone(const QString& config) {
    const ShowAfter showAfter{*this};
    WadListing listing;
    serverfiles::LoadConfigAlone(m_settings, *m_hooks, listing,
                                 QDir(m_startupDir).relativeFilePath(config));
    m_saveGuard->remember(config);
    markSaved();
    updateDialect();
    statusBar()->showMessage(loadedMessage({config}));
}

// The user names other files: the field of the first file in the way takes the focus.
void TfrmMain::chooseOtherNames(const QStringList& unseen) {
    const QDir start(m_startupDir);
    for (const QString& path : unseen) {
        for (const char* name : {"leOutput", "leResponse", "leConfig"}) {
            auto* edit = findChild<QLineEdit*>(QLatin1String(name));
            if (edit && QDir::cleanPath(start.absoluteFilePath(edit->text())) == path &&
                edit->isEnabled()) {
                tnOptions->setCurrentIndex(0);
                edit->setFocus(Qt::OtherFocusReason);
                edit->selectAll();
                statusBar()->showMessage(tr("Nothing was saved: choose another name for %1.")
                                             .arg(QDir::toNativeSeparators(path)));
                return;
            }
        }
    }
    statusBar()->showMessage(tr("Nothing was saved."));
}

void TfrmMain::chooseOutputConfig() {
    const ShowAfter showAfter{*this};
    serverfiles::chooseOutputConfig(m_settings, m_prompter);
}

void TfrmMain::chooseResponseFile() {
    serverfiles::chooseResponseFile(m_settings, m_prompter);
    showSettings();
}

void TfrmMain::chooseSettingsConfig() {
    serverfiles::chooseSettingsConfig(m_settings, m_prompter);
    showSettings();
}

void TfrmMain::deleteProgramData() {
    programdata::deleteAll(m_settings, m_prompter);
}

void TfrmMain::startServer() {
    // A server of this folder left running earlier is stopped or kept, not run twice.
    m_server->findRunning(m_startupDir, m_settings.sePort);
    if (!m_server->readyToRun([this] { runGuardedHandler(&TfrmMain::startServer); }) ||
        !checkBeforeRun())
        return;
    Supervisor& supervisor = m_server->supervisor();
    const RunOutcome outcome = runServer(
        m_settings, m_startupDir, [this] { return saveSettings(); }, m_launcher, m_prompter,
        [&supervisor](const SupervisedStart& start) { supervisor.start(start); });
    if (!outcome.job.isEmpty())
        sayOfQueue(outcome.job, outcome.done, false);
    else if (!outcome.done.isEmpty())
        statusBar()->showMessage(outcome.done);
    if (!outcome.job.isEmpty() && frmServers)
        frmServers->fetchQueued();
    if (outcome.closeLauncher)
        this->close();
}
