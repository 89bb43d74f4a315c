// The main window's page groups built alone, each over its own settings and binder: what
// they show, what a user edit writes, and what the server version enables.
#include "app/pages/gameplaygroup.h"
#include "app/pages/serverlimitsgroup.h"
#include "app/pages/serverversiongroup.h"
#include "app/pages/zservoptionsgroup.h"
#include "editors/dmflags.h"
#include "serverfiles/forcedvalues.h"
#include "serverfiles/serverdialect.h"
#include "serverfiles/serverversion.h"
#include "settings/serversettings.h"
#include "settings/settingsbinder.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test builds one group over the fixture's own settings, drives it through its child widgets
// or its public calls, and then reads back either the widgets or m_settings. No main window is
// involved, so a test calls fill() and setUpFor() itself whenever the settings or the dialect
// change. The group is a local of the test body and is therefore destroyed before the settings,
// prompter and binder it was constructed with.
class PageGroupsTest : public ::testing::Test {
  protected:
    // The group over this test's settings, shown as the window shows its groups.
    template <typename Group> std::unique_ptr<Group> made(const ServerDialect& dialect) {
        // Settings a test wants shown from the start must be set before this call, since fill()
        // runs here. A later setUpFor() on the same group tests a switch of server version.
        auto group = std::make_unique<Group>(m_fields, m_settings, m_prompter);
        m_fields.show();
        group->fill(m_settings);
        group->setUpFor(dialect);
        return group;
    }
    // Searches all descendants, not just direct children. A missing name is reported with EXPECT
    // because ASSERT can't be used in a function that returns a value, so the caller still
    // receives null.
    template <typename Child> Child* child(const QWidget& group, const char* name) {
        auto* found = group.findChild<Child*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    ServerSettings m_settings;
    ScriptedPrompter m_prompter;
    // Members are built in declaration order, so this has to stay below m_settings, which it is
    // constructed from.
    SettingsBinder m_fields{m_settings, nullptr};
};

TEST_F(PageGroupsTest, TheServerVersionSaysWhatTheFilesAreWrittenForAndWhy) {
    // An explicit choice wins over the program's version (1.10 is ignored in the first case),
    // Automatic names the program that decided it, and an unknown version leaves the reason out.
    const struct {
        int choice;
        QString programVersion;
        QString said;
    } cases[] = {
        {serverversion::Choose108, QStringLiteral("1.10"),
         QStringLiteral("Files are written for zserv 1.08, as chosen.")},
        {serverversion::Automatic, QStringLiteral("1.08.08"),
         QStringLiteral("The server program is zserv 1.08.08: files are written for zserv 1.08.")},
        {serverversion::Automatic, QString(), QStringLiteral("Files are written for zserv 1.08.")},
    };
    auto group = made<ServerVersionGroup>(zserv110());
    for (const auto& c : cases) {
        // No fill() follows, so the group has to read the choice from the settings it was built
        // over. Both inputs are set before setUpFor(), after which the sentence is read.
        m_settings.cbServerVersion = c.choice;
        group->setProgramVersion(c.programVersion);
        group->setUpFor(zserv108());
        EXPECT_EQ(child<QLabel>(*group, "lbServerVersion")->text(), c.said) << c.said.toStdString();
    }
}

TEST_F(PageGroupsTest, TheOlderServerTakesNoThirdFlagsFieldAndShorterFlags) {
    auto group = made<GameplayGroup>(zserv110());
    EXPECT_TRUE(group->flagsButton(3)->isEnabled());
    EXPECT_EQ(child<QLineEdit>(*group, "edtDMFlags")->maxLength(),
              dmflags::fieldLength(zserv110()));

    group->setUpFor(zserv108());
    EXPECT_FALSE(group->flagsButton(3)->isEnabled());
    EXPECT_EQ(group->flagsButton(3)->toolTip(), PageGroup::lackingTip(zserv108()));
    EXPECT_TRUE(group->flagsButton(1)->isEnabled());
    for (const char* name : {"edtDMFlags", "edtDMFlags2", "edtDMFlags3"})
        EXPECT_EQ(child<QLineEdit>(*group, name)->maxLength(), dmflags::fieldLength(zserv108()))
            << name;
    // If both lengths were equal, the checks above would pass even if setUpFor() left the fields
    // alone.
    ASSERT_NE(dmflags::fieldLength(zserv108()), dmflags::fieldLength(zserv110()));
}

TEST_F(PageGroupsTest, ASliderMoveWritesItsSettingAndTheTextBesideShowsIt) {
    auto group = made<GameplayGroup>(zserv110());
    // setValue() signals a change just as a drag does, but only when the value differs from the
    // current one.
    child<QScrollBar>(*group, "sbTeamDamage")->setValue(40);
    EXPECT_EQ(m_settings.sbTeamDamage, 40);
    EXPECT_EQ(child<QLabel>(*group, "stTeamDamage")->text(), m_settings.stTeamDamage);
    EXPECT_EQ(m_settings.stTeamDamage, QStringLiteral("40"));

    // Shown again from settings changed elsewhere, without writing them back.
    m_settings.setSbTeamDamage(75);
    group->fill(m_settings);
    EXPECT_EQ(child<QScrollBar>(*group, "sbTeamDamage")->value(), 75);
    EXPECT_EQ(child<QLabel>(*group, "stTeamDamage")->text(), QStringLiteral("75"));
}

TEST_F(PageGroupsTest, ClearingTheParametersAsksTheWindowToShowEverything) {
    m_settings.leAddParam = QStringLiteral("+set sv_x 1");
    auto group = made<ZservOptionsGroup>(zserv110());
    // Attached after made(), so signals from the first fill are not counted.
    QSignalSpy shown(group.get(), &PageGroup::changedMany);
    child<QPushButton>(*group, "btnClr")->click();
    EXPECT_TRUE(m_settings.leAddParam.isEmpty());
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(PageGroupsTest, OnlyTheOlderServerHasAnOutputConfig) {
    auto group = made<ZservOptionsGroup>(zserv108());
    EXPECT_TRUE(child<QLineEdit>(*group, "leOutput")->isEnabled());
    group->setUpFor(zserv110());
    EXPECT_FALSE(child<QLineEdit>(*group, "leOutput")->isEnabled());
    // Looked up as a plain QWidget because only its enabled state matters.
    EXPECT_FALSE(child<QWidget>(*group, "btnOutput")->isEnabled());
    EXPECT_FALSE(child<QLineEdit>(*group, "leOutput")->toolTip().isEmpty());
}

TEST_F(PageGroupsTest, TheClientChoicesOfferWhatTheServerTakes) {
    auto group = made<ServerLimitsGroup>(zserv108());
    auto* players = child<QComboBox>(*group, "cbMaxplayers");
    // QComboBox has no enabled state per item, so it is read from the model's flags. The row
    // number equals the client count: with a limit of 8, row 8 would be offered and row 9 not.
    const auto offered = [players](int row) {
        return players->model()->flags(players->model()->index(row, 0)).testFlag(Qt::ItemIsEnabled);
    };
    EXPECT_TRUE(offered(zserv108().clientLimit()));
    EXPECT_FALSE(offered(zserv108().clientLimit() + 1));
    group->setUpFor(zserv110());
    EXPECT_TRUE(offered(zserv108().clientLimit() + 1));
}

TEST_F(PageGroupsTest, AForcedValueNoLongerForcedLeavesItsNote) {
    auto group = made<ServerLimitsGroup>(zserv110());
    auto* note = child<QLabel>(*group, "forced_seFraglimit");
    // The first string is the setting's name, matched to the label called "forced_" plus that
    // name; the others become its text and tooltip.
    group->showForced({{"seFraglimit", QStringLiteral("Duel: 1"), QStringLiteral("why")},
                       {"edtHostname", QStringLiteral("elsewhere"), QString()}});
    EXPECT_EQ(note->text(), QStringLiteral("Duel: 1"));
    EXPECT_EQ(note->toolTip(), QStringLiteral("why"));
    EXPECT_TRUE(child<QLabel>(*group, "forced_cbMaxplayers")->text().isEmpty());
    // The list is the complete current state, so a setting absent from it loses both text and
    // tooltip.
    group->showForced({});
    EXPECT_TRUE(note->text().isEmpty());
    EXPECT_TRUE(note->toolTip().isEmpty());
}

} // namespace
