/*
 * Drives the server variables window with real keys and clicks and checks what arrives in
 * ServerSettings. The usual path is a search that filters the list, Tab to the value of the first
 * match, and a key that opens an editor there or toggles a switch. An editor writes to the
 * settings with each key, not when it closes, and the window reports the name through its edited
 * signal. Keys go to the widget with the focus, so the window has to be active before a test types
 * anything. Changes made outside the window come back through showSettings() or by its own reading
 * after input elsewhere.
 */
#include "editors/servervariableswindow.h"
#include "editors/servervariablesmodel.h"
#include "serverfiles/servervalues.h"
#include "settings/serversettings.h"
#include "support/dialects.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// GoogleTest finds this through the type of its argument, so it has to be in the global namespace,
// where QString is, and not in the unnamed one below. It makes a failed comparison print the text
// itself.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using Model = ServerVariablesModel;

class ServerVariablesWindow : public ::testing::Test {
  protected:
    // A fatal failure in open() counts as one of SetUp(), and GoogleTest then skips the test body.
    void SetUp() override { open(); }

    void open() {
        window = std::make_unique<TfrmServerVariables>(settings, zserv110());
        QObject::connect(window.get(), &TfrmServerVariables::edited,
                         [this](const QString& name) { edited << name; });
        window->show();
        // Without an active window QApplication::focusWidget() is null, and type() and press()
        // would have no widget to send their keys to.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QLineEdit* search() const { return window->findChild<QLineEdit*>(QStringLiteral("edtSearch")); }
    QTreeView* view() const { return window->findChild<QTreeView*>(QStringLiteral("tvVariables")); }
    QPushButton* button(const char* name) const {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    // Reads the settings under the server's name for the value, past the window and its model, so
    // a test sees what was really stored.
    QString value(const char* name) const {
        return serverfiles::serverValue(settings, QString::fromLatin1(name));
    }
    // The name comes from a role, so it is found although the current cell is in the value column.
    QString current() const { return view()->currentIndex().data(Model::NameRole).toString(); }
    // Types `text` into the search, then Tab to the first match's value.
    void find(const char* text) {
        // The search text stays after the Tab, so the list is still filtered while the test works
        // on the value.
        search()->setFocus();
        search()->clear();
        QTest::keyClicks(search(), QLatin1String(text));
        QTest::keyClick(search(), Qt::Key_Tab);
    }
    // Keys as the user types them: each to the widget with the focus, which the first may
    // hand to an editor.
    void type(const QString& text) {
        // With "55" on a number the first 5 goes to the list, which opens a spin box, and the
        // second goes to that spin box.
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // The editors open in the list: each is made when its value is edited, and goes after.
    template <typename Editor> QList<Editor*> editors() const {
        // The search goes through all levels below the viewport, so it also finds the line edit
        // inside a spin box.
        return view()->viewport()->findChildren<Editor*>();
    }
    // A view gets rid of a closed editor with deleteLater(), and processEvents() alone may leave
    // that deletion waiting, so it is sent here by hand. An open spin box counts twice because of
    // its inner line edit; the number is meant to be compared with zero.
    int openEditors() const {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(editors<QSpinBox>().size() + editors<QDoubleSpinBox>().size() +
                   editors<QComboBox>().size() + editors<QLineEdit>().size());
    }

    ServerSettings settings;
    std::unique_ptr<TfrmServerVariables> window;
    QStringList edited;
};

TEST_F(ServerVariablesWindow, TheSearchHasTheFocusAndTabGoesToTheFirstMatchsValue) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Server Variables"));
    EXPECT_TRUE(search()->hasFocus());
    QTest::keyClicks(search(), QStringLiteral("limit"));
    // The view shows the filter, not the model behind it, so its indexes and counts cover just the
    // rows that match.
    const auto* filter = static_cast<const ServerVariablesFilter*>(view()->model());
    const QString first = filter->firstMatch().data(Model::NameRole).toString();
    ASSERT_FALSE(first.isEmpty());
    // "limit" is found in many settings, yet the list has to be clearly shorter than the full one.
    EXPECT_LT(filter->shownCount(), 40);
    QTest::keyClick(search(), Qt::Key_Tab);
    EXPECT_TRUE(view()->hasFocus());
    EXPECT_EQ(current(), first);
    EXPECT_EQ(view()->currentIndex().column(), int(Model::ValueColumn));
    EXPECT_FALSE(window->findChild<QLabel*>(QStringLiteral("lblDetails"))->text().isEmpty());
    // The current cell stays in the value column, wherever a row is clicked.
    const QModelIndex name = view()->currentIndex().siblingAtColumn(Model::NameColumn);
    // Clicks the name cell on purpose: typing edits the current cell, so it must be a value even
    // after a click beside it.
    QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(name).center());
    EXPECT_EQ(view()->currentIndex().column(), int(Model::ValueColumn));
}

TEST_F(ServerVariablesWindow, SpaceTogglesASwitch) {
    find("sv_nojump");
    ASSERT_EQ(current(), QStringLiteral("sv_nojump"));
    press(Qt::Key_Space);
    EXPECT_EQ(value("sv_nojump"), QStringLiteral("1"));
    // The whole list is compared, so one press of Space may report just one edit.
    EXPECT_EQ(edited, QStringList{QStringLiteral("sv_nojump")});
    press(Qt::Key_Space);
    EXPECT_EQ(value("sv_nojump"), QStringLiteral("0"));
    EXPECT_EQ(openEditors(), 0) << "a switch needs no editor";
}

TEST_F(ServerVariablesWindow, ANumberIsSetAsItIsTypedAndEscapeTakesItBack) {
    EXPECT_EQ(openEditors(), 0);
    find("fraglimit");
    ASSERT_EQ(current(), QStringLiteral("fraglimit"));
    type(QStringLiteral("55"));
    ASSERT_EQ(editors<QSpinBox>().size(), 1);
    EXPECT_EQ(editors<QSpinBox>().first()->suffix(), QStringLiteral(" frags"));
    EXPECT_EQ(value("fraglimit"), QStringLiteral("55")) << "set before the editor closes";
    // Each typed digit may report an edit, so the name can be in the list more than once.
    EXPECT_TRUE(edited.contains(QStringLiteral("fraglimit")));
    press(Qt::Key_Return);
    EXPECT_EQ(openEditors(), 0);
    EXPECT_EQ(value("fraglimit"), QStringLiteral("55"));

    // The first key replaces the old value: the result is 9, not 559.
    type(QStringLiteral("9"));
    EXPECT_EQ(value("fraglimit"), QStringLiteral("9"));
    press(Qt::Key_Escape);
    // Escape goes back to the value this edit began with, 55, and not to the default, 0.
    EXPECT_EQ(value("fraglimit"), QStringLiteral("55"));
    EXPECT_EQ(openEditors(), 0);
    EXPECT_TRUE(window->isVisible()) << "Escape in an editor ends the edit, not the window";
}

TEST_F(ServerVariablesWindow, ANumberOutsideTheRangeIsKeptAndTheArrowsLeadBackIntoIt) {
    find("warmup_timelimit");
    ASSERT_EQ(current(), QStringLiteral("warmup_timelimit"));
    // 1200 is above the limit of 1000, but it is stored as typed and the row carries the range it
    // misses.
    type(QStringLiteral("1200"));
    EXPECT_EQ(value("warmup_timelimit"), QStringLiteral("1200"));
    EXPECT_EQ(view()->currentIndex().data(Model::OutsideRangeRole).toString(),
              QStringLiteral("0-1000 minutes"));
    press(Qt::Key_Up);
    EXPECT_EQ(value("warmup_timelimit"), QStringLiteral("1200")) << "no step further out";
    // One step down from 1200 lands on the limit, 1000, and not on 1199.
    press(Qt::Key_Down);
    EXPECT_EQ(value("warmup_timelimit"), QStringLiteral("1000"));
    press(Qt::Key_Return);

    find("sv_gravity");
    // The digits after the point survive too, although the value is above 1600.
    type(QStringLiteral("2000.25"));
    ASSERT_EQ(editors<QDoubleSpinBox>().size(), 1);
    EXPECT_EQ(value("sv_gravity"), QStringLiteral("2000.25"));
    press(Qt::Key_Return);
    EXPECT_EQ(view()->currentIndex().data(Model::OutsideRangeRole).toString(),
              QStringLiteral("0-1600"));
}

TEST_F(ServerVariablesWindow, AChoiceIsAListAndAPasswordIsMasked) {
    find("skill");
    ASSERT_EQ(current(), QStringLiteral("skill"));
    // F2 opens the editor without typing into it, which suits a list of choices.
    press(Qt::Key_F2);
    ASSERT_EQ(editors<QComboBox>().size(), 1);
    QComboBox* box = editors<QComboBox>().first();
    EXPECT_EQ(box->count(), 5);
    // The entry is found by the value stored with it, not by its row or its label. Selecting it
    // sets the value before Return closes the list.
    box->setCurrentIndex(box->findData(QStringLiteral("3")));
    EXPECT_EQ(value("skill"), QStringLiteral("3"));
    press(Qt::Key_Return);

    find("join_password");
    type(QStringLiteral("abc"));
    ASSERT_EQ(editors<QLineEdit>().size(), 1);
    EXPECT_EQ(editors<QLineEdit>().first()->echoMode(), QLineEdit::Password);
    press(Qt::Key_Return);
    EXPECT_EQ(value("join_password"), QStringLiteral("abc"));
    // The mask holds in the list as well, after the editor has closed; the settings keep the real
    // text.
    EXPECT_EQ(view()->currentIndex().data().toString(), QStringLiteral("***"));
}

TEST_F(ServerVariablesWindow, ResetPutsTheDefaultBackAsAStepThatCanBeUndone) {
    find("fraglimit");
    type(QStringLiteral("55"));
    press(Qt::Key_Return);
    // Stays empty until the signal comes, so has_value() also proves that it came.
    std::optional<ServerSettings> before;
    QString said;
    QObject::connect(window.get(), &TfrmServerVariables::reset,
                     [&](const ServerSettings& was, const QString& text) {
                         before = was;
                         said = text;
                     });
    ASSERT_TRUE(button("btnReset")->isEnabled());
    button("btnReset")->click();
    EXPECT_EQ(value("fraglimit"), QStringLiteral("0"));
    ASSERT_TRUE(before.has_value());
    // The signal hands over the settings from before the reset, which is what an undo has to put
    // back.
    EXPECT_EQ(serverfiles::serverValue(*before, u"fraglimit"), QStringLiteral("55"));
    EXPECT_TRUE(said.contains(QStringLiteral("Ctrl+Z"))) << said.toStdString();
    EXPECT_FALSE(button("btnReset")->isEnabled()) << "the default needs no reset";
}

TEST_F(ServerVariablesWindow, CtrlZGoesToTheSettingsWhereNoTextHasItsOwnUndo) {
    int asked = 0;
    QObject::connect(window.get(), &TfrmServerVariables::undoRequested, [&asked] { ++asked; });
    QTest::keyClicks(search(), QStringLiteral("frag"));
    // The line edit joins letters typed in a row into one undo step, so a single Ctrl+Z removes
    // all of "frag". With nothing left to undo there, the next one goes to the settings.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(asked, 0) << "the search's own typing is undone first";
    EXPECT_EQ(search()->text(), QString());
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    find("sv_nojump");
    // The focus is now in the list, so the request goes to the settings although the search still
    // has typing that could be undone.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(asked, 2);
}

TEST_F(ServerVariablesWindow, AChangeElsewhereShowsAtOnce) {
    // Written straight to the settings, so the window learns of it from showSettings().
    settings.seFraglimit = 31;
    window->showSettings(zserv110());
    const auto* model = static_cast<const ServerVariablesFilter*>(view()->model());
    find("fraglimit");
    EXPECT_EQ(view()->currentIndex().data().toString(), QStringLiteral("31 frags"));
    // An open editor shows it too.
    type(QStringLiteral("4"));
    settings.seFraglimit = 12;
    window->showSettings(zserv110());
    ASSERT_EQ(editors<QSpinBox>().size(), 1);
    // The spin box held the typed 4; the value from the settings replaces it while the editor
    // stays open.
    EXPECT_EQ(editors<QSpinBox>().first()->value(), 12);
    press(Qt::Key_Return);
    // Another server version lists its own settings.
    search()->clear();
    // Counted after the search is cleared, so that both numbers cover whole lists.
    const int all = model->shownCount();
    window->showSettings(zserv108());
    EXPECT_LT(model->shownCount(), all);
    EXPECT_GT(model->shownCount(), 0);
}

// Each key sets the text as far as it goes: a text the server refuses is said and not set,
// and the next key that mends it sets it.
TEST_F(ServerVariablesWindow, ATextIsSetAsFarAsTheServerTakesIt) {
    auto* said = window->findChild<QLabel*>(QStringLiteral("lblSaid"));
    find("website");
    ASSERT_EQ(current(), QStringLiteral("website"));
    // In the running program this is an a and one backslash. A backslash at the end is refused, so
    // the value stays at "a" while the editor keeps both characters.
    type(QStringLiteral("a\\"));
    EXPECT_EQ(value("website"), QStringLiteral("a"));
    EXPECT_TRUE(said->text().contains(QStringLiteral("backslash"))) << said->text().toStdString();
    type(QStringLiteral("b"));
    // With a letter after it the backslash is accepted, and the message goes away.
    EXPECT_EQ(value("website"), QStringLiteral("a\\b"));
    EXPECT_EQ(said->text(), QString());
}

// A group the user closed stays closed, except while a search shows what it holds.
TEST_F(ServerVariablesWindow, AClosedGroupOpensForASearchOnly) {
    // The view knows only the filter's indexes, so the model's index is mapped before its parent
    // is taken. It is looked up again each time because a new search can move the rows.
    const auto groupOf = [this](const char* name) {
        const auto* filter = static_cast<const QSortFilterProxyModel*>(view()->model());
        const auto* model = static_cast<const Model*>(filter->sourceModel());
        return filter->mapFromSource(model->indexOf(QString::fromLatin1(name))).parent();
    };
    view()->collapse(groupOf("fraglimit"));
    QTest::keyClicks(search(), QStringLiteral("frag"));
    EXPECT_TRUE(view()->isExpanded(groupOf("fraglimit")));
    search()->clear();
    EXPECT_FALSE(view()->isExpanded(groupOf("fraglimit")));
    // A group that was never closed is still open after the search.
    EXPECT_TRUE(view()->isExpanded(groupOf("hostname")));
}

// A field of another window sets its value when the user edits it, without a word to this
// one: the window reads the values again after each key or click there.
TEST_F(ServerVariablesWindow, AKeyInAnotherWindowIsReadAfterItsHandled) {
    QLineEdit elsewhere;
    // textEdited comes from typing and not from setText(), so this acts like a field the user
    // edits.
    QObject::connect(&elsewhere, &QLineEdit::textEdited,
                     [this](const QString& text) { settings.edtHostname = text; });
    elsewhere.show();
    QTest::keyClicks(&elsewhere, QStringLiteral("Frag Night"));
    const auto* filter = static_cast<const QSortFilterProxyModel*>(view()->model());
    const QModelIndex hostname =
        static_cast<const Model*>(filter->sourceModel())->indexOf(u"hostname");
    // The window reads the values after the key has been handled, so the test waits for the new
    // text instead of expecting it at once.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return hostname.data(Qt::EditRole).toString() == QLatin1String("Frag Night"); }));
}

// With every setting listed, opening the window and each key of a search stay within a
// frame: the rows are painted, not made of widgets.
TEST_F(ServerVariablesWindow, ItOpensAndSearchesWithinAFrame) {
    // Drops the window from SetUp() so that the clock covers building a new one.
    window.reset();
    QElapsedTimer clock;
    clock.start();
    window = std::make_unique<TfrmServerVariables>(settings, zserv110());
    window->show();
    QApplication::processEvents();
    // repaint() paints immediately, which brings the painting into the measured time.
    view()->viewport()->repaint();
    // Taken before the wait for the window to become active, which is not part of opening.
    const qint64 opening = clock.elapsed();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(openEditors(), 0);
    // A few widgets at most, however many settings are listed.
    EXPECT_LT(view()->viewport()->findChildren<QWidget*>().size(), 5);

    QList<qint64> keys;
    for (const QChar key : QStringLiteral("sv_vote")) {
        clock.restart();
        QTest::keyClicks(search(), QString(key));
        view()->viewport()->repaint();
        keys << clock.nsecsElapsed() / 1000;
    }
    // Deletes the seven letters again, so the list growing back to full length is timed too: 14
    // keys in all.
    for (int i = 0; i < 7; ++i) {
        clock.restart();
        QTest::keyClick(search(), Qt::Key_Backspace);
        view()->viewport()->repaint();
        keys << clock.nsecsElapsed() / 1000;
    }
    // The slowest key counts, since an average could hide one that stutters.
    const qint64 slowest = *std::max_element(keys.begin(), keys.end());
    std::printf("Server Variables: opened in %lld ms; a key of the search took %lld us at most "
                "(%lld keys)\n",
                static_cast<long long>(opening), static_cast<long long>(slowest),
                static_cast<long long>(keys.size()));
    EXPECT_LT(opening, 50);
    // In microseconds: 16 ms, about one frame at 60 Hz. Opening has a bound of its own, in
    // milliseconds.
    EXPECT_LT(slowest, 16000);
}

} // namespace
