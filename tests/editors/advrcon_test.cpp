/*
 * Drives the window with nine pairs of remote console password and commands through its widgets,
 * found by object name, and compares them with the settings object behind it. Typing changes that
 * object at once, so Cancel has nothing to undo. Changes made directly to the settings reach the
 * fields through `showSettings()`.
 */
#include "editors/advrconwindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class AdvRconTest : public ::testing::Test {
  protected:
    // Runs before the members are destroyed, so the window is closed while it and its settings
    // still exist.
    ~AdvRconTest() override { window.close(); }

    // Must stay declared before `window`, which is constructed from it and writes into it.
    ServerSettings settings;
    TfrmAdvRcon window{settings};

    QLineEdit* password(int slot) {
        return window.findChild<QLineEdit*>(QStringLiteral("edtRcon%1").arg(slot));
    }
    QLineEdit* commands(int slot) {
        // Object names are matched with regard to case, and the fields of slots 2 and 9 are
        // spelled with a small `c`. With one spelling for all, those two lookups would give null.
        const QString name =
            slot == 2 || slot == 9 ? QStringLiteral("edtcmds%1") : QStringLiteral("edtCmds%1");
        return window.findChild<QLineEdit*>(name.arg(slot));
    }
    void click(const char* name) {
        QTest::mouseClick(window.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
};

TEST_F(AdvRconTest, NineMaskedSlotsWithTheirNames) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Additional Remote Console Access"));
    for (int slot = 1; slot <= 9; ++slot) {
        ASSERT_NE(password(slot), nullptr) << slot;
        ASSERT_NE(commands(slot), nullptr) << slot;
        EXPECT_EQ(password(slot)->echoMode(), QLineEdit::Password);
        EXPECT_EQ(commands(slot)->echoMode(), QLineEdit::Normal);
        auto* label = window.findChild<QLabel*>(QStringLiteral("lbRcon%1").arg(slot));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), QStringLiteral("RCON %1:").arg(slot));
    }
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lbPass"))->text(),
              QStringLiteral("Password"));
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("lbCMDS"))->font().bold());
}

// The main window's password fields show "*" for each character; so do these.
TEST_F(AdvRconTest, PasswordsShowTheMaskCharacterOfEveryPasswordField) {
    window.show();
    QTest::keyClicks(password(4), QStringLiteral("s3cret"));
    EXPECT_EQ(password(4)->displayText(), QStringLiteral("******"));
}

TEST_F(AdvRconTest, TypingGoesIntoItsSlotAndCancelKeepsIt) {
    window.show();
    QTest::keyClicks(password(3), QStringLiteral("s3cret"));
    QTest::keyClicks(commands(9), QStringLiteral("kick ban"));
    click("btnCancel");
    EXPECT_FALSE(window.isVisible());
    // Slots count from 1 and the arrays from 0, so slot 3 is index 2 and slot 9 is index 8.
    EXPECT_EQ(settings.rconPasswords[2], QStringLiteral("s3cret"));
    EXPECT_EQ(settings.rconCommands[8], QStringLiteral("kick ban"));
    EXPECT_TRUE(settings.rconPasswords[0].isEmpty());

    // Shown again, the field still holds what was typed before Cancel.
    window.show();
    EXPECT_EQ(password(3)->text(), QStringLiteral("s3cret"));
    QTest::keyClick(commands(9), Qt::Key_Return); // Enter is OK
    EXPECT_FALSE(window.isVisible());
}

TEST_F(AdvRconTest, ClearEmptiesAllEighteenFields) {
    for (std::size_t i = 0; i < 9; ++i) {
        settings.rconPasswords[i] = QStringLiteral("p%1").arg(i);
        settings.rconCommands[i] = QStringLiteral("c%1").arg(i);
    }
    // The arrays were filled behind the window's back, so the fields have to be told to read them;
    // slot 2 then shows index 1, `c1`.
    window.showSettings();
    EXPECT_EQ(commands(2)->text(), QStringLiteral("c1"));
    window.show();
    click("btnClear");
    for (int slot = 1; slot <= 9; ++slot) {
        EXPECT_TRUE(password(slot)->text().isEmpty());
        EXPECT_TRUE(commands(slot)->text().isEmpty());
    }
    // The stored values must be gone too, not just the text on display, and the window stays open.
    EXPECT_EQ(settings.rconPasswords, (std::array<QString, 9>{}));
    EXPECT_EQ(settings.rconCommands, (std::array<QString, 9>{}));
    EXPECT_TRUE(window.isVisible());
}

} // namespace
