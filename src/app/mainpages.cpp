// The two pages of the main window: which groups they hold, in which columns, and the
// Control Panel.
#include "app/columnpage.h"
#include "app/main.h"

#include "app/pages/botsgroup.h"
#include "app/pages/gameplaygroup.h"
#include "app/pages/gamerulesgroup.h"
#include "app/pages/logsgroup.h"
#include "app/pages/pagecontrols.h"
#include "app/pages/serveraccessgroup.h"
#include "app/pages/serverflagsgroup.h"
#include "app/pages/serverlimitsgroup.h"
#include "app/pages/serveroptionsgroup.h"
#include "app/pages/serverruntimegroup.h"
#include "app/pages/serverversiongroup.h"
#include "app/pages/teamplaygroup.h"
#include "app/pages/votesetupgroup.h"
#include "app/pages/zservoptionsgroup.h"

#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

// Builds the General and Advanced pages and the Control Panel. Each settings group passes through
// added, which puts it in m_groups, where the dialect and forced values reach it, and has the
// settings shown again when it reports changedMany. The pages leave slots for the PWAD panel, the
// cvar group and the alternative WADs; createGroups fills them and finds buttons by name, so the
// pages must be built before it runs.
template <typename Group> Group* TfrmMain::added(Group* group) {
    m_groups << group;
    connect(group, &PageGroup::changedMany, this, &TfrmMain::showSettings);
    return group;
}

QWidget* TfrmMain::buildGeneralPage() {
    m_serverOptions = added(new ServerOptionsGroup(*m_fields, m_settings, m_prompter));
    connect(m_serverOptions, &ServerOptionsGroup::iwadChosen, this,
            [this] { runGuardedHandler(&TfrmMain::applyIwadChoice); });
    m_zservOptions = added(new ZservOptionsGroup(*m_fields, m_settings, m_prompter));
    // Held by a local only: nothing else here needs it by name, and m_groups still reaches it.
    // Groups used elsewhere in the window get a member.
    auto* limits = added(new ServerLimitsGroup(*m_fields, m_settings, m_prompter));
    m_gameplay = added(new GameplayGroup(*m_fields, m_settings, m_prompter));
    auto* teamplay = added(new TeamplayGroup(*m_fields, m_settings, m_prompter));
    // Each inner list is one column, so this page has three: the server options alone, two groups,
    // then two groups above the Control Panel.
    m_generalPage = new ColumnPage(
        {{m_serverOptions}, {m_zservOptions, limits}, {m_gameplay, teamplay, buildControlPanel()}});
    m_generalPage->setObjectName(QStringLiteral("General"));
    return m_generalPage;
}

QWidget* TfrmMain::buildAdvancedPage() {
    // The slots are created empty and placed in their columns below, which fixes where the editors
    // appear before these exist.
    m_cvarSlot = pagecontrols::slot("cvarSlot");
    m_altWadsSlot = pagecontrols::slot("altWadsSlot");
    auto* bots = added(new BotsGroup(*m_fields, m_settings, m_prompter));
    auto* logs = added(new LogsGroup(*m_fields, m_settings, m_prompter));
    m_serverAccess = added(new ServerAccessGroup(*m_fields, m_settings, m_prompter));
    // The signal carries the name of the edited control, which sayValueProblem needs to choose the
    // problem to report.
    connect(m_serverAccess, &ServerAccessGroup::edited, this, &TfrmMain::sayValueProblem);
    m_serverVersion = added(new ServerVersionGroup(*m_fields, m_settings, m_prompter));
    // applyServerVersionChoice reads the choice from m_settings, so the group must have stored it
    // before it sends the signal.
    connect(m_serverVersion, &ServerVersionGroup::versionChosen, this,
            [this] { runGuardedHandler(&TfrmMain::applyServerVersionChoice); });
    auto* flags = added(new ServerFlagsGroup(*m_fields, m_settings, m_prompter));
    auto* runtime = added(new ServerRuntimeGroup(*m_fields, m_settings, m_prompter));
    connect(runtime, &ServerRuntimeGroup::executableWanted, this,
            [this] { runGuardedHandler(&TfrmMain::chooseCustomExecutable); });
    // Another executable may be another server version, so the dialect is found again.
    connect(runtime, &ServerRuntimeGroup::executableEdited, this,
            [this] { runGuardedHandler(&TfrmMain::updateDialect); });
    auto* votes = added(new VoteSetupGroup(*m_fields, m_settings, m_prompter));
    auto* rules = added(new GameRulesGroup(*m_fields, m_settings, m_prompter));
    auto* advanced = new ColumnPage({{bots, logs, m_serverAccess, m_serverVersion},
                                     {flags, m_cvarSlot, runtime},
                                     {votes, rules, m_altWadsSlot}});
    advanced->setObjectName(QStringLiteral("Advanced"));
    return advanced;
}

QGroupBox* TfrmMain::buildControlPanel() {
    auto* box = new QGroupBox(tr("Control Panel"));
    box->setObjectName(QStringLiteral("gbControlPanel"));
    auto* column = new QVBoxLayout(box);
    // Run, Save and Load get their handlers in createGroups, through connectButton. Reset and Exit
    // are connected here; connecting them there too would run them twice per click.
    btnRun = pagecontrols::button("btnRun", tr("Run Server"));
    btnApply = pagecontrols::button("btnApply", tr("Save Settings"));
    btnReset = pagecontrols::button("btnReset", tr("Reset to defaults"));
    connect(btnReset, &QPushButton::clicked, this,
            [this] { runGuardedHandler(&TfrmMain::resetSettings); });
    btnLoad = pagecontrols::button("btnLoad", tr("Load Settings"));
    QPushButton* btnExit = pagecontrols::button("btnExit", tr("Exit"));
    connect(btnExit, &QPushButton::clicked, this, &TfrmMain::close);
    for (QPushButton* each : {btnRun, btnApply, btnReset, btnLoad, btnExit})
        column->addWidget(each);
    return box;
}

QWidget* TfrmMain::pwadSlot() const {
    // Usable only after buildGeneralPage, which sets m_serverOptions.
    return m_serverOptions->pwadSlot();
}
