#include "app/main.h"
#include "app/columnpage.h"

#include "app/keyboard.h"
#include "app/mainhooks.h"
#include "app/pages/gameplaygroup.h"
#include "app/pages/serveraccessgroup.h"
#include "app/pages/serveroptionsgroup.h"
#include "app/screenfit.h"
#include "app/windowsetup.h"

#include "platform/prompter.h"
#include "server/launchplan.h"
#include "server/serverconsolewindow.h"
#include "server/servercontrol.h"
#include "serverfiles/saveguard.h"
#include "serverfiles/serverversion.h"
#include "settings/preferences.h"
#include "settings/settingsbinder.h"
#include "wads/iwads.h"
#include "widgets/guard.h"
#include "widgets/windowplace.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

TfrmMain::TfrmMain(Prompter& prompter, SystemLauncher& launcher, QWidget* parent)
    : QMainWindow(parent), m_prompter(prompter), m_launcher(launcher) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Tervane"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    rememberStartupPlaces();

    m_fields = new SettingsBinder(m_settings, this);
    connect(m_fields, &SettingsBinder::edited, this, &TfrmMain::sayValueProblem);
    connect(m_fields, &SettingsBinder::edited, this, &TfrmMain::showForcedValues);
    buildMenu();
    auto* central = new QWidget(this);
    tnOptions = new QTabWidget(central);
    tnOptions->setObjectName(QStringLiteral("tnOptions"));
    tnOptions->addTab(screenfit::scrolling(buildGeneralPage()), tr("General"));
    tnOptions->addTab(screenfit::scrolling(buildAdvancedPage()), tr("Advanced"));
    m_panelStrip = new QWidget(central);
    m_panelStrip->setObjectName(QStringLiteral("panelStrip"));
    new QHBoxLayout(m_panelStrip);
    m_panelStrip->hide();
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(tnOptions, 1);
    column->addWidget(m_panelStrip);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("StatusBar")); // says what Save, Load and Run did

    createGroups();
    m_server = new ServerControl(m_prompter, this, [](QWidget& window) { setUpWindow(window); });
    // A run that ends or refuses later replaces "Server started".
    connect(m_server, &ServerControl::statusMessage, statusBar(),
            [this](const QString& text) { statusBar()->showMessage(text); });
    // The server version, what it enables and the window's size wait for the first show,
    // which reads the preferences they depend on.
    setUpWindows(*this, *tnOptions);
    m_setUp = true;
    qApp->installEventFilter(this);
    m_queueWatch = new QTimer(this);
    m_queueWatch->setObjectName(QStringLiteral("queueWatch"));
    m_queueWatch->setInterval(30000);
    connect(m_queueWatch, &QTimer::timeout, this, &TfrmMain::watchQueuedJob);
}

void TfrmMain::fitToContents() {
    const auto measure = [this] {
        // Controls put into a slot have not yet told the window about their size: drop
        // every cached size so that the window measures them now.
        for (QWidget* widget : findChildren<QWidget*>())
            widget->updateGeometry();
        for (QLayout* each : findChildren<QLayout*>())
            each->invalidate();
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        layout()->activate();
        return sizeHint();
    };
    // Where the pages do not fit the screen they scroll, and Run and Save would scroll out
    // of view with them: the Control Panel then stands below the pages. A page too wide for
    // the screen takes fewer columns, so that it only ever scrolls up and down.
    const auto pages = [this] {
        QList<ColumnPage*> each;
        for (int page = 0; page < tnOptions->count(); ++page)
            each << static_cast<ColumnPage*>(
                static_cast<QScrollArea*>(tnOptions->widget(page))->widget());
        return each;
    }();
    placeControlPanel(false);
    for (ColumnPage* page : pages)
        page->fitWidth();
    QSize whole = measure();
    const bool fits = screenfit::fitsScreen(*this, whole);
    if (!fits) {
        placeControlPanel(true);
        whole = measure();
        // A page that scrolls up and down is narrower by its scroll bar.
        const int bar = static_cast<QScrollArea*>(tnOptions->widget(0))
                            ->verticalScrollBar()
                            ->sizeHint()
                            .width();
        int widestPage = 0;
        for (const ColumnPage* page : pages)
            widestPage = std::max(widestPage, page->sizeHint().width());
        const int around = whole.width() - widestPage;
        for (ColumnPage* page : pages)
            page->fitWidth(screenfit::roomFor(*this).width() - around - bar);
        whole = measure();
        if (!screenfit::fitsScreen(*this, QSize(0, whole.height())))
            whole.rwidth() += bar;
        if (m_setUp)
            keyboard::orderTabsByLayout(*this);
    }
    // A window sized for every page needs no scroll bar on any: a page not shown yet would
    // otherwise judge its room before it is laid out, and show both for want of a pixel.
    for (int page = 0; page < tnOptions->count(); ++page) {
        auto* area = static_cast<QScrollArea*>(tnOptions->widget(page));
        const auto policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        area->setHorizontalScrollBarPolicy(policy);
        area->setVerticalScrollBarPolicy(policy);
    }
    screenfit::fitFixedSize(*this, whole);
}

void TfrmMain::placeControlPanel(bool below) {
    auto* panel = findChild<QGroupBox*>(QStringLiteral("gbControlPanel"));
    if (below == (panel->parentWidget() == m_panelStrip))
        return;
    auto* buttons = static_cast<QBoxLayout*>(panel->layout());
    if (below) {
        m_generalPage->setHolds(panel, false);
        m_panelStrip->layout()->addWidget(panel);
        buttons->setDirection(QBoxLayout::LeftToRight);
    } else {
        m_panelStrip->layout()->removeWidget(panel);
        m_generalPage->setHolds(panel, true);
        buttons->setDirection(QBoxLayout::TopToBottom);
    }
    m_panelStrip->setVisible(below);
    if (m_setUp)
        keyboard::orderTabsByLayout(*this);
}

// ---- menu ----

QAction* TfrmMain::addItem(QMenu* menu, const char* name, const QString& caption,
                           const QKeySequence& shortcut, void (TfrmMain::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    // Without a handler the caller connects the action itself, as the presets do to pass a value
    // along.
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { runGuardedHandler(handler); });
    return action;
}

void TfrmMain::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* server = bar->addMenu(tr("&Server"));
    server->setObjectName(QStringLiteral("File1"));
    addItem(server, "Run1", tr("Run"), Qt::Key_F9, &TfrmMain::pressRun);
    addItem(server, "ServerConsole1", tr("Server Console"), Qt::CTRL | Qt::Key_L,
            &TfrmMain::showServerConsole);
    addItem(server, "Servers1", tr("Servers"), Qt::CTRL | Qt::SHIFT | Qt::Key_L,
            &TfrmMain::showServers);
    addItem(server, "Save1", tr("Save"), Qt::Key_F2, &TfrmMain::pressSave);
    addItem(server, "Load1", tr("Load"), Qt::Key_F3, &TfrmMain::pressLoad);
    addItem(server, "Reset1", tr("Reset"), Qt::Key_F8, &TfrmMain::pressReset);
    addItem(server, "ShowCommand1", tr("Show Command"), Qt::CTRL | Qt::Key_P,
            &TfrmMain::showCommandPreview);
    addItem(server, "ServerVariables1", tr("Server Variables..."), Qt::CTRL | Qt::SHIFT | Qt::Key_V,
            &TfrmMain::showServerVariables);
    addItem(server, "CheckSettings1", tr("Check Settings"), {}, &TfrmMain::showSettingsCheck);
    addItem(server, "QueuedStarts1", tr("Queued Starts..."), {}, &TfrmMain::showQueuedStarts);
    server->addSeparator()->setObjectName(QStringLiteral("N1"));
    addItem(server, "Exit1", tr("Exit"), Qt::Key_F10, &TfrmMain::quitWhenServerAllows);

    QMenu* edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("Edit1"));
    m_undo = addItem(edit, "Undo1", tr("Undo"), QKeySequence::Undo, &TfrmMain::undoLastStep);
    m_undo->setEnabled(false);
    // An edit made since the step takes the undo away; the menu shows it when opened.
    connect(edit, &QMenu::aboutToShow, this,
            [this] { m_undo->setEnabled(m_history.canUndo(m_settings)); });

    QMenu* options = bar->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    addItem(options, "Directories1", tr("Directories"), Qt::Key_F5, &TfrmMain::editWadDirectories);
    addItem(options, "FTPConnection1", tr("FTP Connection"), Qt::SHIFT | Qt::Key_F5,
            &TfrmMain::editFtpConnection);
    options->addSeparator()->setObjectName(QStringLiteral("N2"));
    addItem(options, "MOTD1", tr("MOTD"), Qt::Key_F4, &TfrmMain::pressMotd);
    addItem(options, "Maplist1", tr("Maplist"), Qt::Key_F1, &TfrmMain::enableAndEditMaplist);
    addItem(options, "Accesslist1", tr("RCON settings"), Qt::Key_F6, &TfrmMain::pressAdvRcon);
    addItem(options, "Banlist1", tr("Banlist"), Qt::Key_F7, &TfrmMain::pressBanlist);
    addItem(options, "DMFLAGS1", tr("DMFLAGS"), Qt::Key_F11, &TfrmMain::pressDMFlags);
    addItem(options, "DMFLAGS21", tr("DMFLAGS2"), Qt::Key_F12, &TfrmMain::pressDMFlags2);
    addItem(options, "DMFLAGS31", tr("DMFLAGS3"), Qt::SHIFT | Qt::Key_F11,
            &TfrmMain::pressDMFlags3);

    QMenu* presets = bar->addMenu(tr("&Presets"));
    presets->setObjectName(QStringLiteral("Presets1"));
    const struct {
        const char* name;
        QString caption;
        QKeySequence shortcut;
        Preset preset;
    } presetItems[] = {
        {"DM10OS1", tr("DM 1.0 (OS)"), Qt::CTRL | Qt::Key_F1, Preset::DM10OS},
        {"DM20AltDeath1", tr("DM 2.0 (AltDeath)"), Qt::CTRL | Qt::Key_F2, Preset::DM20AltDeath},
        {"DM301", tr("DM 3.0"), Qt::CTRL | Qt::Key_F3, Preset::DM30},
        {"BloodBath1", tr("BloodBath"), Qt::CTRL | Qt::Key_F4, Preset::BloodBath},
    };
    for (const auto& item : presetItems) {
        QAction* action = addItem(presets, item.name, item.caption, item.shortcut);
        connect(
            action, &QAction::triggered, this,
            [this, preset = item.preset, name = item.caption] { applyPresetChoice(preset, name); });
    }

    QMenu* preferences = bar->addMenu(tr("Pre&ferences"));
    preferences->setObjectName(QStringLiteral("Preferences1"));
    addItem(preferences, "Deletealldatafromdisk1", tr("Delete all program data"),
            Qt::SHIFT | Qt::Key_F8, &TfrmMain::deleteProgramData);

    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    addItem(help, "KeysHelp1", tr("Keys and help"), {}, &TfrmMain::showKeysHelp);
    addItem(help, "About1", tr("About..."), Qt::ALT | Qt::Key_F1, &TfrmMain::showAbout);
}

void TfrmMain::runGuardedHandler(void (TfrmMain::*handler)()) {
    if (scanning() && waitForScan(handler))
        return;
    runGuarded(m_prompter, [this, handler] { (this->*handler)(); });
}

bool TfrmMain::waitForScan(void (TfrmMain::*handler)()) {
    // What reads or writes the IWAD and the PWADs found waits for the first scan; the
    // status bar says so until it runs.
    struct Waiting {
        void (TfrmMain::*handler)();
        const char* name;
    };
    static constexpr Waiting waiting[] = {
        {&TfrmMain::startServer, QT_TR_NOOP("Run")},
        {&TfrmMain::saveAndReport, QT_TR_NOOP("Save")},
        {&TfrmMain::load, QT_TR_NOOP("Load")},
        {&TfrmMain::resetSettings, QT_TR_NOOP("Reset")},
        {&TfrmMain::editWadDirectories, QT_TR_NOOP("The WAD directories")},
        {&TfrmMain::showCommandPreview, QT_TR_NOOP("The command line")},
        {&TfrmMain::showSettingsCheck, QT_TR_NOOP("The settings check")},
        {&TfrmMain::quitWhenServerAllows, QT_TR_NOOP("Quit")},
    };
    const auto* found =
        std::find_if(std::begin(waiting), std::end(waiting),
                     [handler](const Waiting& each) { return each.handler == handler; });
    if (found == std::end(waiting))
        return false;
    if (!m_afterScan.contains(handler))
        m_afterScan.append(handler);
    if (!m_cancelWait) {
        m_cancelWait = new QShortcut(Qt::Key_Escape, this);
        connect(m_cancelWait, &QShortcut::activated, this, &TfrmMain::cancelWaiting);
    }
    m_cancelWait->setEnabled(true);
    statusBar()->showMessage(
        tr("%1 waits for the scan of the WAD folders to end. Esc cancels.").arg(tr(found->name)));
    return true;
}

// ---- state ----

void TfrmMain::showSettings() {
    m_fields->show();
    m_gameTypeShown = m_settings.cbGtype;
    for (PageGroup* group : std::as_const(m_groups))
        group->fill(m_settings);
    showDialect();
    markValueProblems();
    emit settingsShown();
}

// ---- start-up ----

void TfrmMain::rememberStartupPlaces() {
    // Read once, so a later change of the current directory does not move the start-up folder. It
    // must be set before the save guard is made from it.
    m_startupDir = QDir::currentPath();
    m_waddir = qEnvironmentVariable("WADDIR");
    m_saveGuard = std::make_unique<serverfiles::SaveGuard>(m_startupDir);
}

void TfrmMain::readPreferencesOnFirstShow() {
    if (m_shown)
        return;
    // Set before the reading, so that a show event arriving while an error is being reported does
    // not start it again. Later shows return above and leave the user's changes in m_settings
    // alone.
    m_shown = true;
    // A broken preferences file is reported and the window is shown all the same.
    runGuarded(m_prompter, [this] {
        preferences::read(m_settings);
        m_saveGuard->remember(preferences::kFileName);
    });
    // The order matters: the version decides what updateDialect enables, the window is measured
    // after that, and it can be centred only once its size is final.
    m_settings.cbServerVersion = serverversion::storedChoice(m_startupDir);
    updateDialect();
    fitToContents();
    windowplace::centreOnScreen(*this);
}

void TfrmMain::setVisible(bool visible) {
    // Fitted before the show lays the window out, so that the pages are measured once: the
    // show would lay them out at a size about to change.
    if (visible && !m_shown) {
        create();
        ensurePolished();
        readPreferencesOnFirstShow();
    }
    QMainWindow::setVisible(visible);
}

void TfrmMain::showEvent(QShowEvent* event) {
    // Spontaneous events come from the window system, for example when a minimized window is
    // restored. The reading runs before the base class handles the event, so the window comes up
    // with its final size.
    if (!event->spontaneous())
        readPreferencesOnFirstShow();
    QMainWindow::showEvent(event);
}

bool TfrmMain::event(QEvent* event) {
    // Only the first activation counts: dialogs and other programs hand the focus back
    // without running it again.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        // Set now and not in the timer's call, so that a second activation before the timer fires
        // does not queue a second scan.
        m_activated = true;
        // A timer of zero lets this event finish first; the scan, and any dialog it opens, then
        // runs from the event loop.
        QTimer::singleShot(0, this,
                           [this] { runGuardedHandler(&TfrmMain::scanAndLoadOnFirstActivation); });
    }
    return QMainWindow::event(event);
}

// ---- handlers ----

void TfrmMain::applyIwadChoice() {
    m_settings.cbIWAD = m_serverOptions->iwadChoice();
    iwads::cbIWADChange(m_settings, m_prompter, m_waddir, m_dirs.entries());
    m_serverOptions->retitleIwads(iwads::shownItems(m_settings));
}

void TfrmMain::chooseCustomExecutable() {
    // A cancelled dialog returns no value and leaves the setting as it was.
    if (const auto chosen = m_prompter.openFile(customExeDialog(hostOs()))) {
        m_settings.leCustomExe = *chosen;
        updateDialect();
    }
}

void TfrmMain::pressRun() {
    btnRun->click();
}
void TfrmMain::pressSave() {
    btnApply->click();
}
void TfrmMain::pressLoad() {
    btnLoad->click();
}
void TfrmMain::pressReset() {
    btnReset->click();
}
void TfrmMain::pressMotd() {
    m_serverOptions->motdButton()->click();
}
void TfrmMain::pressAdvRcon() {
    m_serverOptions->rconButton()->click();
}
void TfrmMain::pressBanlist() {
    m_serverAccess->banlistButton()->click();
}
void TfrmMain::pressDMFlags() {
    m_gameplay->flagsButton(1)->click();
}
void TfrmMain::pressDMFlags2() {
    m_gameplay->flagsButton(2)->click();
}
void TfrmMain::pressDMFlags3() {
    m_gameplay->flagsButton(3)->click();
}

void TfrmMain::enableAndEditMaplist() {
    m_settings.setCbMaplist(true);
    showSettings();
    m_serverOptions->maplistButton()->click();
}

void TfrmMain::showServerConsole() {
    // Looks for a server of this folder and port before the console opens.
    m_server->findRunning(m_startupDir, m_settings.sePort);
    m_server->console().showConsole();
}

// Unsaved settings and a running supervised server are asked about first; a server
// stopped for it quits once it has ended.
void TfrmMain::quitWhenServerAllows() {
    // A true result means the program may end now. Otherwise it stays open, and the function
    // passed in ends it later if the quit goes ahead. Calling exit does not send the window a
    // close event, so closeEvent does not ask again.
    if (readyToQuit([] { QCoreApplication::exit(0); }))
        QCoreApplication::exit(0);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // A save asked about on quitting would write the IWAD before the scan found it.
    if (scanning()) {
        event->ignore();
        runGuardedHandler(&TfrmMain::quitWhenServerAllows);
        return;
    }
    // Once the server stopped for the quit has ended, the settings were already asked about.
    if (!readyToQuit([this] {
            markSaved();
            close();
        })) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
