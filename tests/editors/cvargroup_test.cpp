/*
 * Exercises the CVAR group box by typing and clicking, then compares two views of the same data:
 * the ServerSettings it was given and the rows of its list widget. Typed text reaches the settings
 * straight away, and the three buttons must change settings and list together. Data put into the
 * settings from outside appears only after showSettings.
 */
#include "editors/cvargroup.h"
#include "settings/serversettings.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class CvarGroupTest : public ::testing::Test {
  protected:
    ServerSettings settings;
    // Built from the settings above, which therefore have to be declared first and are destroyed
    // last.
    CvarGroup group{settings};

    QLineEdit* field(const char* name) { return group.findChild<QLineEdit*>(QLatin1String(name)); }
    QListWidget* list() { return group.findChild<QListWidget*>(QStringLiteral("lbCvars")); }
    void click(const char* name) {
        QTest::mouseClick(group.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
    // Replaces the text of all three fields by key events, so the length limit of each field
    // applies as it does for a user.
    void type(const char* map, const char* cvar, const char* value) {
        for (auto [name, text] : {std::pair{"leCvarMap", map}, std::pair{"leCvarCvar", cvar},
                                  std::pair{"leCvarValue", value}}) {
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
    // A second click adds the same line again, since duplicates are kept. The space in "map 7" is
    // also taken as typed.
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
    // Return in a filled field must not act as a click on the add button.
    QTest::keyClick(field("leCvarValue"), Qt::Key_Return);
    EXPECT_TRUE(settings.lbCvars.isEmpty());
    EXPECT_EQ(list()->count(), 0);
    type("abcdefghij", "x", "y");
    EXPECT_EQ(settings.leCvarMap, QStringLiteral("abcdefgh"));
}

TEST_F(CvarGroupTest, RemoveTakesEverySelectedLineAndClearEmptiesAll) {
    settings.lbCvars = {"a x 1", "b x 2", "c x 3"};
    group.showSettings();
    // The outer rows are chosen with a gap between them, so removal must cope with rows shifting:
    // once row 0 is gone, "c x 3" is no longer at index 2.
    list()->item(0)->setSelected(true);
    list()->item(2)->setSelected(true);
    click("btnRemCvar");
    EXPECT_EQ(settings.lbCvars, QStringList{"b x 2"});
    EXPECT_EQ(shownList(), QStringList{"b x 2"});

    type("map01", "gravity", "400");
    click("btnClearCvars");
    EXPECT_TRUE(settings.lbCvars.isEmpty());
    EXPECT_EQ(list()->count(), 0);
    for (const char* name : {"leCvarMap", "leCvarCvar", "leCvarValue"})
        EXPECT_TRUE(field(name)->text().isEmpty()) << name;
    EXPECT_TRUE(settings.leCvarMap.isEmpty() && settings.leCvarCvar.isEmpty() &&
                settings.leCvarValue.isEmpty());
}

} // namespace
