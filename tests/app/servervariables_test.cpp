// The Server Variables window beside the main window: opened from the menu, and one value
// with the pages' fields both ways, Reset and Ctrl+Z included.
#include "app/main.h"
#include "editors/servervariableswindow.h"
#include "editors/servervariablesmodel.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <memory>

namespace {

using Model = ServerVariablesModel;

// Fixture with the main window up and its start-up scan done. The helpers drive the Server
// Variables window by key presses and read it through its list. They find that window afresh by
// type at each call and use the pointer unchecked, so a test calls open() before search(), list(),
// shown() or find().
class ServerVariablesBeside : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("wads"));
        setWaddir(path(QStringLiteral("wads")));
        main = std::make_unique<TfrmMain>(prompter, launcher);
        main->show();
        QApplication::setActiveWindow(main.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        QTest::qWait(10); // the first activation runs just after the window turns active
        // The first scan reads the WAD folders beside the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !main->startingUp(); }));
    }
    void TearDown() override {
        // The window goes before the base fixture's own clean-up, so that nothing of it is alive
        // while that runs.
        main.reset();
        TempDirTest::TearDown();
    }

    // Null until the window has been made, which the first test relies on.
    TfrmServerVariables* variables() const { return main->findChild<TfrmServerVariables*>(); }
    // Opens it as the user does, from the main window's keyboard.
    void open() {
        QApplication::setActiveWindow(main.get());
        QTest::keyClick(main.get(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
        // An ASSERT in a helper leaves only the helper: the calling test goes on, with the failure
        // recorded.
        ASSERT_NE(variables(), nullptr);
        ASSERT_TRUE(variables()->isVisible());
        QApplication::setActiveWindow(variables());
        ASSERT_TRUE(QTest::qWaitForWindowActive(variables()));
    }
    QLineEdit* search() const {
        return variables()->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    }
    QTreeView* list() const {
        return variables()->findChild<QTreeView*>(QStringLiteral("tvVariables"));
    }
    // The value the window shows for `name`; empty where it does not list it.
    QString shown(const char* name) const {
        // Read from the source model and not from the filter, so a row that the search text hides
        // at the moment is found as well.
        const auto* filter = static_cast<const QSortFilterProxyModel*>(list()->model());
        const auto* model = static_cast<const Model*>(filter->sourceModel());
        return model->indexOf(QString::fromLatin1(name)).data(Qt::EditRole).toString();
    }
    // Narrows the list by typing the name, then leaves the search with Tab. The check on the
    // current row matters because type() and press() send their keys to whatever has the focus
    // next.
    void find(const char* name) {
        search()->setFocus();
        search()->clear();
        QTest::keyClicks(search(), QLatin1String(name));
        QTest::keyClick(search(), Qt::Key_Tab);
        ASSERT_EQ(list()->currentIndex().data(Model::NameRole).toString(), QLatin1String(name));
    }
    void type(const QString& text) {
        // The focus widget is asked for again at each character: the first one may open an editor
        // in the row, and the rest have to go there.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    template <typename Control> Control* page(const char* name) const {
        // A wrong name gives a null pointer. The failure recorded here carries the name, before
        // the caller uses the pointer.
        auto* control = main->findChild<Control*>(QLatin1String(name));
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    std::unique_ptr<TfrmMain> main;
};

TEST_F(ServerVariablesBeside, CtrlShiftVOpensItOnItsFirstUseWithTheSearchFocused) {
    EXPECT_EQ(variables(), nullptr) << "made on its first use, not at start";
    QAction* item = main->findChild<QAction*>(QStringLiteral("ServerVariables1"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text().remove(QLatin1Char('&')), QStringLiteral("Server Variables..."));
    QElapsedTimer clock;
    clock.start();
    open();
    // Printed for information only; no limit is set on the time.
    std::printf("Server Variables: made and shown in %lld ms from the key\n",
                static_cast<long long>(clock.elapsed()));
    EXPECT_FALSE(variables()->isModal());
    EXPECT_TRUE(search()->hasFocus());
    // Kept to compare after close(): the window has to be hidden and shown again, not deleted and
    // made anew.
    TfrmServerVariables* first = variables();
    variables()->close();
    // A text field of the pages leaves the key to the menu.
    QApplication::setActiveWindow(main.get());
    auto* hostname = page<QLineEdit>("edtHostname");
    hostname->setFocus();
    // A line edit could take the key itself, for example as a paste. Unchanged text together with
    // a visible window shows that the menu got it.
    const QString before = hostname->text();
    QTest::keyClick(hostname, Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(hostname->text(), before);
    EXPECT_EQ(variables(), first) << "kept once made";
}

TEST_F(ServerVariablesBeside, AnEditHereShowsOnThePagesAtOnce) {
    open();
    // Space toggles, so the box has to start unchecked for the checks below to mean anything.
    ASSERT_FALSE(page<QCheckBox>("cbOverTime")->isChecked());
    find("overtime");
    press(Qt::Key_Space);
    EXPECT_TRUE(page<QCheckBox>("cbOverTime")->isChecked());
    EXPECT_TRUE(main->settings().cbOverTime);

    find("fraglimit");
    type(QStringLiteral("55"));
    // Checked before Return, so the page has to follow the typing itself and not wait for the
    // editor to close.
    EXPECT_EQ(page<QSpinBox>("seFraglimit")->value(), 55) << "while the editor is open";
    press(Qt::Key_Return);
    EXPECT_EQ(main->settings().seFraglimit, 55);
}

TEST_F(ServerVariablesBeside, AnEditOfAPageShowsHereAtOnce) {
    open();
    EXPECT_EQ(shown("hostname"), main->settings().edtHostname);
    auto* hostname = page<QLineEdit>("edtHostname");
    hostname->selectAll();
    QTest::keyClicks(hostname, QStringLiteral("Frag Night"));
    // Polled, since the window may follow the page only in a later turn of the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("hostname") == QLatin1String("Frag Night"); }))
        << shown("hostname").toStdString();

    auto* frags = page<QSpinBox>("seFraglimit");
    // With the old value selected, "21" replaces it instead of adding digits to it.
    frags->selectAll();
    QTest::keyClicks(frags, QStringLiteral("21"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("fraglimit") == QLatin1String("21"); }))
        << shown("fraglimit").toStdString();

    auto* overtime = page<QCheckBox>("cbOverTime");
    QTest::mouseClick(overtime, Qt::LeftButton, {}, overtime->rect().center());
    ASSERT_TRUE(main->settings().cbOverTime);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("overtime") == QLatin1String("1"); }));

    auto* teamDamage = page<QScrollBar>("sbTeamDamage");
    // Its arrow at the right end.
    QTest::mouseClick(teamDamage, Qt::LeftButton, {},
                      QPoint(teamDamage->width() - 3, teamDamage->height() / 2));
    ASSERT_GT(teamDamage->value(), 0);
    // Only the sign is compared: the variable's text need not be the scroll bar's own number.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown("teamdamage").toDouble() > 0; }))
        << shown("teamdamage").toStdString();
}

TEST_F(ServerVariablesBeside, ResetOfARowIsUndoneWithCtrlZ) {
    open();
    find("fraglimit");
    type(QStringLiteral("55"));
    press(Qt::Key_Return);
    ASSERT_EQ(page<QSpinBox>("seFraglimit")->value(), 55);

    variables()->findChild<QPushButton*>(QStringLiteral("btnReset"))->click();
    // The value goes 55, 0, 55 through Reset and Ctrl+Z, and page and list are compared at both
    // steps.
    EXPECT_EQ(page<QSpinBox>("seFraglimit")->value(), 0);
    EXPECT_EQ(list()->currentIndex().data(Qt::EditRole).toString(), QStringLiteral("0"));

    // click() does not move the focus as a mouse would, so the list gets it here, or Ctrl+Z could
    // end up in another widget.
    list()->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(page<QSpinBox>("seFraglimit")->value(), 55);
    EXPECT_EQ(list()->currentIndex().data(Qt::EditRole).toString(), QStringLiteral("55"));
    // The main window says so, and the window beside it too.
    EXPECT_FALSE(variables()->findChild<QLabel*>(QStringLiteral("lblSaid"))->text().isEmpty());
}

TEST_F(ServerVariablesBeside, ItListsTheSettingsOfTheChosenServerVersion) {
    open();
    const auto* filter = static_cast<const ServerVariablesFilter*>(list()->model());
    const int older = filter->shownCount();
    EXPECT_EQ(shown("lobby"), QString()) << "the older server's list has no lobby";
    auto* version = page<QComboBox>("cbServerVersion");
    version->setCurrentIndex(1);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself.
    emit version->activated(1);
    ASSERT_EQ(main->dialect().version(), ServerVersion::V110);
    // The same filter object is asked again, so the switch has to refill the list behind it and
    // not replace it.
    EXPECT_GT(filter->shownCount(), older);
    EXPECT_EQ(shown("lobby"), QStringLiteral("0"));
}

} // namespace
