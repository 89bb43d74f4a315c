#include "ftp/bansurledit.h"
#include "qtprint.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

TEST(BansUrlEditTest, MasksThePasswordUntilShownAndKeepsTheWholeUrl) {
    BansUrlEdit edit;
    QSignalSpy changed(&edit, &BansUrlEdit::textChanged);
    auto* line = edit.findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);

    edit.setText(QStringLiteral("ftp://ban:p@ss@host:21/bans.txt"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("ftp://ban:****@host:21/bans.txt"));
    EXPECT_EQ(edit.text(), QStringLiteral("ftp://ban:p@ss@host:21/bans.txt"));
    EXPECT_TRUE(line->isReadOnly());
    EXPECT_EQ(changed.count(), 1);

    edit.findChild<QToolButton*>()->click();
    EXPECT_TRUE(edit.passwordShown());
    EXPECT_EQ(edit.displayText(), edit.text());
    ASSERT_FALSE(line->isReadOnly());

    edit.show();
    line->setFocus();
    line->setCursorPosition(14); // just after the password
    QTest::keyClicks(line, QStringLiteral("!"));
    EXPECT_EQ(edit.text(), QStringLiteral("ftp://ban:p@ss!@host:21/bans.txt"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).toString(), edit.text());

    edit.setPasswordShown(false);
    EXPECT_EQ(edit.displayText(), QStringLiteral("ftp://ban:*****@host:21/bans.txt"));
}

TEST(BansUrlEditTest, UrlWithoutPasswordIsEditableAsItStands) {
    BansUrlEdit edit;
    edit.setText(QStringLiteral("http://"));
    auto* line = edit.findChild<QLineEdit*>();
    EXPECT_FALSE(line->isReadOnly());
    edit.show();
    line->setFocus();
    line->end(false);
    QTest::keyClicks(line, QStringLiteral("bans.example.org/list.txt"));
    EXPECT_EQ(edit.text(), QStringLiteral("http://bans.example.org/list.txt"));
    EXPECT_EQ(edit.displayText(), edit.text());
}

TEST(BansUrlEditTest, HidesThePasswordForAnEmailUserAndAnIpv6Host) {
    BansUrlEdit edit;
    edit.setText(QStringLiteral("ftp://bob@example.com:hunter2@ftp.example.org:21/bans.txt"));
    EXPECT_EQ(edit.displayText(),
              QStringLiteral("ftp://bob@example.com:*******@ftp.example.org:21/bans.txt"));
    edit.setText(QStringLiteral("ftp://ban:hunter2@2001:db8::5:2121/bans.txt"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("ftp://ban:*******@2001:db8::5:2121/bans.txt"));
    EXPECT_TRUE(edit.findChild<QLineEdit*>()->isReadOnly());
}

} // namespace
