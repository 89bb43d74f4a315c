// The real dialogs of a session, driven as a user would: what their answers are when the
// user presses Escape or closes them, and where they leave the current directory.
#include "app/dialogprompter.h"
#include "modaldriver.h"
#include "serverfiles/iwadlookup.h"
#include "serverfiles/scriptedloadcontext.h"
#include "settings/serversettings.h"
#include "support/tempdir.h"
#include "wads/wadlisting.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

namespace {

using Button = Prompter::Button;

// Both dismissals take a plain QWidget, so one loop can hand either of them to the driver as an
// Action.
void pressEscape(QWidget* box) {
    QTest::keyClick(box, Qt::Key_Escape);
}
void closeBox(QWidget* box) {
    box->close();
}
// The caption is captured by value because the action runs later, once the dialog is up. If no
// button has that caption, the action records a failure and does nothing to close the box.
ModalDriver::Action press(const QString& caption) {
    return [caption](QWidget* box) {
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            // An ampersand in a caption marks its shortcut letter, so "&No" compares as "No".
            // text() gives a copy, and the button itself keeps its caption.
            if (button->text().remove(QLatin1Char('&')) == caption)
                return button->click();
        }
        ADD_FAILURE() << "no button " << caption.toStdString();
    };
}

class DialogPrompterTest : public TempDirTest {
  protected:
    DialogPrompter prompter;
};

TEST_F(DialogPrompterTest, EscapeOrTheCloseBoxAnswersNoButton) {
    // Left to itself, a QMessageBox answers Escape with its only No button or with its single
    // button. Here all three sets must answer Cancel, even the two that have no such button, so a
    // caller can tell a dismissal from a No or an Ok.
    const int sets[] = {Button::Yes | Button::No, Button::Yes | Button::No | Button::Cancel,
                        static_cast<int>(Button::Ok)};
    for (const int buttons : sets) {
        for (const ModalDriver::Action& dismiss :
             {ModalDriver::Action(pressEscape), ModalDriver::Action(closeBox)}) {
            ModalDriver driver;
            driver.then(dismiss);
            EXPECT_EQ(prompter.ask(Prompter::Kind::Warning, QStringLiteral("Go?"), buttons),
                      Button::Cancel)
                << buttons;
            // A question answered without showing a box would leave the action unused, so a
            // matching answer alone is not enough.
            EXPECT_TRUE(driver.allUsed());
        }
    }
}

TEST_F(DialogPrompterTest, AButtonPressedIsTheAnswer) {
    ModalDriver driver;
    // The actions are used up in order, one for each box: the first question gets No and the
    // second Yes.
    driver.then(press(QStringLiteral("No"))).then(press(QStringLiteral("Yes")));
    const int yesNo = Button::Yes | Button::No;
    EXPECT_EQ(prompter.ask(Prompter::Kind::Warning, QStringLiteral("Go?"), yesNo), Button::No);
    EXPECT_EQ(prompter.ask(Prompter::Kind::Warning, QStringLiteral("Go?"), yesNo), Button::Yes);
}

TEST_F(DialogPrompterTest, ChooseGivesThePressedIndexOrNoneWhenClosed) {
    const QStringList buttons = {QStringLiteral("Replace"), QStringLiteral("Load it instead"),
                                 QStringLiteral("Cancel")};
    QString defaultCaption;
    ModalDriver driver;
    driver
        .then([&defaultCaption](QWidget* box) {
            // The default button can only be read while the box is open, so it is noted before
            // Escape closes it.
            defaultCaption = static_cast<QMessageBox*>(box)->defaultButton()->text();
            pressEscape(box);
        })
        .then(closeBox)
        .then(press(QStringLiteral("Load it instead")))
        .then(press(QStringLiteral("Cancel")));
    const auto choose = [&] {
        // The last argument is the index of the default button: 2 is "Cancel", as the caption
        // noted in the first box confirms.
        return prompter.choose(Prompter::Kind::Warning, QStringLiteral("Replace?"), buttons, 2);
    };
    // A dismissed box gives -1, while pressing "Cancel" gives its own index, 2. A caller must
    // treat both as a refusal.
    EXPECT_EQ(choose(), -1);
    EXPECT_EQ(defaultCaption, QStringLiteral("Cancel"));
    EXPECT_EQ(choose(), -1);
    EXPECT_EQ(choose(), 1);
    EXPECT_EQ(choose(), 2);
}

// The question of a load whose IWAD is missing: only No picks the name as the custom IWAD.
TEST_F(DialogPrompterTest, TheIwadQuestionDismissedChangesNothing) {
    for (const ModalDriver::Action& dismiss :
         {ModalDriver::Action(pressEscape), ModalDriver::Action(closeBox)}) {
        ServerSettings settings;
        settings.cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"),
                                ServerSettings::kCustomItem};
        // Index 0 is the DOOM 2 title and index 1 the custom item. Had the dismissal counted as
        // No, the index and customIwad would both have moved.
        settings.cbIWAD = 0;
        ScriptedLoadContext context;
        WadListing listing;
        ModalDriver driver;
        driver.then(dismiss);
        serverfiles::lookUpIwad(QStringLiteral("gone.wad"), settings, context, prompter, listing);
        EXPECT_TRUE(driver.allUsed());
        EXPECT_EQ(settings.cbIWAD, 0);
        EXPECT_EQ(settings.customIwad, ServerSettings().customIwad);
        EXPECT_TRUE(context.calls.isEmpty());
    }
}

// A file chosen elsewhere is named with its folder; bare names keep resolving here.
TEST_F(DialogPrompterTest, FileDialogsLeaveTheCurrentDirectory) {
    // The folder lies two levels below the starting one, so a dialog that moved there would show
    // in currentPath().
    writeFile(QStringLiteral("far/away/chosen.rsp"), "x");
    const QString chosen = path(QStringLiteral("far/away/chosen.rsp"));
    const QString here = QDir::currentPath();
    const auto pick = [chosen](QWidget* window) {
        auto* dialog = qobject_cast<QFileDialog*>(window);
        // ASSERT_NE returns from this lambda only; the test itself goes on and fails at the
        // answers.
        ASSERT_NE(dialog, nullptr);
        chooseFile(dialog, chosen);
    };
    ModalDriver driver;
    driver.then(pick).then(pick).then(pick);
    const Prompter::FileDialog form{QStringLiteral("Choose"),
                                    QStringLiteral("All (*.*)|*.*"),
                                    QStringLiteral("rsp"),
                                    QStringLiteral("."),
                                    {}};
    EXPECT_EQ(prompter.saveFile(form), chosen);
    EXPECT_EQ(QDir::currentPath(), here);
    EXPECT_EQ(prompter.openFile(form), chosen);
    EXPECT_EQ(prompter.openFiles(form), QStringList{chosen});
    EXPECT_EQ(QDir::currentPath(), here);
}

} // namespace
