/*
 * Types and clicks its way through the group of override widgets with real key and mouse events,
 * then checks that the widgets and the ServerSettings behind them agree. Text typed into the three
 * fields shows up in the settings at once, and the Add button joins it into a line of
 * settings.lbCvars, which the list widget mirrors. A test that fills the settings directly calls
 * showSettings() before it touches the list. Refused values reach the scripted prompter, whose
 * recorded messages are compared word for word.
 */
#include "editors/cvargroup.h"
#include "editors/cvarlist.h"
#include "settings/serversettings.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CvarGroupTest : public ::testing::Test {
  protected:
    // Members are built in this order and destroyed in reverse, so the settings and the prompter
    // exist before the group that is handed them and outlive it.
    ServerSettings settings;
    ScriptedPrompter prompter;
    CvarGroup group{settings, prompter};

    // findChild gives null for an unknown name and the callers dereference the result unchecked,
    // so renaming a widget crashes these tests rather than failing an expectation.
    QLineEdit* field(const char* name) { return group.findChild<QLineEdit*>(QLatin1String(name)); }
    QListWidget* list() { return group.findChild<QListWidget*>(QStringLiteral("lbCvars")); }
    void click(const char* name) {
        QTest::mouseClick(group.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    void type(const char* map, const char* cvar, const char* value) {
        for (auto [name, text] : {std::pair{"leCvarMap", map}, std::pair{"leCvarCvar", cvar},
                                  std::pair{"leCvarValue", value}}) {
            // Key clicks insert at the cursor, so without the clear a second call would add to the
            // old text.
            field(name)->clear();
            QTest::keyClicks(field(name), QLatin1String(text));
        }
    }
    QStringList shownList() {
        QStringList items;
        for (int i = 0; i < list()->count(); ++i)
            items << list()->item(i)->text();
        return items;
    }
};

TEST_F(CvarGroupTest, AddTakesTheThreeFieldsAsTyped) {
    EXPECT_EQ(group.title(), QStringLiteral("CVAR Overrides"));
    EXPECT_EQ(group.objectName(), QStringLiteral("gbCvars"));
    type("map07", "teamplay", "1");
    click("btnAddCvar");
    // No typing in between: the fields keep their text after an add, and the same line may stand
    // in the list twice.
    click("btnAddCvar");
    type("map 7", "teamplay", "1");
    click("btnAddCvar");
    const QStringList expected{"map07 teamplay 1", "map07 teamplay 1", "map 7 teamplay 1"};
    EXPECT_EQ(settings.lbCvars, expected);
    EXPECT_EQ(shownList(), expected);
    EXPECT_EQ(field("leCvarMap")->text(), QStringLiteral("map 7"));
    EXPECT_EQ(settings.leCvarValue, QStringLiteral("1"));
}

TEST_F(CvarGroupTest, EmptyFieldOrEnterAddsNothingAndFieldsHoldEightCharacters) {
    type("map07", "teamplay", "");
    click("btnAddCvar");
    type("map07", "teamplay", "1");
    // The three fields are filled by now, so the list can stay empty only because Enter does not
    // act as Add.
    QTest::keyClick(field("leCvarValue"), Qt::Key_Return);
    EXPECT_TRUE(settings.lbCvars.isEmpty());
    EXPECT_EQ(list()->count(), 0);
    // Ten letters typed, eight kept, and the setting holds the shortened text too.
    type("abcdefghij", "x", "y");
    EXPECT_EQ(settings.leCvarMap, QStringLiteral("abcdefgh"));
}

TEST_F(CvarGroupTest, RemoveTakesEverySelectedLineAndClearEmptiesAll) {
    settings.lbCvars = {"a x 1", "b x 2", "c x 3"};
    group.showSettings();
    list()->item(0)->setSelected(true);
    // Rows 0 and 2 leave a gap. Taking row 0 first moves "c x 3" up to row 1, so removal has to
    // allow for the shift.
    list()->item(2)->setSelected(true);
    click("btnRemCvar");
    EXPECT_EQ(settings.lbCvars, QStringList{"b x 2"});
    EXPECT_EQ(shownList(), QStringList{"b x 2"});

    // Typed but not added, so that Clear has fields to empty as well as the list.
    type("map01", "gravity", "400");
    click("btnClearCvars");
    EXPECT_TRUE(settings.lbCvars.isEmpty());
    EXPECT_EQ(list()->count(), 0);
    for (const char* name : {"leCvarMap", "leCvarCvar", "leCvarValue"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_TRUE(settings.leCvarMap.isEmpty() && settings.leCvarCvar.isEmpty() &&
                settings.leCvarValue.isEmpty());
}

TEST_F(CvarGroupTest, VariableTakesTheLongestNameAndCompletesFromTheTable) {
    EXPECT_EQ(field("leCvarCvar")->maxLength(), cvarlist::variableLength());
    EXPECT_EQ(field("leCvarValue")->maxLength(), 255);
    type("map01", "specs_dont_disturb_players", "a value of some thirty letters");
    EXPECT_EQ(settings.leCvarCvar, QStringLiteral("specs_dont_disturb_players"));
    EXPECT_EQ(settings.leCvarValue, QStringLiteral("a value of some thirty letters"));

    // The completer serves the field that has the focus.
    group.show();
    QApplication::setActiveWindow(&group);
    // Activation is asynchronous. If it fails, the test ends here instead of reporting a missing
    // popup further down.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&group));
    QLineEdit* cvar = field("leCvarCvar");
    cvar->setFocus();
    cvar->clear();
    // The typed part lies in the middle of sv_weaponstay, so this passes only if completion
    // matches inside names and not just at their start.
    QTest::keyClicks(cvar, QStringLiteral("weaponst"));
    QCompleter* completer = cvar->completer();
    ASSERT_NE(completer, nullptr);
    QAbstractItemView* popup = completer->popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(completer->completionCount(), 1);
    EXPECT_EQ(completer->currentCompletion(), QStringLiteral("sv_weaponstay"));
    // While the popup is open it takes the keys: Down marks the single row and Return accepts it.
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(cvar->text(), QStringLiteral("sv_weaponstay"));
    // The completer put this text in, not the keyboard, and the setting has to follow that change
    // as well.
    EXPECT_EQ(settings.leCvarCvar, QStringLiteral("sv_weaponstay"));

    // The server's internal settings are not offered.
    completer->setCompletionPrefix(QStringLiteral("developer"));
    EXPECT_EQ(completer->completionCount(), 0);
    // Capitals find the lower-case name, so matching ignores case.
    completer->setCompletionPrefix(QStringLiteral("FRAGLIM"));
    EXPECT_EQ(completer->currentCompletion(), QStringLiteral("fraglimit"));
}

TEST_F(CvarGroupTest, AValueWithSpacesIsAddedInQuotesOrRefusedByName) {
    type("map01", "hostname", "two words");
    click("btnAddCvar");
    EXPECT_EQ(settings.lbCvars, QStringList{"map01 hostname \"two words\""});
    EXPECT_EQ(shownList(), settings.lbCvars);
    EXPECT_TRUE(prompter.messages.isEmpty());

    // The dialect set here decides how the next add quotes. The line added before the switch stays
    // as it was.
    group.setDialect(zserv108());
    type("map01", "hostname", "say \"hi\"");
    click("btnAddCvar");
    EXPECT_EQ(settings.lbCvars, QStringList{"map01 hostname \"two words\""});
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(prompter.messages[0].text,
              QStringLiteral("The value 'say \"hi\"' was not added: it holds a double quote, "
                             "which zserv 1.08 cannot read inside quotes."));
    // A refused value stays in its field, where it can be corrected.
    EXPECT_EQ(field("leCvarValue")->text(), QStringLiteral("say \"hi\""));
}

// Side by side, none over another, the variable wide enough for the longest name.
TEST_F(CvarGroupTest, FieldsStandSideBySideWideEnoughForTheirText) {
    group.show();
    // The layout has to run before the geometries mean anything.
    QApplication::processEvents();
    const QRect map = field("leCvarMap")->geometry();
    const QRect cvar = field("leCvarCvar")->geometry();
    const QRect value = field("leCvarValue")->geometry();
    // QRect::right() is left + width - 1, the last column inside, so a strict comparison rules out
    // an overlap of even one pixel.
    EXPECT_LT(map.right(), cvar.left());
    EXPECT_LT(cvar.right(), value.left());
    const QFontMetrics metrics = field("leCvarCvar")->fontMetrics();
    EXPECT_GT(cvar.width(),
              metrics.horizontalAdvance(QStringLiteral("specs_dont_disturb_players")));
    EXPECT_GT(map.width(), metrics.horizontalAdvance(QStringLiteral("MAP01")));
    EXPECT_GE(value.width(), map.width());
}

} // namespace
