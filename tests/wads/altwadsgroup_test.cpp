/*
 * Works the alternate WADs group as a user would, with mouse clicks and typed keys, and compares
 * both the widgets and the settings behind them. The group writes its changes into the settings
 * object it was built on, so the tests read results straight from there. Changes made to the
 * settings directly show up only after showSettings(). The main WAD box starts empty and is filled
 * by the "sbGetMainWads" button.
 */
#include "settings/serversettings.h"
#include "wads/altwadsgroup.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AltWadsGroupTest : public ::testing::Test {
  protected:
    // The IWAD title stands for "doom2.wad", so taking the main WADs gives three choices: that
    // file, "/w/req.wad" and "opt.wad" without its brackets.
    void SetUp() override {
        settings.cbIWADItems = {"DOOM 2: Hell on Earth", "Custom..."};
        settings.cbIWAD = 0;
        settings.lbPwads = {"/w/req.wad", "[opt.wad]"};
        group = std::make_unique<AltWadsGroup>(settings);
        group->show();
        mainWads = group->findChild<QComboBox*>("cbMainWads");
        memo = group->findChild<QPlainTextEdit*>("mAltWads");
        list = group->findChild<QListWidget*>("lbAltWads");
        // A fatal failure in SetUp() keeps the test body from running, so the tests can use the
        // three pointers unchecked.
        ASSERT_TRUE(mainWads && memo && list);
    }
    // A missing button ends only this helper; the test is marked failed but runs on.
    void click(const char* name) {
        auto* button = group->findChild<QAbstractButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList items(QComboBox* combo) const {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts.append(combo->itemText(i));
        return texts;
    }

    // Declared before the group, and so destroyed after it, because the group works on this
    // object.
    ServerSettings settings;
    std::unique_ptr<AltWadsGroup> group;
    // These three belong to the group and are valid only while it lives.
    QComboBox* mainWads = nullptr;
    QPlainTextEdit* memo = nullptr;
    QListWidget* list = nullptr;
};

TEST_F(AltWadsGroupTest, IsTheAlternateWadsGroup) {
    EXPECT_EQ(group->objectName(), QStringLiteral("gbAltWads"));
    EXPECT_EQ(group->title(), QStringLiteral("Alternate WADS"));
    auto* take = group->findChild<QAbstractButton*>("sbGetMainWads");
    ASSERT_NE(take, nullptr);
    EXPECT_EQ(take->text(), QStringLiteral("<"));
    EXPECT_TRUE(take->font().bold());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_FALSE(mainWads->isEditable());
    // Nothing is offered yet, although the settings already name an IWAD and two PWADs.
    EXPECT_EQ(mainWads->count(), 0);
}

TEST_F(AltWadsGroupTest, BuildsEntriesFromTheChoicesAndTheMemo) {
    click("sbGetMainWads");
    EXPECT_EQ(items(mainWads), QStringList({"doom2.wad", "/w/req.wad", "opt.wad"}));
    EXPECT_EQ(mainWads->currentIndex(), 0);

    // Two returns leave an empty line between the names, which must not turn into an empty part of
    // the entry.
    QTest::keyClicks(memo, "alt1.wad");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "alt2.wad");
    click("btnAddAlt");
    EXPECT_EQ(settings.lbAltWads, QStringList({"doom2.wad=alt1.wad=alt2.wad"}));
    EXPECT_EQ(list->item(0)->text(), settings.lbAltWads.at(0));
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    // Adding clears the selection but keeps the three choices for the next entry.
    EXPECT_EQ(mainWads->currentIndex(), -1);
    EXPECT_EQ(mainWads->count(), 3);

    // The main WAD must be picked again.
    QTest::keyClicks(memo, "x.wad");
    click("btnAddAlt");
    EXPECT_EQ(settings.lbAltWads.size(), 1);

    mainWads->setFocus();
    // From no selection, the first Down reaches row 0 and the second row 1, "/w/req.wad". The
    // assertion makes sure of that before an entry is built from it.
    QTest::keyClick(mainWads, Qt::Key_Down);
    QTest::keyClick(mainWads, Qt::Key_Down);
    ASSERT_EQ(settings.cbMainWads, 1);
    QTest::keyClicks(memo, "y.wad");
    click("btnAddAlt");
    EXPECT_EQ(settings.lbAltWads, QStringList({"doom2.wad=alt1.wad=alt2.wad", "/w/req.wad=y.wad"}));
}

TEST_F(AltWadsGroupTest, RemovesTheSelectedEntriesAndClears) {
    settings.lbAltWads = {"a=1", "b=2", "c=3"};
    // The entries were set behind the group's back, so the list has no rows to select until this
    // call.
    group->showSettings();
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    click("btnRemAlt");
    EXPECT_EQ(settings.lbAltWads, QStringList({"b=2"}));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("b=2"));

    // Fills the choices and the memo first, so that the checks below see them really emptied.
    click("sbGetMainWads");
    QTest::keyClicks(memo, "typed");
    click("btnClrAlt");
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(mainWads->count(), 0);
    EXPECT_TRUE(settings.lbAltWads.isEmpty() && settings.mAltWads.isEmpty());
    EXPECT_TRUE(settings.cbMainWadsItems.isEmpty());
}

} // namespace
