/*
 * Drives the message of the day window through its real widgets and compares the memo with
 * settings.mMOTD, the list both sides share. Typing and Clear reach the settings at once, before
 * any button is pressed; showSettings() goes the other way and fills the memo from the settings.
 * Save and the close box then only announce, through the saved signal, how many lines are kept.
 */
#include "editors/motdwindow.h"
#include "settings/serversettings.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

class MotdTest : public ::testing::Test {
  protected:
    // Closes the window while both members are alive, so that whatever closing sets off still
    // finds the settings. They are declared first for the same reason: they are built before the
    // window and destroyed after it.
    ~MotdTest() override { window.close(); }

    ServerSettings settings;
    TfrmMOTD window{settings};

    QPlainTextEdit* memo() { return window.findChild<QPlainTextEdit*>(QStringLiteral("mMOTD")); }
    QPushButton* button(const char* name) {
        return window.findChild<QPushButton*>(QLatin1String(name));
    }
};

TEST_F(MotdTest, StartsWithTheSevenDefaultLines) {
    ASSERT_NE(memo(), nullptr);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MOTD Editor"));
    // Six line breaks make seven lines; the sixth holds a single space and the last is empty.
    EXPECT_EQ(memo()->toPlainText(),
              QStringLiteral("Welcome to the ZDaemon server\n\nhttp://www.zdaemon.org\n\n"
                             "Happy fragging!\n \n"));
    EXPECT_EQ(settings.mMOTD.size(), 7); // showing the lines did not rewrite them
}

TEST_F(MotdTest, ALineThatWrapsOnScreenStaysOneLine) {
    // The window must be shown for the memo to have the width at which it wraps.
    window.show();
    memo()->clear();
    // 60 times five characters, less the last space: 299 characters in one line.
    const QString longLine = QString(QStringLiteral("frag ")).repeated(60).trimmed();
    QTest::keyClicks(memo(), longLine);
    QTest::keyClick(memo(), Qt::Key_Return);
    QTest::keyClicks(memo(), QStringLiteral("second"));
    EXPECT_EQ(memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_GT(memo()->document()->firstBlock().layout()->lineCount(), 1); // wrapped on screen
    // The settings get the lines ended by Return, not the rows the layout makes of them.
    EXPECT_EQ(settings.mMOTD, (QStringList{longLine, "second"}));
}

TEST_F(MotdTest, ClearThenSaveOrCloseBoxLeavesAnEmptyMessage) {
    window.show();
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
    // An empty message is a list with no lines, not a list with one empty line.
    EXPECT_TRUE(settings.mMOTD.isEmpty());
    QTest::mouseClick(button("btnOk"), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(settings.mMOTD.isEmpty());

    window.show();
    QTest::keyClicks(memo(), QStringLiteral("kept"));
    window.close();
    EXPECT_EQ(settings.mMOTD, QStringList{"kept"});
    EXPECT_EQ(button("btnOk")->text(), QStringLiteral("Save"));
}

// Save writes nothing itself, so its message says where the text goes.
TEST_F(MotdTest, SaveAndTheCloseBoxSayHowManyLinesAreKeptForSaveSettings) {
    QSignalSpy saved(&window, &TfrmMOTD::saved);
    window.show();
    memo()->setPlainText(QStringLiteral("one\ntwo\nthree"));
    QTest::mouseClick(button("btnOk"), Qt::LeftButton);
    // Must hold before saved[0] is read.
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toString(),
              QStringLiteral("Message of the day: 3 lines, written by the next Save Settings."));

    window.show();
    memo()->setPlainText(QStringLiteral("solo"));
    window.close();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1][0].toString(),
              QStringLiteral("Message of the day: 1 line, written by the next Save Settings."));

    window.show();
    QTest::mouseClick(button("btnCancel"), Qt::LeftButton);
    // The count covers the whole test, so it stays at the two messages from above.
    EXPECT_EQ(saved.size(), 2); // Cancel keeps nothing new

    // Clear said the message is empty and how to bring it back; once typed into, it is told.
    window.show();
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
    QTest::mouseClick(button("btnOk"), Qt::LeftButton);
    EXPECT_EQ(saved.size(), 2);
    window.show();
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
    QTest::keyClicks(memo(), QStringLiteral("new"));
    QTest::mouseClick(button("btnOk"), Qt::LeftButton);
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[2][0].toString(),
              QStringLiteral("Message of the day: 1 line, written by the next Save Settings."));
}

TEST_F(MotdTest, EachShowingPutsTheFocusInTheMemo) {
    window.show();
    EXPECT_EQ(window.focusWidget(), memo());
    // Moves the focus away first, so that the second showing has something to put right. The
    // window's focusWidget() answers even when the window is not the active one.
    button("btnClear")->setFocus();
    EXPECT_EQ(window.focusWidget(), button("btnClear"));
    window.hide();
    window.show();
    EXPECT_EQ(window.focusWidget(), memo());
}

TEST_F(MotdTest, ShowSettingsTakesTheLinesOfALoadOrReset) {
    settings.mMOTD = ServerSettings::defaultMotd();
    window.showSettings();
    EXPECT_EQ(memo()->toPlainText(), ServerSettings::defaultMotd().join(QLatin1Char('\n')));
    // Filling the memo must not write back to the settings.
    EXPECT_EQ(settings.mMOTD, ServerSettings::defaultMotd());
}

// "\u00a0" is the no-break space, one byte (0xA0) in the settings config.
TEST_F(MotdTest, NoBreakSpaceStaysANoBreakSpace) {
    // QPlainTextEdit::toPlainText() turns this character into an ordinary space, so lines read
    // that way would lose it. Both ways are checked: lines loaded into the memo and lines typed
    // there.
    const QString nbsp(QChar(0xA0));
    settings.mMOTD = {"Welcome" + nbsp + "home", "x"};
    window.showSettings();
    EXPECT_EQ(settings.mMOTD, (QStringList{"Welcome" + nbsp + "home", "x"}));

    window.show();
    memo()->clear();
    QTest::keyClicks(memo(), "Happy" + nbsp + "fragging!");
    QTest::keyClick(memo(), Qt::Key_Return);
    QTest::keyClicks(memo(), nbsp);
    EXPECT_EQ(settings.mMOTD, (QStringList{"Happy" + nbsp + "fragging!", nbsp}));
}

} // namespace
