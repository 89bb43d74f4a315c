// The main window's side of the other windows and subsystems: making each window once,
// showing them, and the steps of Reset and Run that reach into them.
#include "app/main.h"

#include "app/mainhooks.h"
#include "app/pages/serveroptionsgroup.h"

#include "app/aboutwindow.h"
#include "app/firststart.h"
#include "app/keyshelpwindow.h"
#include "app/programdata.h"
#include "app/windowsetup.h"
#include "editors/advrconwindow.h"
#include "editors/banlistwindow.h"
#include "editors/botsetupwindow.h"
#include "editors/cvargroup.h"
#include "editors/dmcalcwindow.h"
#include "editors/maplistwindow.h"
#include "editors/motdwindow.h"
#include "ftp/bansurledit.h"
#include "ftp/ftpsetupwindow.h"
#include "ftp/remotebanswindow.h"
#include "platform/prompter.h"
#include "server/commandwindow.h"
#include "server/runserver.h"
#include "server/servercontrol.h"
#include "server/serverswindow.h"
#include "server/statusmessages.h"
#include "server/supervisor.h"
#include "serverfiles/saveguard.h"
#include "settings/gametypes.h"
#include "settings/settingfields.h"
#include "wads/altwadsgroup.h"
#include "wads/dirsetupwindow.h"
#include "wads/listingaside.h"
#include "wads/pwadpanel.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"
#include "widgets/guard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QShortcut>
#include <QStatusBar>

#include <utility>

// Joins the main window to its panels, windows and server. createGroups fills the page slots and
// connects the buttons. The first activation then either opens the directory window or reads the
// WAD folders aside; finishFirstScan hands that result to the Hooks through m_found, loads the
// saved settings and runs the handlers that waited in m_afterScan. Reset, game types and presets
// copy m_settings before they change it and give the copy to recordStep, which makes the change
// undoable.
void TfrmMain::Hooks::clearBanlist() {
    // A ban window not made yet has no grid: it reads the file when first shown.
    if (m_window.frmBanlist)
        m_window.frmBanlist->btnClearClick();
}

void TfrmMain::Hooks::scanIWADs(WadListing& listing) {
    // While finishFirstScan runs, its result is used in place of a second reading of the same
    // folders. At other times this is null and the folders are scanned here.
    if (const auto* found = m_window.firstScanFound()) {
        m_window.m_settings.cbIWADItems = found->iwadItems;
        // The list is new, so an old index could point at another file or past the end; the choice
        // goes back to the first entry.
        m_window.m_settings.cbIWAD = 0;
    } else
        wadscan::ScanIWADs(m_window.m_settings, m_window.m_dirs.entries(), listing);
    m_window.showSettings();
}

void TfrmMain::Hooks::scanPWADs(WadListing& listing) {
    const auto* found = m_window.firstScanFound();
    m_window.m_pwads->showOffered(found ? found->pwads
                                        : wadscan::ScanPWADs(m_window.m_dirs.entries(), listing));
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
    // Destroying a joinable std::thread ends the program, and the worker still uses this window
    // and the launcher. Closing during a version question therefore waits until the question has
    // ended.
    if (m_versionAsk.joinable())
        m_versionAsk.join();
}

void TfrmMain::createGroups() {
    // Made before everything else here, since the directory and server variable windows and each
    // load or reset work through it or its settings.
    m_hooks = std::make_unique<Hooks>(*this);
    m_dirs = WadDirs(m_waddir);
    // The first activation and Reset need the directories before their window is made.
    runGuarded(m_prompter, [this] { m_dirs.load(); });

    m_pwads = new PwadPanel(m_settings, m_dirs, m_prompter);
    // The panel is made without a parent; adding it to the slot's layout gives it one, which then
    // owns it.
    pwadSlot()->layout()->addWidget(m_pwads);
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
        // Windows made on demand are tested by pointer: going through their accessors would create
        // them all at the first showing of the settings.
        if (frmMOTD)
            frmMOTD->showSettings();
        if (frmMaplist)
            frmMaplist->showSettings();
        if (frmAdvRcon)
            frmAdvRcon->showSettings();
        // Only scheduled, as the settings are shown often and a preview has to be put together
        // anew each time.
        if (frmCommand)
            frmCommand->scheduleRefresh();
    });

    connect(m_serverOptions, &ServerOptionsGroup::gameTypeChosen, this,
            [this] { runGuardedHandler(&TfrmMain::applyGameTypeChoice); });
    connectButton("btnRun", &TfrmMain::startServer);
    connectButton("btnApply", &TfrmMain::saveAndReport);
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
    // The search goes by object name below this window, so the button must already sit on a page.
    // A wrong name stops a debug build at the assertion; release builds do not check it.
    auto* button = findChild<QAbstractButton*>(QLatin1String(name));
    Q_ASSERT(button);
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { runGuardedHandler(handler); });
}

// ---- windows ----

void TfrmMain::scanAndLoadOnFirstActivation() {
    // With no folders known there is nothing to scan aside, so the user is asked first and the
    // whole start happens in this branch, in order.
    if (m_dirs.isEmpty()) {
        // The directory window runs the IWAD scan itself when it closes with OK or Cancel.
        WadListing listing;
        const QStringList found = firststart::foundWadFolders();
        dirSetupWindow().offerFirstStart(
            firststart::intro(m_settings, m_startupDir, m_waddir, m_launcher, found), found);
        dirSetupWindow().exec();
        // The same listing serves this scan and the load after it.
        m_hooks->scanPWADs(listing);
        // The saved configuration comes back, or the next Save or Run would write the
        // defaults over it.
        runGuarded(m_prompter, [this, &listing] { loadAtStart(listing); });
        finishStartup();
        m_serverOptions->gameTypeBox()->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The window takes keys and clicks while the folders are read; the focus is placed now,
    // as the scan's end must not take it from a field being typed into.
    m_firstScan = new wadscan::ListingAside(this);
    connect(m_firstScan, &wadscan::ListingAside::finished, this,
            [this] { runGuardedHandler(&TfrmMain::finishFirstScan); });
    // Taken before the user can type into the window, so that finishFirstScan can tell which
    // fields were changed during the scan.
    m_beforeScan = m_settings;
    m_serverOptions->showScanning(true);
    m_pwads->showScanning(true);
    showSettings();
    // A reader set in m_wadReader replaces the one a plain WadListing uses.
    m_firstScan->start(m_dirs.entries(), m_wadReader ? WadListing(m_wadReader) : WadListing());
    m_serverOptions->gameTypeBox()->setFocus(Qt::OtherFocusReason);
}

void TfrmMain::finishFirstScan() {
    wadscan::ListingAside::Found found = m_firstScan->take();
    // This runs from the scan object's own finished signal, so it must not be deleted on the spot;
    // Qt does it once control is back in the event loop.
    m_firstScan->deleteLater();
    // From here scanning() is false, well before the waiting handlers run at the end.
    m_firstScan = nullptr;
    // Copied before the scan and the load overwrite m_settings. A field that was 10 at the start,
    // 20 by now and 15 in the file ends as 20.
    const ServerSettings typed = m_settings;
    m_serverOptions->showScanning(false);
    m_pwads->showScanning(false);
    {
        // m_found points at a local, so it must not outlive this block. Forget clears it on the
        // way out, also when a scan throws.
        m_found = &found;
        struct Forget {
            TfrmMain& window;
            ~Forget() { window.m_found = nullptr; }
        } forget{*this};
        m_hooks->scanIWADs(found.listing);
        m_hooks->scanPWADs(found.listing);
        runGuarded(m_prompter, [this, &found] { loadAtStart(found.listing); });
    }
    // Before the typed values are carried over: finishStartup marks the loaded settings as saved,
    // and typing added after that still counts as unsaved.
    finishStartup();
    // What was typed during the scan is newer than the load, and not saved yet.
    settingfields::carryTyped(m_beforeScan, typed, m_settings);
    showSettings();
    // The list is emptied before a handler runs, so one that adds to m_afterScan does not change
    // the list being walked.
    const QList<void (TfrmMain::*)()> waiting = std::exchange(m_afterScan, {});
    if (m_cancelWait)
        m_cancelWait->setEnabled(false);
    for (const auto handler : waiting)
        runGuardedHandler(handler);
}

void TfrmMain::finishStartup() {
    // The files loaded at start, also when the load failed and was reported: the start goes on.
    markSaved();
    m_startedUp = true;
    if (m_server->findRunning(m_startupDir, m_settings.sePort))
        statusBar()->showMessage(
            tr("Found this folder's server, started earlier. %1. Ctrl+L shows its console.")
                .arg(m_server->supervisor().statusText()));
}

const wadscan::ListingAside::Found* TfrmMain::firstScanFound() const {
    // The result counts only for the folders it was read from. If the list has changed since, the
    // answer is null and the Hooks scan again.
    return m_found && m_found->dirs == m_dirs.entries() ? m_found : nullptr;
}

bool TfrmMain::scanning() const {
    return m_firstScan != nullptr;
}

void TfrmMain::cancelWaiting() {
    // Drops the waiting handlers only; the scan itself goes on and finishes the start as usual.
    m_afterScan.clear();
    m_cancelWait->setEnabled(false);
    statusBar()->showMessage(tr("Cancelled: nothing waits for the WAD scan."));
}

void TfrmMain::resetSettings() {
    // Copied first, because reset also reaches m_settings through the Hooks, whose IWAD scan
    // replaces the list and the choice.
    const ServerSettings before = m_settings;
    WadListing listing;
    m_settings.reset(*m_hooks, listing);
    // The defaults may call for another server version than the settings before them.
    updateDialect();
    showSettings();
    // Comes last: the history stores m_settings as the state after the step, and the message is
    // not overwritten by the updates above.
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
    // exec returns when the window has closed, so this judges the text the user left there.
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
    // The number tells the window which of the three flag fields to edit. The dialect goes along
    // each time, as the window may have been made under an earlier one.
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
    // m_settings already holds the new type when this runs. If type 0 was shown and 2 is picked,
    // the copy is set back to 0 here, so an undo restores the old type along with its values.
    before.cbGtype = m_gameTypeShown;
    applyGameType(m_settings, m_settings.cbGtype);
    showSettings();
    const QStringList changed = changedByGameType(before, m_settings);
    const QString type = m_serverOptions->gameTypeBox()->currentText();
    // With no other value changed, no step is recorded and Ctrl+Z keeps what it had.
    if (changed.isEmpty()) {
        statusBar()->showMessage(tr("%1 changed no other setting.").arg(type));
        return;
    }
    QStringList captions;
    for (const QString& control : changed)
        captions << captionOf(control);
    // The last caption is split off for the "and": A, B and C become "A, B and C", while a single
    // A stands alone. The list is not empty here, as takeLast requires.
    const QString last = captions.takeLast();
    const QString named =
        captions.isEmpty() ? last : tr("%1 and %2").arg(captions.join(QLatin1String(", ")), last);
    recordStep(before,
               tr("%1 changed %2: Ctrl+Z brings the values before it back.").arg(type, named));
}

QString TfrmMain::captionOf(const QString& name) const {
    auto* control = findChild<QWidget*>(name);
    QString text;
    // A button carries its own caption; for other controls the text comes from the label that has
    // them as its buddy.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        text = button->text();
    const auto labels = findChildren<QLabel*>();
    for (auto label = labels.cbegin(); text.isEmpty() && label != labels.cend(); ++label) {
        if ((*label)->buddy() == control)
            text = (*label)->text();
    }
    // Without the mnemonic's marker, "&&" standing for "&".
    QString caption;
    // An ampersand is skipped and the character after it is taken as it is: "&Port" gives "Port"
    // and "A && B" gives "A & B". One at the very end has nothing to mark and stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        caption += text.at(i);
    }
    while (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    // A control without any caption is named by its object name, so the message never has a gap.
    return caption.isEmpty() ? name : caption;
}

void TfrmMain::applyPresetChoice(Preset preset, const QString& name) {
    // applyPreset writes into m_settings directly, so the state for the undo has to be copied
    // beforehand.
    const ServerSettings before = m_settings;
    applyPreset(m_settings, preset);
    showSettings();
    recordStep(before,
               tr("Preset \"%1\" applied: Ctrl+Z brings the settings before it back.").arg(name));
}

void TfrmMain::startServer() {
    // A server of this folder left running earlier is stopped or kept, not run twice.
    m_server->findRunning(m_startupDir, m_settings.sePort);
    // The function passed along begins this method again from the top, so every check is repeated
    // then. The checks before the run are reached only once the server question allows it.
    if (!m_server->readyToRun([this] { runGuardedHandler(&TfrmMain::startServer); }) ||
        !checkBeforeRun())
        return;
    Supervisor& supervisor = m_server->supervisor();
    // Saving is passed as a function, so runServer decides when to ask. A save that is turned down
    // returns false to it.
    const RunOutcome outcome = runServer(
        m_settings, m_startupDir, [this] { return confirmAndSave(); }, m_launcher, m_prompter,
        [&supervisor](const SupervisedStart& start) { supervisor.start(start); });
    // A job number means the start was queued and not run now. sayOfQueue then shows the message
    // and also watches the job, while a plain start only needs the message.
    if (!outcome.job.isEmpty())
        sayOfQueue(outcome.job, outcome.done, false);
    else if (!outcome.done.isEmpty())
        statusBar()->showMessage(outcome.done);
    if (!outcome.job.isEmpty() && frmServers)
        frmServers->fetchQueued();
    // Closing comes last, after the outcome has been shown and the queue refreshed.
    if (outcome.closeLauncher)
        this->close();
}
