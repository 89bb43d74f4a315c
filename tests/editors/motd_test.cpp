#include "editors/motd.h"
#include "settings/serversettings.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

class MotdTest : public ::testing::Test {
  protected:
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
    EXPECT_EQ(memo()->toPlainText(),
              QStringLiteral("Welcome to the ZDaemon server\n\nhttp://www.zdaemon.org\n\n"
                             "Happy fragging!\n \n"));
    EXPECT_EQ(settings.mMOTD.size(), 7); // showing the lines did not rewrite them
}

TEST_F(MotdTest, ALineThatWrapsOnScreenStaysOneLine) {
    window.show();
    memo()->clear();
    const QString longLine = QString(QStringLiteral("frag ")).repeated(60).trimmed();
    QTest::keyClicks(memo(), longLine);
    QTest::keyClick(memo(), Qt::Key_Return);
    QTest::keyClicks(memo(), QStringLiteral("second"));
    EXPECT_EQ(memo()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_GT(memo()->document()->firstBlock().layout()->lineCount(), 1); // wrapped on screen
    EXPECT_EQ(settings.mMOTD, (QStringList{longLine, "second"}));
}

TEST_F(MotdTest, ClearThenSaveOrCloseBoxLeavesAnEmptyMessage) {
    window.show();
    QTest::mouseClick(button("btnClear"), Qt::LeftButton);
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

TEST_F(MotdTest, EachShowingPutsTheFocusInTheMemo) {
    window.show();
    EXPECT_EQ(window.focusWidget(), memo());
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
    EXPECT_EQ(settings.mMOTD, ServerSettings::defaultMotd());
}

// "\u00a0" is the no-break space, one byte (0xA0) in the settings config.
TEST_F(MotdTest, NoBreakSpaceStaysANoBreakSpace) {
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
