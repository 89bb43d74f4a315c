#include "app/main.h"

#include "app/mainhooks.h"
#include "app/screenfit.h"
#include "app/windowsetup.h"
#include "editors/windowplace.h"

#include "app/guard.h"
#include "app/launchplan.h"
#include "app/numberedit.h"
#include "platform/prompter.h"
#include "server/serverconsole.h"
#include "server/servercontrol.h"
#include "serverfiles/saveguard.h"
#include "settings/preferences.h"
#include "wads/iwads.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimeEdit>
#include <QTimer>

TfrmMain::TfrmMain(Prompter& prompter, SystemLauncher& launcher, QWidget* parent)
    : QMainWindow(parent), m_prompter(prompter), m_launcher(launcher) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(tr("Tervane"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    FormCreate();

    buildMenu();
    tnOptions = new QTabWidget(this);
    tnOptions->setObjectName(QStringLiteral("tnOptions"));
    tnOptions->addTab(screenfit::scrolling(buildGeneralPage()), tr("General"));
    tnOptions->addTab(screenfit::scrolling(buildAdvancedPage()), tr("Advanced"));
    setCentralWidget(tnOptions);
    statusBar()->setObjectName(QStringLiteral("StatusBar")); // says what Save, Load and Run did

    createWindows();
    m_server = new ServerControl(m_prompter, this);
    showSettings();
    fitToContents();
    setUpWindows(*this, *tnOptions);
}

void TfrmMain::fitToContents() {
    // Controls put into a slot have not yet told the window about their size: drop every
    // cached size so that the window measures them now.
    for (QWidget* widget : findChildren<QWidget*>())
        widget->updateGeometry();
    for (QLayout* each : findChildren<QLayout*>())
        each->invalidate();
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    layout()->activate();
    screenfit::fitFixedSize(*this, sizeHint());
}

// ---- menu ----

void TfrmMain::addItem(QMenu* menu, const char* name, const QString& caption,
                       const QKeySequence& shortcut, void (TfrmMain::*handler)()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { runGuardedHandler(handler); });
}

void TfrmMain::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));

    QMenu* server = bar->addMenu(tr("&Server"));
    server->setObjectName(QStringLiteral("File1"));
    addItem(server, "Run1", tr("Run"), Qt::Key_F9, &TfrmMain::Run1Click);
    addItem(server, "ServerConsole1", tr("Server Console"), Qt::CTRL | Qt::Key_L,
            &TfrmMain::ServerConsole1Click);
    addItem(server, "Save1", tr("Save"), Qt::Key_F2, &TfrmMain::Save1Click);
    addItem(server, "Load1", tr("Load"), Qt::Key_F3, &TfrmMain::Load1Click);
    addItem(server, "Reset1", tr("Reset"), Qt::Key_F8, &TfrmMain::Reset1Click);
    addItem(server, "ShowCommand1", tr("Show Command"), Qt::CTRL | Qt::Key_P,
            &TfrmMain::ShowCommand1Click);
    addItem(server, "CheckSettings1", tr("Check Settings"), {}, &TfrmMain::CheckSettings1Click);
    server->addSeparator()->setObjectName(QStringLiteral("N1"));
    addItem(server, "Exit1", tr("Exit"), Qt::Key_F10, &TfrmMain::Exit1Click);

    QMenu* options = bar->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("Options1"));
    addItem(options, "Directories1", tr("Directories"), Qt::Key_F5, &TfrmMain::Directories1Click);
    addItem(options, "FTPConnection1", tr("FTP Connection"), Qt::SHIFT | Qt::Key_F5,
            &TfrmMain::FTPConnection1Click);
    options->addSeparator()->setObjectName(QStringLiteral("N2"));
    addItem(options, "MOTD1", tr("MOTD"), Qt::Key_F4, &TfrmMain::MOTD1Click);
    addItem(options, "Maplist1", tr("Maplist"), Qt::Key_F1, &TfrmMain::Maplist1Click);
    addItem(options, "Accesslist1", tr("RCON settings"), Qt::Key_F6, &TfrmMain::Accesslist1Click);
    addItem(options, "Banlist1", tr("Banlist"), Qt::Key_F7, &TfrmMain::Banlist1Click);
    addItem(options, "DMFLAGS1", tr("DMFLAGS"), Qt::Key_F11, &TfrmMain::DMFLAGS1Click);
    addItem(options, "DMFLAGS21", tr("DMFLAGS2"), Qt::Key_F12, &TfrmMain::DMFLAGS21Click);

    QMenu* presets = bar->addMenu(tr("&Presets"));
    presets->setObjectName(QStringLiteral("Presets1"));
    addItem(presets, "DM10OS1", tr("DM 1.0 (OS)"), Qt::CTRL | Qt::Key_F1, &TfrmMain::DM10OS1Click);
    addItem(presets, "DM20AltDeath1", tr("DM 2.0 (AltDeath)"), Qt::CTRL | Qt::Key_F2,
            &TfrmMain::DM20AltDeath1Click);
    addItem(presets, "DM301", tr("DM 3.0"), Qt::CTRL | Qt::Key_F3, &TfrmMain::DM301Click);
    addItem(presets, "BloodBath1", tr("BloodBath"), Qt::CTRL | Qt::Key_F4,
            &TfrmMain::BloodBath1Click);

    QMenu* preferences = bar->addMenu(tr("Pre&ferences"));
    preferences->setObjectName(QStringLiteral("Preferences1"));
    addItem(preferences, "Deletealldatafromdisk1", tr("Delete all program data"),
            Qt::SHIFT | Qt::Key_F8, &TfrmMain::Deletealldatafromdisk1Click);

    QMenu* help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    addItem(help, "About1", tr("About..."), Qt::ALT | Qt::Key_F1, &TfrmMain::About1Click);
}

void TfrmMain::runGuardedHandler(void (TfrmMain::*handler)()) {
    runGuarded(m_prompter, [this, handler] { (this->*handler)(); });
}

// ---- state ----

void TfrmMain::showSettings() {
    for (const auto& view : m_views)
        view();

    {
        const QSignalBlocker block(cbIWAD);
        QStringList items;
        for (int i = 0; i < cbIWAD->count(); ++i)
            items << cbIWAD->itemText(i);
        if (items != m_settings.cbIWADItems) {
            cbIWAD->clear();
            cbIWAD->addItems(m_settings.cbIWADItems);
        }
        cbIWAD->setCurrentIndex(m_settings.cbIWAD);
    }
    {
        const QSignalBlocker blockWin32(rbWin32);
        const QSignalBlocker blockConsole(rbConsole);
        rbWin32->setChecked(m_settings.rbWin32);
        rbConsole->setChecked(m_settings.rbConsole());
    }
    {
        const QSignalBlocker blockAir(sbAircontrol);
        const QSignalBlocker blockTeam(sbTeamDamage);
        sbAircontrol->setValue(m_settings.sbAircontrol);
        sbTeamDamage->setValue(m_settings.sbTeamDamage);
    }
    stAircontrol->setText(m_settings.stAircontrol);
    stTeamDamage->setText(m_settings.stTeamDamage);
    {
        const QSignalBlocker block(dtpDelay);
        dtpDelay->setTime(m_settings.dtpDelay);
    }
    cbPlayersPerTeam->setEnabled(m_settings.cbPlayersPerTeamEnabled);
    cbAutoRestart->setEnabled(m_settings.cbAutoRestartEnabled);
    btnMaplist->setEnabled(m_settings.btnMaplistEnabled);
    emit settingsShown();
}

QLineEdit* TfrmMain::text(const char* name, QString ServerSettings::*field, int maxLength) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    const int limit = maxLength > 0 ? maxLength : edit->maxLength();
    edit->setMaxLength(limit);
    connect(edit, &QLineEdit::textChanged, this,
            [this, field](const QString& value) { m_settings.*field = value; });
    // The limit holds for typing only: a longer text from a file is shown whole, and the
    // limit returns once the user's edits make the text fit it.
    connect(edit, &QLineEdit::textEdited, this, [edit, limit](const QString& value) {
        if (value.size() <= limit)
            edit->setMaxLength(limit);
    });
    m_views.push_back([this, edit, field, limit] {
        // Setting an equal text would drop the cursor position and the undo history.
        if (edit->text() != m_settings.*field) {
            const QSignalBlocker block(edit);
            edit->setMaxLength(std::max(limit, int((m_settings.*field).size())));
            edit->setText(m_settings.*field);
        }
    });
    return edit;
}

QLineEdit* TfrmMain::password(const char* name, QString ServerSettings::*field) {
    QLineEdit* edit = text(name, field, 255);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    return edit;
}

QComboBox* TfrmMain::choice(const char* name, const QStringList& items,
                            int ServerSettings::*field) {
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    connect(box, &QComboBox::activated, this,
            [this, field](int index) { m_settings.*field = index; });
    m_views.push_back([this, box, field] {
        const QSignalBlocker block(box);
        box->setCurrentIndex(m_settings.*field);
    });
    return box;
}

NumberEdit* TfrmMain::number(const char* name, const NumberSpec& range,
                             int ServerSettings::*field) {
    auto* edit = new NumberEdit(range);
    edit->setObjectName(QLatin1String(name));
    connect(edit, &QSpinBox::valueChanged, this,
            [this, field](int value) { m_settings.*field = value; });
    m_views.push_back([this, edit, field, range] {
        // Code may hold a value from a file; the field shows and keeps it within range.
        m_settings.*field = range.clamp(m_settings.*field);
        if (edit->value() != m_settings.*field) {
            const QSignalBlocker block(edit);
            edit->setValue(m_settings.*field);
        }
    });
    return edit;
}

QCheckBox* TfrmMain::switchBox(const char* name, const QString& caption,
                               bool ServerSettings::*field) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) { m_settings.*field = on; });
    m_views.push_back([this, box, field] {
        const QSignalBlocker block(box);
        box->setChecked(m_settings.*field);
    });
    return box;
}

QCheckBox* TfrmMain::switchBox(const char* name, const QString& caption,
                               bool ServerSettings::*field, void (TfrmMain::*clickHandler)()) {
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    connect(box, &QCheckBox::toggled, this,
            [this, clickHandler] { runGuardedHandler(clickHandler); });
    m_views.push_back([this, box, field] {
        const QSignalBlocker block(box);
        box->setChecked(m_settings.*field);
    });
    return box;
}

QPushButton* TfrmMain::button(const char* name, const QString& caption) {
    auto* pushButton = new QPushButton(caption);
    pushButton->setObjectName(QLatin1String(name));
    pushButton->setAutoDefault(false);
    return pushButton;
}

QWidget* TfrmMain::slot(const char* name) {
    auto* widget = new QWidget;
    widget->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

// ---- start-up ----

void TfrmMain::FormCreate() {
    m_startupDir = QDir::currentPath();
    m_waddir = qEnvironmentVariable("WADDIR");
    m_saveGuard = std::make_unique<serverfiles::SaveGuard>(m_startupDir);
}

void TfrmMain::FormShow() {
    if (m_shown)
        return;
    m_shown = true;
    // A broken preferences file is reported and the window is shown all the same.
    runGuarded(m_prompter, [this] { preferences::read(m_settings); });
    showSettings();
    fitToContents();
    windowplace::centreOnScreen(*this);
}

void TfrmMain::showEvent(QShowEvent* event) {
    if (!event->spontaneous())
        FormShow();
    QMainWindow::showEvent(event);
}

bool TfrmMain::event(QEvent* event) {
    // Only the first activation counts: dialogs and other programs hand the focus back
    // without running it again.
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        QTimer::singleShot(0, this, [this] { runGuardedHandler(&TfrmMain::FormActivate); });
    }
    return QMainWindow::event(event);
}

// ---- handlers ----

void TfrmMain::btnClrClick() {
    m_settings.leAddParam.clear();
    showSettings();
}

void TfrmMain::cbBalanceChange() {
    m_settings.cbBalanceChange();
    showSettings();
}

void TfrmMain::cbMaplistClick() {
    m_settings.setCbMaplist(cbMaplist->isChecked());
    showSettings();
}

void TfrmMain::cbBatchClick() {
    m_settings.setCbBatch(cbBatch->isChecked());
    showSettings();
}

void TfrmMain::sbAircontrolChange() {
    m_settings.setSbAircontrol(sbAircontrol->value());
    stAircontrol->setText(m_settings.stAircontrol);
}

void TfrmMain::sbTeamDamageChange() {
    m_settings.setSbTeamDamage(sbTeamDamage->value());
    stTeamDamage->setText(m_settings.stTeamDamage);
}

void TfrmMain::cbIWADChange() {
    m_settings.cbIWAD = cbIWAD->currentIndex();
    iwads::cbIWADChange(m_settings, m_prompter, m_waddir);
}

void TfrmMain::sbOpenZservClick() {
    if (const auto chosen = m_prompter.openFile(customExeDialog(hostOs()))) {
        m_settings.leCustomExe = *chosen;
        showSettings();
    }
}

void TfrmMain::Run1Click() {
    btnRun->click();
}
void TfrmMain::Save1Click() {
    btnApply->click();
}
void TfrmMain::Load1Click() {
    btnLoad->click();
}
void TfrmMain::Reset1Click() {
    btnReset->click();
}
void TfrmMain::MOTD1Click() {
    btnMOTD->click();
}
void TfrmMain::Accesslist1Click() {
    btnAdvRcon->click();
}
void TfrmMain::Banlist1Click() {
    btnBanlist->click();
}
void TfrmMain::DMFLAGS1Click() {
    btnEDMF->click();
}
void TfrmMain::DMFLAGS21Click() {
    btnEDFM2->click();
}

void TfrmMain::Maplist1Click() {
    m_settings.setCbMaplist(true);
    showSettings();
    btnMaplist->click();
}

void TfrmMain::ServerConsole1Click() {
    m_server->console().showConsole();
}

// With the supervised server running, quitting asks first; a server stopped for it
// quits once it has ended.
void TfrmMain::Exit1Click() {
    if (m_server->readyToQuit([] { QCoreApplication::exit(0); }))
        QCoreApplication::exit(0);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!m_server->readyToQuit([this] { close(); })) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}
