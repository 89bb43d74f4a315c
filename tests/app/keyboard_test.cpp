// Keyboard use of every window: the order Tab walks, Alt+letters that do not clash, and
// the keys that turn the main window's pages.
#include "app/keyboard.h"
#include "app/main.h"
#include "modaldriver.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A focus holder by its name, else by its nearest named ancestor.
QString nameOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
            return w->objectName();
    }
    return QStringLiteral("(unnamed)");
}

// Presses Tab until the focus comes back to where it was: the holders in order, the
// first being `first` wherever the walk began.
QStringList tabWalk(const QString& first) {
    const QWidget* start = QApplication::focusWidget();
    QStringList order{nameOf(start)};
    for (int step = 0; step < 200 && QApplication::focusWidget(); ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start)
            break;
        order << nameOf(QApplication::focusWidget());
    }
    const qsizetype at = order.indexOf(first);
    return at < 0 ? order : order.mid(at) + order.first(at);
}

// The Alt+letters of the push buttons in `scope`: one entry per button, "" for none.
QStringList buttonLetters(const QWidget& scope) {
    QStringList letters;
    for (const QPushButton* button : scope.findChildren<QPushButton*>())
        letters << QString(keyboard::mnemonicOf(button->text()));
    return letters;
}

// Every caption that can carry a letter: buttons, check boxes, radio buttons and the labels
// of fields.
QStringList captions(const QWidget& scope) {
    QStringList all;
    for (const QAbstractButton* button : scope.findChildren<QAbstractButton*>()) {
        if (!qobject_cast<const QToolButton*>(button))
            all << button->text();
    }
    for (const QLabel* label : scope.findChildren<QLabel*>()) {
        if (label->buddy())
            all << label->text();
    }
    return all;
}

QStringList captionLetters(const QWidget& scope) {
    QStringList letters;
    for (const QString& caption : captions(scope))
        letters << QString(keyboard::mnemonicOf(caption));
    return letters;
}

bool hasLetter(const QString& letter) {
    return !letter.isEmpty() && !letter.at(0).isNull();
}

// Letters given twice.
QStringList clashes(const QStringList& letters) {
    QStringList twice;
    for (const QString& letter : letters) {
        if (hasLetter(letter) && letters.count(letter) > 1 && !twice.contains(letter))
            twice << letter;
    }
    return twice;
}

class Keyboard : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("wads"));
        setWaddir(path(QStringLiteral("wads")));
        window = std::make_unique<TfrmMain>(prompter, launcher);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(10); // the first activation runs just after the window turns active
        // The first scan reads the WAD folders beside the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->startingUp(); }));
    }
    void TearDown() override {
        window.reset();
        TempDirTest::TearDown();
    }

    QTabWidget* pages() const {
        return window->findChild<QTabWidget*>(QStringLiteral("tnOptions"));
    }

    // Runs `inside` in the modal window that `open` shows, with the focus on the control
    // named `focus`, then closes that window.
    void inModal(const std::function<void()>& open, const QString& focus,
                 const std::function<void(QWidget*)>& inside) {
        ModalDriver driver;
        driver.then([&inside, focus](QWidget* modal) {
            QApplication::setActiveWindow(modal);
            EXPECT_TRUE(QTest::qWaitForWindowActive(modal));
            if (auto* holder = modal->findChild<QWidget*>(focus))
                holder->setFocus(Qt::TabFocusReason);
            EXPECT_EQ(nameOf(QApplication::focusWidget()), focus);
            inside(modal);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        QApplication::setActiveWindow(window.get());
        open();
        EXPECT_TRUE(driver.allUsed());
    }
    void press(QKeyCombination key) {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), key.key(), key.keyboardModifiers());
    }
    void click(const char* name) {
        window->findChild<QAbstractButton*>(QLatin1String(name))->click();
    }

    // The windows the main window owns beside itself, in the order they were made.
    QList<QWidget*> ownWindows() const {
        QList<QWidget*> found;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child->isWindow())
                found << child;
        }
        return found;
    }

    // Each of the main window's other windows, by its title and the way a user opens it.
    struct Opener {
        const char* title;
        std::function<void()> open;
    };
    std::vector<Opener> openers() {
        return {
            {"Tervane - Directory setup", [this] { press(Qt::Key_F5); }},
            {"MOTD Editor", [this] { press(Qt::Key_F4); }},
            {"MapList Editor", [this] { press(Qt::Key_F1); }},
            {"DMFlags Calculator", [this] { press(Qt::Key_F11); }},
            {"Banlist Editor", [this] { press(Qt::Key_F7); }},
            {"Bot Editor", [this] { click("btnBotEdit"); }},
            {"Additional Remote Console Access", [this] { press(Qt::Key_F6); }},
            {"FTP Connection Setup",
             [this] {
                 prompter.queueButton(Prompter::Button::No); // "Write settings to config?"
                 press(Qt::SHIFT | Qt::Key_F5);
             }},
            {"Remote Banlist Editor", [this] { click("btnFTPbans"); }},
            {"About", [this] { press(Qt::ALT | Qt::Key_F1); }},
            {"Tervane - Command", [this] { press(Qt::CTRL | Qt::Key_P); }},
            {"Server Variables", [this] { press(Qt::CTRL | Qt::SHIFT | Qt::Key_V); }},
            {"Tervane - Check Settings",
             [this] { window->findChild<QAction*>(QStringLiteral("CheckSettings1"))->trigger(); }},
        };
    }

    // Opens a window as a user does and closes it again; returns the window that showed:
    // a modal one, else the visible one beside the main window.
    QWidget* openAndClose(const Opener& opener) {
        QPointer<QWidget> shown;
        {
            ModalDriver driver;
            driver.then([&shown](QWidget* modal) {
                shown = modal;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
            });
            QApplication::setActiveWindow(window.get());
            opener.open();
        }
        if (!shown) {
            for (QWidget* each : ownWindows()) {
                if (each->isVisible() && each->windowTitle() == QLatin1String(opener.title))
                    shown = each;
            }
            if (shown)
                shown->hide();
        }
        EXPECT_NE(shown, nullptr) << opener.title;
        return shown;
    }

    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    std::unique_ptr<TfrmMain> window;
};

TEST_F(Keyboard, TabFollowsTheReadingOrderOfBothPages) {
    const QStringList general{
        "tnOptions",  "cbGtype",      "edtHostname", "edtURL",       "edtEmail",
        "cbAd",       "edtPass",      "sePort",      "cbSkill",      "cbIWAD",
        "cbPWADS",    "btnPwads",     "lbPwads",     "btnRmWAD",     "sbUp",
        "sbDown",     "btnOptional",  "btnOdWads",   "btnWaddir",    "btnClrPwads",
        "edtRcon",    "btnAdvRcon",   "btnMOTD",     "cbMaplist",    "rbWin32",
        "leOutput",   "btnOutput",    "leResponse",  "btnResponse",  "leConfig",
        "btnConfig",  "leAddParam",   "btnClr",      "cbMaxclients", "cbMaxplayers",
        "cbIPLimit",  "seFraglimit",  "seKillLimit", "seTimelimit",  "seSpam",
        "seSpamW",    "seDeathLimit", "edtGravity",  "sbAircontrol", "edtDMFlags",
        "btnEDMF",    "edtDMFlags2",  "btnEDFM2",    "sbTeamDamage", "seScorelimit",
        "cbMaxteams", "cbBalance",    "cbOverTime",  "btnRun",       "btnApply",
        "btnReset",   "btnLoad",      "btnExit"};
    // The time of a scheduled start takes Tab once per part: hours, minutes, seconds.
    const QStringList advanced{
        "tnOptions",       "cbPermBots",     "cbMinplayers",  "cbRmBots",       "btnBotEdit",
        "cbGenLog",        "cbFragLog",      "cbConnLog",     "cbDbgLog",       "cbWeapLog",
        "cbDisposal",      "edtACL",         "btnBanlist",    "edtBansUrlText", "btnFTPbans",
        "cbServerVersion", "cbUnlag",        "cbUnlagReport", "cbResend",       "cbNoDisturb",
        "cbRestart",       "cbPain",         "cbAutoRestart", "cbUPNP",         "cbBackground",
        "leCvarMap",       "leCvarCvar",     "leCvarValue",   "lbCvars",        "btnAddCvar",
        "btnRemCvar",      "btnClearCvars",  "leLocalIP",     "cbBatch",        "edtBatch",
        "leCustomExe",     "sbOpenZserv",    "cbDelay",       "dtpDelay",       "dtpDelay",
        "dtpDelay",        "cbCloseProgram", "cbMapReset",    "cbChangeMap",    "seMapPercent",
        "semapskip",       "cbkick",         "sekickpercent", "sevotelimit",    "sevoteduration",
        "cbMainWads",      "sbGetMainWads",  "mAltWads",      "lbAltWads",      "btnAddAlt",
        "btnRemAlt",       "btnClrAlt"};
    const QList<QStringList> expected{general, advanced};
    for (int page = 0; page < 2; ++page) {
        pages()->setCurrentIndex(page);
        pages()->tabBar()->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(tabWalk(QStringLiteral("tnOptions")), expected[page]) << page;
    }
}

TEST_F(Keyboard, TabFollowsTheReadingOrderOfEveryWindow) {
    const struct {
        const char* title;
        std::function<void()> open;
        QStringList order;
    } cases[] = {
        {"Tervane - Directory setup",
         [this] { press(Qt::Key_F5); },
         {"lbWadDirs", "btnAdd", "btnRemove", "btnClear", "btnOk", "btnCancel"}},
        {"MOTD Editor", [this] { press(Qt::Key_F4); }, {"mMOTD", "btnClear", "btnOk", "btnCancel"}},
        {"MapList Editor",
         [this] { press(Qt::Key_F1); },
         {"cbMaps", "btnAdd", "lbMaps", "sbUp", "sbDown", "btnRemove", "btnClear", "btnFull",
          "btnSort", "btnWadMaps", "btnDone"}},
        {"Banlist Editor",
         [this] { press(Qt::Key_F7); },
         {"veBans", "btnAdd", "btnDelete", "btnClear", "btnSave"}},
        {"Bot Editor",
         [this] { click("btnBotEdit"); },
         {"cbBots", "btnNew", "btnEdit", "btnDelete", "btnOk", "btnCancel"}},
        {"Additional Remote Console Access",
         [this] { press(Qt::Key_F6); },
         {"edtRcon1", "edtCmds1", "edtRcon2", "edtcmds2", "edtRcon3", "edtCmds3", "edtRcon4",
          "edtCmds4", "edtRcon5", "edtCmds5", "edtRcon6", "edtCmds6", "edtRcon7", "edtCmds7",
          "edtRcon8", "edtCmds8", "edtRcon9", "edtcmds9", "btnOk",    "btnClear", "btnCancel"}},
        {"FTP Connection Setup",
         [this] {
             prompter.queueButton(Prompter::Button::No); // "Write settings to config?"
             press(Qt::SHIFT | Qt::Key_F5);
         },
         {"leServer", "lePath", "sePort", "leUsername", "lePassword", "cbPassive", "cbUseTls",
          "leCaFile", "btnCaFile", "cbProxyTypes", "leProxyServer", "seProxyPort",
          "leProxyUsername", "leProxyPassword", "btnOk", "btnCancel"}},
    };
    for (const auto& c : cases) {
        QString title;
        QStringList order;
        inModal(c.open, c.order.first(), [&](QWidget* modal) {
            title = modal->windowTitle();
            order = tabWalk(c.order.first());
        });
        EXPECT_EQ(title, QLatin1String(c.title));
        EXPECT_EQ(order, c.order) << c.title;
    }
}

TEST_F(Keyboard, TabWalksBothFlagCalculators) {
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_F11), QKeyCombination(Qt::Key_F12)}) {
        QStringList order;
        inModal([&] { press(key); }, QStringLiteral("btnClose"),
                [&](QWidget*) { order = tabWalk(QStringLiteral("btnClose")); });
        // Every switch of the shown set, then Close, each once.
        ASSERT_GT(order.size(), 10);
        EXPECT_EQ(order.first(), QStringLiteral("btnClose"));
        EXPECT_EQ(order.removeDuplicates(), 0);
    }
}

TEST_F(Keyboard, NoTwoButtonsOrMenusShareALetter) {
    // The menu titles hold on both pages; the buttons of a page take other letters.
    QStringList titles;
    for (const QAction* top : window->menuBar()->actions()) {
        titles << QString(keyboard::mnemonicOf(top->text()));
        QStringList items;
        for (const QAction* item : top->menu()->actions()) {
            if (!item->isSeparator())
                items << QString(keyboard::mnemonicOf(item->text()));
        }
        EXPECT_EQ(clashes(items), QStringList()) << top->text().toStdString();
        EXPECT_EQ(items.count(QString(QChar())), 0) << top->text().toStdString();
    }
    EXPECT_EQ(titles, (QStringList{"s", "e", "o", "p", "f", "h"}));
    // The Control Panel's letters hold on both pages too: on a small screen it stands below
    // them. It has a letter for each of its buttons.
    const auto* panel = window->findChild<QWidget*>(QStringLiteral("gbControlPanel"));
    const QStringList panelLetters = buttonLetters(*panel);
    EXPECT_TRUE(std::all_of(panelLetters.begin(), panelLetters.end(), hasLetter));
    for (int page = 0; page < 2; ++page) {
        const QWidget& shown = *pages()->widget(page);
        QStringList used = titles + captionLetters(shown);
        if (!shown.isAncestorOf(panel))
            used += panelLetters;
        EXPECT_EQ(clashes(used), QStringList()) << page;
        // Letters run short on a full page, but none goes to waste: a caption goes without
        // only when every letter of it is taken.
        for (const QString& caption : captions(shown)) {
            if (!keyboard::mnemonicOf(caption).isNull())
                continue;
            for (const QChar c : caption) {
                if (c.isLetterOrNumber() && c.unicode() < 128) {
                    EXPECT_TRUE(used.contains(QString(c.toLower())))
                        << page << ": " << caption.toStdString() << " could take " << c.toLatin1();
                }
            }
        }
    }

    for (const Opener& opener : openers())
        openAndClose(opener);
    for (QWidget* child : ownWindows()) {
        const QStringList buttons = buttonLetters(*child);
        EXPECT_EQ(clashes(captionLetters(*child)), QStringList())
            << child->windowTitle().toStdString();
        EXPECT_TRUE(std::all_of(buttons.begin(), buttons.end(), hasLetter))
            << child->windowTitle().toStdString();
    }
}

// The fields far from the first Tab are a key away: Alt and their label's letter.
TEST_F(Keyboard, AltAndALabelsLetterTakesItsField) {
    for (const char* name : {"cbIWAD", "edtHostname"}) {
        auto* field = window->findChild<QWidget*>(QLatin1String(name));
        const QLabel* label = nullptr;
        for (const QLabel* each : window->findChildren<QLabel*>()) {
            if (each->buddy() == field)
                label = each;
        }
        ASSERT_NE(label, nullptr) << name;
        const QChar letter = keyboard::mnemonicOf(label->text());
        ASSERT_TRUE(letter.isLetter()) << name << ": " << label->text().toStdString();
        QWidget* holder = window->findChild<QWidget*>(QStringLiteral("cbGtype"));
        holder->setFocus();
        QTest::keyClick(holder, Qt::Key(Qt::Key_A + (letter.unicode() - 'a')), Qt::AltModifier);
        EXPECT_TRUE(field->hasFocus()) << name;
    }
}

// Help lists the keys as the menus have them, and stays open beside the window.
TEST_F(Keyboard, KeysAndHelpListsTheMenuKeys) {
    QAction* item = window->findChild<QAction*>(QStringLiteral("KeysHelp1"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    auto* help = window->findChild<QDialog*>(QStringLiteral("frmKeysHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_FALSE(help->isModal());
    const QString text = help->findChild<QTextBrowser*>()->toPlainText();
    // A row of the table: the key, then the item.
    for (const char* line : {"F9\nServer > Run", "Ctrl+L\nServer > Server Console",
                             "F2\nServer > Save", "Ctrl+F1\nPresets > DM 1.0 (OS)"})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("man tervane")));
}

TEST_F(Keyboard, AltAndTheLetterPressesTheButton) {
    auto* reset = window->findChild<QPushButton*>(QStringLiteral("btnReset"));
    const QChar letter = keyboard::mnemonicOf(reset->text());
    ASSERT_FALSE(letter.isNull());
    window->findChild<QLineEdit*>(QStringLiteral("leAddParam"))->setText(QStringLiteral("+x 1"));
    QWidget* holder = window->findChild<QWidget*>(QStringLiteral("edtHostname"));
    holder->setFocus();
    QTest::keyClick(holder, Qt::Key(Qt::Key_A + (letter.unicode() - 'a')), Qt::AltModifier);
    // The button shows itself pressed for a moment before it clicks.
    EXPECT_TRUE(QTest::qWaitFor([this] { return window->settings().leAddParam.isEmpty(); }));
}

TEST_F(Keyboard, PageKeysTurnThePagesFromAnywhere) {
    const struct {
        QKeyCombination key;
        int from;
        int to;
    } cases[] = {
        {Qt::CTRL | Qt::Key_Tab, 0, 1},
        {Qt::CTRL | Qt::Key_Tab, 1, 0},
        {Qt::CTRL | Qt::Key_PageDown, 0, 1},
        {Qt::CTRL | Qt::Key_PageUp, 1, 0},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, 1, 0},
        {Qt::CTRL | Qt::Key_PageUp, 0, 1},
    };
    // A holder of each kind: line edit, combo, spin box, list, memo, check box, button.
    const QStringList generalHolders{"edtHostname", "cbGtype", "sePort", "lbPwads", "btnRun"};
    const QStringList advancedHolders{"edtACL",   "cbPermBots", "semapskip", "lbCvars",
                                      "mAltWads", "cbUnlag",    "btnBotEdit"};
    for (const auto& c : cases) {
        for (const QString& name : c.from == 0 ? generalHolders : advancedHolders) {
            pages()->setCurrentIndex(c.from);
            QApplication::setActiveWindow(window.get());
            QWidget* holder = window->findChild<QWidget*>(name);
            holder->setFocus();
            ASSERT_TRUE(holder->hasFocus()) << name.toStdString();
            QTest::keyClick(holder, c.key.key(), c.key.keyboardModifiers());
            EXPECT_EQ(pages()->currentIndex(), c.to)
                << QKeySequence(c.key).toString().toStdString() << " from " << name.toStdString();
        }
    }
}

TEST_F(Keyboard, EachOtherWindowIsMadeOnItsFirstUseOnceAndSetUp) {
    const QList<QWidget*> atStart = ownWindows();
    QStringList titlesAtStart;
    for (const QWidget* each : atStart)
        titlesAtStart << each->windowTitle();
    QList<QWidget*> made;
    for (const Opener& opener : openers()) {
        EXPECT_FALSE(titlesAtStart.contains(QLatin1String(opener.title))) << opener.title;
        const QList<QWidget*> before = ownWindows();
        QWidget* first = openAndClose(opener);
        const QList<QWidget*> after = ownWindows();
        ASSERT_EQ(after.size(), before.size() + 1) << opener.title;
        EXPECT_EQ(after.last(), first) << opener.title;
        EXPECT_EQ(after.last()->windowTitle(), QLatin1String(opener.title));
        // Set up as the start set up the windows it made: every button has its letter.
        const QStringList letters = buttonLetters(*after.last());
        EXPECT_TRUE(std::all_of(letters.begin(), letters.end(), hasLetter)) << opener.title;
        made << first;
    }
    // The second flags calculator is the first one's window, and every window is kept.
    const QList<QWidget*> all = ownWindows();
    EXPECT_EQ(openAndClose({"DMFlags Calculator", [this] { press(Qt::Key_F12); }}), made[3]);
    const std::vector<Opener> again = openers();
    for (std::size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(openAndClose(again[i]), made.value(qsizetype(i))) << again[i].title;
    EXPECT_EQ(ownWindows(), all);
}

} // namespace
