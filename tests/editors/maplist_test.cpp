/*
 * Drives the map list window with simulated clicks and key presses and checks what ends up in the
 * settings, the list widget and the count label. The fixture owns the settings, the WADs and a
 * scripted prompter that the window works on, so a test can change them first and then show or
 * reload the window. Names reach the drop-down from the chosen IWAD or from the maps of the WADs,
 * and go from there, or from typed text, into the list. Later tests supply readable and unreadable
 * WADs, which changes what is offered.
 */
#include "editors/maplistwindow.h"
#include "settings/serversettings.h"
#include "support/scriptedprompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class MaplistTest : public ::testing::Test {
  protected:
    // This body runs after the window member is constructed, so the window has to pick up the IWAD
    // choice when it is shown, not when it is built.
    MaplistTest() {
        settings.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"),
                                QStringLiteral("The Ultimate DOOM"), ServerSettings::kCustomItem};
        settings.cbIWAD = 0;
    }
    // Runs before any member is destroyed, so the window closes while its settings and prompter
    // still exist.
    ~MaplistTest() override { window.close(); }

    ServerSettings settings;
    QList<serverwads::ServerWad> wads; // what the window reads as the server's WADs
    ScriptedPrompter prompter;
    // Declared last because it refers to the members above: it is built after them and destroyed
    // before them. The lambda reads wads at the time of the call, so a test can fill the list
    // after construction.
    TfrmMaplist window{settings, [this] { return wads; }, prompter};

    // Finds a widget by type and object name. EXPECT_NE records which name is missing; the ASSERT
    // macros cannot be used in a function that returns a value.
    template <typename T> T* child(const char* name) {
        T* widget = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* combo() { return child<QComboBox>("cbMaps"); }
    QListWidget* list() { return child<QListWidget>("lbMaps"); }
    QString count() { return child<QLabel>("lbMapCount")->text(); }
    void click(const char* name) {
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
    }
    QStringList shownList() {
        QStringList items;
        for (int i = 0; i < list()->count(); ++i)
            items << list()->item(i)->text();
        return items;
    }
    // Sends real key events, so limits on typed input apply as they do for a user. An empty text
    // just clears the field.
    void type(const QString& text) {
        combo()->clearEditText();
        QTest::keyClicks(combo()->lineEdit(), text);
    }
    // The settings and the window must never disagree.
    void expectList(const QStringList& expected) {
        EXPECT_EQ(settings.lbMaps, expected);
        EXPECT_EQ(shownList(), expected);
        EXPECT_EQ(count(), QStringLiteral("Total maps: %1").arg(expected.size()));
    }
};

TEST_F(MaplistTest, ShowingOffersTheNamesOfTheChosenIwadWithNoneSelected) {
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MapList Editor"));
    EXPECT_EQ(combo()->count(), 32);
    EXPECT_EQ(combo()->currentIndex(), -1);
    EXPECT_EQ(combo()->currentText(), QString());
    EXPECT_EQ(count(), QStringLiteral("Total maps: 0"));
    EXPECT_FALSE(child<QCheckBox>("cbRandom")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>("cbRandom")->isChecked());

    click("btnFull");
    // The window is hidden and shown again so that it takes up the changed IWAD choice and offers
    // 36 names instead of 32.
    window.hide();
    settings.cbIWAD = 1;
    window.show();
    EXPECT_EQ(combo()->count(), 36);
    EXPECT_EQ(combo()->itemText(35), QStringLiteral("e4m9"));
    EXPECT_EQ(settings.lbMaps.size(), 32); // the list of another IWAD stays
    click("btnFull");
    EXPECT_EQ(settings.lbMaps.first(), QStringLiteral("e1m1"));
    // Given the settings' own list, this checks that the widget and the label agree with it.
    expectList(settings.lbMaps);
    EXPECT_EQ(count(), QStringLiteral("Total maps: 36"));
}

TEST_F(MaplistTest, EnterAddsAndAdvancesThroughTheOfferedNames) {
    window.show();
    // Index 4 is map05. Each Enter adds the current name and moves one on, so three of them leave
    // map08 showing, and Enter pressed in the list widget adds that one too.
    combo()->setCurrentIndex(4);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(combo()->lineEdit(), Qt::Key_Return);
    expectList({"map05", "map06", "map07"});
    EXPECT_EQ(combo()->currentText(), QStringLiteral("map08"));
    QTest::keyClick(list(), Qt::Key_Return);
    expectList({"map05", "map06", "map07", "map08"});

    // The last of the 32 names: after adding it the selection wraps round to the first.
    combo()->setCurrentIndex(31);
    click("btnAdd");
    EXPECT_EQ(combo()->currentIndex(), 0);
    EXPECT_EQ(combo()->currentText(), QStringLiteral("map01"));
}

// Names typed one after another, each added with Enter, never run together in the field,
// whether the name added was offered (the next is proposed, selected) or not (cleared).
TEST_F(MaplistTest, TheNextNameTypedAfterEnterReplacesTheField) {
    window.show();
    combo()->lineEdit()->setFocus();
    // Names match the offered ones by exact case. MAP01 is not offered, so the field is cleared
    // with nothing selected; map05 moves the selection from -1 to 0 and proposes map01; MAP02
    // clears the field and leaves 0; map09 moves on to 1, which is map02.
    for (const char* name : {"MAP01", "map05", "MAP02", "map09"}) {
        QTest::keyClicks(combo()->lineEdit(), QLatin1String(name));
        QTest::keyClick(combo()->lineEdit(), Qt::Key_Return);
    }
    expectList({"MAP01", "map05", "MAP02", "map09"});
    EXPECT_EQ(combo()->currentText(), QStringLiteral("map02")); // what Enter would add next
    QTest::keyClick(combo()->lineEdit(), Qt::Key_Return);
    expectList({"MAP01", "map05", "MAP02", "map09", "map02"});
}

TEST_F(MaplistTest, TypedNamesFollowTheAddRules) {
    window.show();
    type(QStringLiteral("map05"));
    click("btnAdd");
    EXPECT_EQ(combo()->currentText(), QStringLiteral("map01")); // no selection counted as -1

    type(QStringLiteral("MAP05"));
    click("btnAdd");
    EXPECT_EQ(combo()->currentText(), QString()); // a name not offered is cleared
    EXPECT_EQ(combo()->currentIndex(), 0);

    // A name with a space and an empty one add nothing. A longer name is cut to eight characters
    // while typing, and a name already in the list may be added again.
    type(QStringLiteral("e1m1 x"));
    click("btnAdd");
    type(QString());
    click("btnAdd");
    type(QStringLiteral("abcdefghij"));
    EXPECT_EQ(combo()->currentText(), QStringLiteral("abcdefgh"));
    click("btnAdd");
    type(QStringLiteral("map05"));
    click("btnAdd");
    expectList({"map05", "MAP05", "abcdefgh", "map05"});
    EXPECT_EQ(combo()->count(), 32); // typed names never become offered ones
}

// The user types a name and adds it with Enter or with a click on Add (leaving the edit):
// the selection moves on from the item the user chose, none counting as -1, never from
// the item the typed name equals.
enum class AddBy { EnterKey, Click };

// One typed name, with the state of the drop-down before and after it is added.
struct TypedCase {
    int chosen; // the item picked in the drop-down before typing, -1 for none
    const char* typed;
    AddBy by;
    const char* shownAfter;
    int selectedAfter;
};

class MaplistTypedTest : public MaplistTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(MaplistTypedTest, AddMovesTheChosenSelectionOn) {
    const TypedCase c = GetParam();
    window.show();
    window.activateWindow();
    // Keyboard focus takes effect only in an active window, so the test stops here if activation
    // fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    if (c.chosen >= 0) {
        combo()->setFocus();
        // Down from the first item walks the drop-down's items as the user does.
        combo()->setCurrentIndex(0);
        for (int i = 0; i < c.chosen; ++i)
            QTest::keyClick(combo(), Qt::Key_Down);
        ASSERT_EQ(combo()->currentIndex(), c.chosen);
    }
    combo()->lineEdit()->setFocus();
    type(QLatin1String(c.typed));
    if (c.by == AddBy::EnterKey)
        QTest::keyClick(combo()->lineEdit(), Qt::Key_Return);
    else
        click("btnAdd");
    expectList({QLatin1String(c.typed)});
    EXPECT_EQ(combo()->currentText(), QLatin1String(c.shownAfter));
    EXPECT_EQ(combo()->currentIndex(), c.selectedAfter);
}

// With index 3 chosen, adding map10 leads to index 4, map05, and not to map11. From 31 it wraps to
// 0. MAP10 in capitals is not offered, so the field is emptied and the selection stays where it
// was, at 3 or -1.
INSTANTIATE_TEST_SUITE_P(EnterAndClick, MaplistTypedTest,
                         ::testing::Values(TypedCase{-1, "map05", AddBy::EnterKey, "map01", 0},
                                           TypedCase{-1, "map05", AddBy::Click, "map01", 0},
                                           TypedCase{3, "map10", AddBy::EnterKey, "map05", 4},
                                           TypedCase{3, "map10", AddBy::Click, "map05", 4},
                                           TypedCase{31, "map05", AddBy::Click, "map01", 0},
                                           TypedCase{3, "MAP10", AddBy::Click, "", 3},
                                           TypedCase{-1, "MAP10", AddBy::EnterKey, "", -1}));

TEST_F(MaplistTest, RemoveTakesEverySelectedEntryAndDeleteKeyToo) {
    settings.lbMaps = {"a", "b", "c", "d", "e"};
    window.show();
    list()->item(0)->setSelected(true);
    list()->item(2)->setSelected(true);
    list()->item(3)->setSelected(true);
    // NoUpdate moves the focus to "c" without touching the three selected rows, so focus and
    // selection can be told apart.
    list()->setCurrentRow(2, QItemSelectionModel::NoUpdate);
    click("sbUp"); // only the focused entry moves
    expectList({"a", "c", "b", "d", "e"});
    EXPECT_EQ(list()->currentRow(), 1);

    list()->clearSelection();
    // Rows shift as entries go. Removing 0, 1 and 3 in that order without allowing for it would
    // leave c, d and e instead of b and e.
    for (int row : {0, 1, 3})
        list()->item(row)->setSelected(true);
    click("btnRemove");
    expectList({"b", "e"});
    // With nothing selected, Remove changes nothing.
    click("btnRemove");
    expectList({"b", "e"});

    list()->item(1)->setSelected(true);
    QTest::keyClick(list(), Qt::Key_Delete, Qt::ShiftModifier);
    expectList({"b"});
}

TEST_F(MaplistTest, UpAndDownStopAtTheEnds) {
    settings.lbMaps = {"a", "b", "c"};
    window.show();
    list()->setCurrentRow(0);
    click("sbUp");
    expectList({"a", "b", "c"});
    // Two steps take "a" to the end, with the current row following it; the third step must do
    // nothing.
    click("sbDown");
    click("sbDown");
    expectList({"b", "c", "a"});
    EXPECT_EQ(list()->currentRow(), 2);
    click("sbDown");
    expectList({"b", "c", "a"});
}

TEST_F(MaplistTest, SortClearAndCountAfterLoad) {
    window.show();
    settings.lbMaps = {"map10", "MAP02", "e1m1"};
    // The settings were changed behind the window's back, so the widgets have to be reloaded by
    // hand.
    window.showSettings();
    click("btnSort");
    // The order ignores case: by character code MAP02 would come before e1m1.
    expectList({"e1m1", "MAP02", "map10"});
    type(QStringLiteral("map09"));
    click("btnAdd");
    expectList({"e1m1", "MAP02", "map10", "map09"}); // not kept sorted

    type(QStringLiteral("map03"));
    click("btnClear");
    expectList({});
    EXPECT_EQ(combo()->currentText(), QString());
    EXPECT_EQ(combo()->count(), 32);

    settings.lbMaps = {"m1", "m2", "m3", "m4", "m5"};
    window.showSettings();
    EXPECT_EQ(count(), QStringLiteral("Total maps: 5"));
}

} // namespace

namespace {

using serverwads::ServerWad;
using wadfile::Map;
using wadfile::MapFormat;

// Builds a WAD whose maps were read; problem stays empty.
ServerWad readWad(ServerWad::Role role, const char* name, const QStringList& maps) {
    ServerWad wad{role, QLatin1String(name), {QLatin1String(name), {}}, {}, {}};
    for (const QString& map : maps)
        wad.maps.push_back({map.toLatin1(), MapFormat::Doom});
    return wad;
}

// The opposite case: no maps, and a problem text that the window can show.
ServerWad unreadWad(ServerWad::Role role, const char* name) {
    ServerWad wad{role, QLatin1String(name), {}, {}, {}};
    wad.problem = QStringLiteral("\"%1\" was not found.").arg(QLatin1String(name));
    return wad;
}

QStringList itemsOf(QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The IWAD's two maps replace the 32 fixed names. Names are put in lower case and repeats dropped
// whatever their case: a.wad adds just arena, b.wad is skipped, and c.wad adds just e1m1.
TEST_F(MaplistTest, AReadableIwadOffersTheMapsOfTheWadsInLoadOrder) {
    wads = {readWad(ServerWad::Role::Iwad, "freedoom2.wad", {"MAP01", "MAP02"}),
            readWad(ServerWad::Role::Pwad, "a.wad", {"MAP02", "ARENA"}),
            unreadWad(ServerWad::Role::Pwad, "b.wad"),
            readWad(ServerWad::Role::Pwad, "c.wad", {"arena", "E1M1"})};
    window.show();
    EXPECT_EQ(itemsOf(combo()), (QStringList{"map01", "map02", "arena", "e1m1"}));
    click("btnFull");
    expectList({"map01", "map02", "arena", "e1m1"});
}

TEST_F(MaplistTest, AnUnreadableIwadOffersTheFixedNamesThenThePwadMaps) {
    settings.cbIWAD = 1; // "The Ultimate DOOM"
    wads = {unreadWad(ServerWad::Role::Iwad, "doom.wad"),
            readWad(ServerWad::Role::Pwad, "a.wad", {"E1M1", "E5M1", "CITY"})};
    window.show();
    const QStringList offered = itemsOf(combo());
    // 36 fixed names plus e5m1 and city; E1M1 is among the fixed ones already. Taking the names
    // from index 34 shows the seam between both groups.
    ASSERT_EQ(offered.size(), 38);
    EXPECT_EQ(offered.mid(34), (QStringList{"e4m8", "e4m9", "e5m1", "city"}));
}

TEST_F(MaplistTest, AddMapsFromWadsAppendsOnlyNewNamesAndSaysWhatWasNotRead) {
    wads = {readWad(ServerWad::Role::Iwad, "doom2.wad", {"MAP01", "MAP02", "MAP03"}),
            unreadWad(ServerWad::Role::Pwad, "gone.wad"),
            readWad(ServerWad::Role::Pwad, "a.wad", {"MAP03", "HUB"})};
    settings.lbMaps = {QStringLiteral("Map02"), QStringLiteral("e1m1")};
    window.show();
    EXPECT_EQ(child<QPushButton>("btnWadMaps")->text(), QStringLiteral("Add maps from WADs"));
    click("btnWadMaps");
    // Existing entries keep their place and spelling: Map02 already covers MAP02. MAP03 occurs in
    // two WADs but is added once.
    expectList({"Map02", "e1m1", "map01", "map03", "hub"});
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Warning);
    EXPECT_EQ(prompter.messages[0].text,
              QStringLiteral("Maps were added from the WADs that could be read. Not read:\n"
                             "\"gone.wad\" was not found."));

    // A second click finds no new name, so the list must stay the same.
    click("btnWadMaps");
    expectList({"Map02", "e1m1", "map01", "map03", "hub"});
}

} // namespace
