// The two pages of the main window: the groups, their controls and how they line up.
#include "app/columnpage.h"
#include "app/main.h"

#include "ftp/bansurledit.h"
#include "settings/gametypes.h"
#include "settings/numberedit.h"
#include "settings/settingsbinder.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Caption in the first column, field in the second, an optional button in the third.
class Rows {
  public:
    explicit Rows(QGroupBox* group) : m_grid(new QGridLayout(group)) {
        m_grid->setColumnStretch(1, 1);
    }

    QGridLayout* grid() const { return m_grid; }

    void add(const QString& caption, QWidget* field, QWidget* extra = nullptr) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        m_grid->addWidget(label, m_row, 0);
        m_grid->addWidget(field, m_row, 1, 1, extra ? 1 : 2);
        if (extra)
            m_grid->addWidget(extra, m_row, 2);
        ++m_row;
    }
    // A switch in the caption column that governs the field beside it.
    void add(QCheckBox* governing, QWidget* field) {
        m_grid->addWidget(governing, m_row, 0);
        m_grid->addWidget(field, m_row, 1, 1, 2);
        ++m_row;
    }
    void add(const QString& caption, QLayout* fields) {
        m_grid->addWidget(new QLabel(caption), m_row, 0);
        m_grid->addLayout(fields, m_row, 1, 1, 2);
        ++m_row;
    }
    void skip(int count) { m_row += count; }
    void addWide(QWidget* widget) {
        m_grid->addWidget(widget, m_row, 0, 1, 3);
        ++m_row;
    }
    void addWide(QLayout* layout) {
        m_grid->addLayout(layout, m_row, 0, 1, 3);
        ++m_row;
    }
    // A control whose caption stands to its right.
    void addTrailing(QWidget* field, const QString& caption) {
        auto* label = new QLabel(caption);
        label->setBuddy(field);
        m_grid->addWidget(field, m_row, 0);
        m_grid->addWidget(label, m_row, 1, 1, 2);
        ++m_row;
    }

  private:
    QGridLayout* m_grid;
    int m_row = 0;
};

QGroupBox* group(const QString& title) {
    return new QGroupBox(title);
}

QStringList numbered(const QString& first, int from, int to) {
    QStringList items{first};
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

QLabel* displayText(const char* name, const QString& widest) {
    auto* label = new QLabel;
    label->setObjectName(QLatin1String(name));
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The small "..." button beside a file name.
QToolButton* speedButton(const char* name) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    // Fills its cell, so that a column of buttons lines up with the widest of them.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

QScrollBar* slider(const char* name, int max) {
    auto* bar = new QScrollBar(Qt::Horizontal);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, max);
    bar->setPageStep(1);
    return bar;
}

} // namespace

QWidget* TfrmMain::buildGeneralPage() {
    m_generalPage =
        new ColumnPage({{buildServerOptions()},
                        {buildZservOptions(), buildServerLimits()},
                        {buildGameplayOptions(), buildTeamplay(), buildControlPanel()}});
    m_generalPage->setObjectName(QStringLiteral("General"));
    return m_generalPage;
}

QWidget* TfrmMain::buildAdvancedPage() {
    m_cvarSlot = slot("cvarSlot");
    m_altWadsSlot = slot("altWadsSlot");
    auto* advanced =
        new ColumnPage({{buildBots(), buildLogs(), buildServerAccess(), buildServerVersion()},
                        {buildServerFlags(), m_cvarSlot, buildServerRuntime()},
                        {buildVoteSetup(), buildNewerRules(), m_altWadsSlot}});
    advanced->setObjectName(QStringLiteral("Advanced"));
    return advanced;
}

QGroupBox* TfrmMain::buildServerOptions() {
    QGroupBox* box = group(tr("Server Options"));
    box->setObjectName(QStringLiteral("gbServerOptions"));
    Rows rows(box);
    QStringList gameTypes;
    for (const GameTypeRow& row : gameTypeTable())
        gameTypes << tr(row.caption);
    cbGtype = m_fields->choice("cbGtype", gameTypes);
    rows.add(tr("Gametype:"), cbGtype);
    rows.add(tr("Hostname:"), m_fields->text("edtHostname"));
    rows.add(tr("WAD URL:"), m_fields->text("edtURL"));
    rows.add(tr("Admin E-Mail:"), m_fields->text("edtEmail"));
    rows.add(tr("Advertise options:"),
             m_fields->choice("cbAd", {tr("Don't advertise the server"),
                                       tr("Advertise on the Master"), tr("Advertise on the LAN"),
                                       tr("Advertise on both Master and LAN")}));
    rows.add(tr("Server join password:"), m_fields->password("edtPass"));
    rows.add(tr("UDP Port:"), m_fields->number("sePort"));
    rows.add(tr("Skill level:"),
             m_fields->choice("cbSkill", {tr("0: I'm too young to die"),
                                          tr("1: Hey, not too rough"), tr("2: Hurt me plenty"),
                                          tr("3: Ultra-violence"), tr("4: Nightmare!")}));

    cbIWAD = new QComboBox;
    cbIWAD->setObjectName(QStringLiteral("cbIWAD"));
    connect(cbIWAD, &QComboBox::activated, this,
            [this] { runGuardedHandler(&TfrmMain::applyIwadChoice); });
    rows.add(tr("IWAD:"), cbIWAD);

    m_pwadSlot = slot("pwadSlot");
    rows.addWide(m_pwadSlot);

    btnAdvRcon = button("btnAdvRcon", tr("Advanced"));
    rows.add(tr("RCON password:"), m_fields->password("edtRcon"), btnAdvRcon);

    btnMOTD = button("btnMOTD", tr("Edit..."));
    auto* motd = new QLabel(tr("Message of the Day"));
    motd->setBuddy(btnMOTD);
    rows.grid()->addWidget(motd, rows.grid()->rowCount(), 0, 1, 2);
    rows.grid()->addWidget(btnMOTD, rows.grid()->rowCount() - 1, 2);

    cbMaplist =
        m_fields->switchBox("cbMaplist", tr("Enable maplist"), &ServerSettings::cbMaplist,
                            [this](bool) { runGuardedHandler(&TfrmMain::applyMaplistSwitch); });
    btnMaplist = button("btnMaplist", tr("Edit..."));
    rows.grid()->addWidget(cbMaplist, rows.grid()->rowCount(), 0, 1, 2);
    rows.grid()->addWidget(btnMaplist, rows.grid()->rowCount() - 1, 2);
    return box;
}

QGroupBox* TfrmMain::buildZservOptions() {
    QGroupBox* box = group(tr("ZServ Options"));
    box->setObjectName(QStringLiteral("gbZservOptions"));
    Rows rows(box);

    rbWin32 = new QRadioButton(tr("Win32"));
    rbWin32->setObjectName(QStringLiteral("rbWin32"));
    rbConsole = new QRadioButton(tr("Console"));
    rbConsole->setObjectName(QStringLiteral("rbConsole"));
    // The choice is kept for the same folder run on Windows; here it changes nothing, and
    // the tip says what does.
    const QString runTypeTip =
        tr("On Windows: zserv32.exe, the server in a window of its own (Win32), or zserv.exe "
           "in a console window (Console). On Linux the program is zserv either way: its "
           "output shows in the Server Console, or in a terminal window when \"Close "
           "launcher on server start\" is ticked.");
    rbWin32->setToolTip(runTypeTip);
    rbConsole->setToolTip(runTypeTip);
    auto* runType = new QButtonGroup(box);
    runType->addButton(rbWin32);
    runType->addButton(rbConsole);
    connect(rbWin32, &QRadioButton::toggled, this, [this](bool on) { m_settings.rbWin32 = on; });
    auto* pair = new QHBoxLayout;
    pair->addWidget(rbWin32);
    pair->addWidget(rbConsole);
    pair->addStretch(1);
    rows.add(tr("Run type:"), pair);

    rows.add(tr("Output Config:"), m_fields->text("leOutput"), speedButton("btnOutput"));
    leResponse = m_fields->text("leResponse");
    rows.add(tr("Response file:"), leResponse, speedButton("btnResponse"));
    rows.add(tr("Tervane Config file:"), m_fields->text("leConfig"), speedButton("btnConfig"));
    QPushButton* btnClr = button("btnClr", tr("CLR"));
    connect(btnClr, &QPushButton::clicked, this,
            [this] { runGuardedHandler(&TfrmMain::clearAdditionalParameters); });
    rows.add(tr("Additional parameters:"), m_fields->text("leAddParam"), btnClr);
    return box;
}

QGroupBox* TfrmMain::buildServerLimits() {
    QGroupBox* box = group(tr("Server Limits"));
    box->setObjectName(QStringLiteral("gbServerLimits"));
    Rows rows(box);
    const QStringList clients = numbered(tr("Unlimited"), 1, 100);
    rows.add(tr("Max. Clients:"), m_fields->choice("cbMaxclients", clients));
    rows.add(tr("Max. Players:"), m_fields->choice("cbMaxplayers", clients),
             forcedNote("cbMaxplayers"));
    rows.add(tr("Max. Clients per IP:"),
             m_fields->choice("cbIPLimit", numbered(tr("Unlimited"), 1, 16)));
    rows.add(tr("FragLimit:"), m_fields->number("seFraglimit"), forcedNote("seFraglimit"));
    rows.add(tr("KillLimit:"), m_fields->number("seKillLimit"));
    rows.add(tr("TimeLimit:"), m_fields->number("seTimelimit"));

    rows.add(tr("SpamLimit:"), m_fields->number("seSpam"), forcedNote("seSpam"));
    rows.add(tr("SpamWindow (seconds):"), m_fields->number("seSpamW"), forcedNote("seSpamW"));
    rows.add(tr("DeathLimit (seconds):"), m_fields->number("seDeathLimit"),
             forcedNote("seDeathLimit"));
    return box;
}

QGroupBox* TfrmMain::buildGameplayOptions() {
    QGroupBox* box = group(tr("Gameplay Options"));
    box->setObjectName(QStringLiteral("gbGameplayOptions"));
    Rows rows(box);
    rows.add(tr("Gravity:"), m_fields->text("edtGravity"));

    sbAircontrol = slider("sbAircontrol", 256);
    connect(sbAircontrol, &QScrollBar::valueChanged, this,
            [this] { runGuardedHandler(&TfrmMain::showAircontrolMove); });
    stAircontrol = displayText("stAircontrol", QStringLiteral("0,00390625"));
    rows.add(tr("AirControl:"), sbAircontrol, stAircontrol);

    const struct {
        const char* field;
        const char* button;
        QString caption;
        QPushButton*& edit;
    } flags[] = {
        {"edtDMFlags", "btnEDMF", tr("DMFlags:"), btnEDMF},
        {"edtDMFlags2", "btnEDFM2", tr("DMFlags 2:"), btnEDFM2},
        {"edtDMFlags3", "btnEDFM3", tr("DMFlags 3:"), btnEDFM3},
    };
    for (const auto& f : flags) {
        QLineEdit* field = m_fields->text(f.field);
        // After the binder's own hold of the table's length.
        connect(field, &QLineEdit::textEdited, this, [this, field] { holdFlagsLength(field); });
        f.edit = button(f.button, tr("Edit..."));
        rows.add(f.caption, field, f.edit);
    }

    sbTeamDamage = slider("sbTeamDamage", 100);
    connect(sbTeamDamage, &QScrollBar::valueChanged, this,
            [this] { runGuardedHandler(&TfrmMain::showTeamDamageMove); });
    stTeamDamage = displayText("stTeamDamage", QStringLiteral("100"));
    auto* percent = new QHBoxLayout;
    percent->setSpacing(2);
    percent->addWidget(stTeamDamage);
    percent->addWidget(new QLabel(tr("%")));
    auto* friendlyFire = new QLabel(tr("FriendlyFire:"));
    friendlyFire->setBuddy(sbTeamDamage);
    const int row = rows.grid()->rowCount();
    rows.grid()->addWidget(friendlyFire, row, 0);
    rows.grid()->addWidget(sbTeamDamage, row, 1);
    rows.grid()->addLayout(percent, row, 2);
    return box;
}

QGroupBox* TfrmMain::buildTeamplay() {
    QGroupBox* box = group(tr("Teamplay"));
    box->setObjectName(QStringLiteral("gbTeamplay"));
    Rows rows(box);
    rows.add(tr("Scorelimit:"), m_fields->number("seScorelimit"));
    rows.add(tr("Teams:"), m_fields->choice("cbMaxteams", {tr("2"), tr("3"), tr("4")}));
    QComboBox* cbBalance =
        m_fields->choice("cbBalance", {tr("Auto"), tr("Unlimited"), tr("Custom")});
    connect(cbBalance, &QComboBox::activated, this,
            [this] { runGuardedHandler(&TfrmMain::applyBalanceChoice); });
    QStringList perTeam;
    for (int i = 1; i <= 8; ++i)
        perTeam << QString::number(i);
    cbPlayersPerTeam = m_fields->choice("cbPlayersPerTeam", perTeam);
    rows.add(tr("Players/Team:"), cbBalance, cbPlayersPerTeam);
    rows.add(m_fields->switchBox("cbOverTime", tr("Overtime")), forcedNote("cbOverTime"));
    return box;
}

QGroupBox* TfrmMain::buildControlPanel() {
    QGroupBox* box = group(tr("Control Panel"));
    box->setObjectName(QStringLiteral("gbControlPanel"));
    auto* column = new QVBoxLayout(box);
    btnRun = button("btnRun", tr("Run Server"));
    btnApply = button("btnApply", tr("Save Settings"));
    btnReset = button("btnReset", tr("Reset to defaults"));
    connect(btnReset, &QPushButton::clicked, this,
            [this] { runGuardedHandler(&TfrmMain::resetSettings); });
    btnLoad = button("btnLoad", tr("Load Settings"));
    QPushButton* btnExit = button("btnExit", tr("Exit"));
    connect(btnExit, &QPushButton::clicked, this, &TfrmMain::close);
    for (QPushButton* each : {btnRun, btnApply, btnReset, btnLoad, btnExit})
        column->addWidget(each);
    return box;
}

QGroupBox* TfrmMain::buildBots() {
    QGroupBox* box = group(tr("Bots"));
    box->setObjectName(QStringLiteral("gbBots"));
    Rows rows(box);
    rows.add(tr("Permanent bots:"), m_fields->choice("cbPermBots", numbered(tr("None"), 1, 16)));
    rows.add(tr("Keep min. players:"),
             m_fields->choice("cbMinplayers", numbered(tr("Disabled"), 2, 16)));
    rows.add(tr("Remove temp bots:"), m_fields->choice("cbRmBots", {tr("By one"), tr("All")}),
             button("btnBotEdit", tr("Bot Editor...")));
    return box;
}

QGroupBox* TfrmMain::buildLogs() {
    QGroupBox* box = group(tr("Logs"));
    box->setObjectName(QStringLiteral("gbLogs"));
    Rows rows(box);
    // The five switches in two columns, read down each column.
    QCheckBox* logs[] = {m_fields->switchBox("cbGenLog", tr("Keep a general log")),
                         m_fields->switchBox("cbConnLog", tr("Keep a connection log")),
                         m_fields->switchBox("cbWeapLog", tr("Keep a weapon log")),
                         m_fields->switchBox("cbFragLog", tr("Keep a frag log")),
                         m_fields->switchBox("cbDbgLog", tr("Keep a debug log"))};
    for (int i = 0; i < 5; ++i)
        rows.grid()->addWidget(logs[i], i % 3, i < 3 ? 0 : 1, 1, i < 3 ? 1 : 2);
    rows.skip(3);
    rows.add(tr("Log Disposal:"),
             m_fields->choice("cbDisposal", {tr("Keep logs"), tr("Move to \"old-logs\" dir"),
                                             tr("Delete logs")}));
    return box;
}

QGroupBox* TfrmMain::buildServerAccess() {
    QGroupBox* box = group(tr("Server Access"));
    box->setObjectName(QStringLiteral("gbServerAccess"));
    Rows rows(box);
    rows.add(tr("Access list:"), m_fields->text("edtACL"));
    btnBanlist = button("btnBanlist", tr("Edit..."));
    auto* banlist = new QLabel(tr("Banlist"));
    banlist->setBuddy(btnBanlist);
    const int row = rows.grid()->rowCount();
    rows.grid()->addWidget(banlist, row, 0, 1, 2);
    rows.grid()->addWidget(btnBanlist, row, 2);

    leBansURL = new BansUrlEdit;
    leBansURL->setObjectName(QStringLiteral("leBansURL"));
    connect(leBansURL, &BansUrlEdit::textChanged, this, [this](const QString& url) {
        m_settings.leBansURL = url;
        sayValueProblem(leBansURL->objectName());
    });
    m_fields->addView([this] {
        if (leBansURL->text() != m_settings.leBansURL)
            leBansURL->setText(m_settings.leBansURL);
    });
    auto* caption = new QLabel(tr("Load additional bans from this URL:"));
    caption->setBuddy(leBansURL);
    rows.grid()->addWidget(caption, row + 1, 0, 1, 3);
    rows.grid()->addWidget(leBansURL, row + 2, 0, 1, 2);
    rows.grid()->addWidget(button("btnFTPbans", tr("Edit by FTP")), row + 2, 2);
    return box;
}

QGroupBox* TfrmMain::buildServerFlags() {
    QGroupBox* box = group(tr("Additional Server Flags"));
    box->setObjectName(QStringLiteral("gbServerFlags"));
    Rows rows(box);
    rows.addWide(m_fields->switchBox("cbUnlag", tr("Unlagged Server")));
    rows.addWide(m_fields->switchBox("cbUnlagReport", tr("Unlag report")));
    rows.addWide(m_fields->switchBox("cbResend", tr("Resend lost packets")));
    rows.addWide(m_fields->switchBox("cbNoDisturb", tr("Players can't hear spectators' chat")));
    rows.addWide(m_fields->switchBox("cbRestart", tr("Restart empty maps")));
    rows.addWide(m_fields->switchBox("cbPain", tr("Limit Pain Elementals to 20 Lost Souls")));
    cbAutoRestart = m_fields->switchBox("cbAutoRestart", tr("Restart server if crashed"));
    rows.addWide(cbAutoRestart);
    rows.addWide(m_fields->switchBox("cbUPNP", tr("Automatic port forwarding (UPnP)")));
    rows.addWide(m_fields->switchBox("cbBackground", tr("Run in background")));
    return box;
}

QGroupBox* TfrmMain::buildServerRuntime() {
    QGroupBox* box = group(tr("Server Runtime"));
    box->setObjectName(QStringLiteral("gbServerRuntime"));
    Rows rows(box);
    rows.add(tr("Bind to IP address:"), m_fields->text("leLocalIP"));

    cbBatch = m_fields->switchBox("cbBatch", tr("Create batch file on server start"),
                                  &ServerSettings::cbBatch,
                                  [this](bool) { runGuardedHandler(&TfrmMain::applyBatchSwitch); });
    rows.add(cbBatch, m_fields->text("edtBatch"));

    QToolButton* sbOpenZserv = speedButton("sbOpenZserv");
    connect(sbOpenZserv, &QToolButton::clicked, this,
            [this] { runGuardedHandler(&TfrmMain::chooseCustomExecutable); });
    QLineEdit* leCustomExe = m_fields->text("leCustomExe");
    connect(leCustomExe, &QLineEdit::editingFinished, this,
            [this] { runGuardedHandler(&TfrmMain::updateDialect); });
    rows.add(tr("Custom ZServ executable:"), leCustomExe, sbOpenZserv);

    QCheckBox* cbDelay = m_fields->switchBox("cbDelay", tr("Start server at this time"));
    dtpDelay = new QTimeEdit;
    dtpDelay->setObjectName(QStringLiteral("dtpDelay"));
    dtpDelay->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    connect(dtpDelay, &QTimeEdit::timeChanged, this,
            [this](QTime time) { m_settings.dtpDelay = time; });
    rows.add(cbDelay, dtpDelay);
    rows.addWide(m_fields->switchBox("cbCloseProgram", tr("Close launcher on server start")));
    return box;
}

// Which server the files are for, and what was found to decide it.
QGroupBox* TfrmMain::buildServerVersion() {
    QGroupBox* box = group(tr("Server Version"));
    box->setObjectName(QStringLiteral("gbServerVersion"));
    Rows rows(box);
    QComboBox* cbServerVersion =
        m_fields->choice("cbServerVersion", {tr("Automatic"), tr("1.10"), tr("1.08")});
    connect(cbServerVersion, &QComboBox::activated, this,
            [this] { runGuardedHandler(&TfrmMain::applyServerVersionChoice); });
    rows.add(tr("Server version:"), cbServerVersion);
    lbServerVersion = new QLabel;
    lbServerVersion->setObjectName(QStringLiteral("lbServerVersion"));
    // What was found changes after the window took its size: the text wraps within the
    // column instead of widening the page past it.
    lbServerVersion->setWordWrap(true);
    lbServerVersion->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    rows.addWide(lbServerVersion);
    return box;
}

// Settings only the newer server has; the server version disables them for the older one.
QGroupBox* TfrmMain::buildNewerRules() {
    QGroupBox* box = group(tr("Game Rules"));
    box->setObjectName(QStringLiteral("gbGameRules"));
    Rows rows(box);
    rows.add(tr("Player join password:"), m_fields->password("edtJoinPassword"));
    rows.add(tr("TeamKillLimit:"), m_fields->number("seTeamKillLimit"));
    rows.add(tr("Lives (Survival):"), m_fields->number("seMaxLives"));
    rows.add(tr("Warm-up (Duel, minutes):"), m_fields->number("seWarmupTime"));
    return box;
}

QGroupBox* TfrmMain::buildVoteSetup() {
    QGroupBox* box = group(tr("Vote Setup"));
    box->setObjectName(QStringLiteral("gbVoteSetup"));
    Rows rows(box);
    rows.grid()->setColumnStretch(0, 0);
    rows.addWide(m_fields->switchBox("cbMapReset", tr("Allow map reset")));
    rows.addWide(m_fields->switchBox("cbChangeMap", tr("Allow map change")));
    rows.addTrailing(m_fields->number("seMapPercent"), tr("Percentage needed to pass these votes"));
    rows.addTrailing(m_fields->number("semapskip"), tr("How many maps must be played before"));
    rows.addWide(m_fields->switchBox("cbkick", tr("Allow player kick in coop")));
    rows.addTrailing(m_fields->number("sekickpercent"), tr("Percentage needed to pass this vote"));
    rows.addTrailing(m_fields->number("sevotelimit"), tr("Max. votes per map"));
    rows.addTrailing(m_fields->number("sevoteduration"), tr("Vote duration (sec)"));
    return box;
}
