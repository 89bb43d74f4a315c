/*
 * Drives the launcher's main window through its real widgets, with key presses, clicks, wheel
 * turns and timers, and checks what the window shows against what its settings object holds. The
 * fixture opens a window in a temporary directory with a scripted prompter and a recording
 * launcher, so questions get queued answers and starting a server is only written down. Most tests
 * open the window, act on widgets found by object name, then compare the display, the settings and
 * sometimes the files on disk. One table of fields serves the checks of layout, start values,
 * reset, editing and pushing settings from code. The tests of the first scan block the reading of
 * the WAD folders on a promise, to look at the window while it is still starting up.
 */
#include "app/aboutwindow.h"
#include "app/main.h"
#include "ftp/bansurledit.h"
#include "modalcloser.h"
#include "server/launchplan.h"
#include "serverfiles/serverversion.h"
#include "settings/numberedit.h"
#include "settings/settingfields.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"
#include "wads/wadlisting.h"
#include "wads/wadscan.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpontaneKeyEvent>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <future>
#include <memory>
#include <variant>

// GoogleTest looks for this function through the argument's own namespace, which for QString is
// the global one, so it stands outside the unnamed namespace below. With it a failed comparison
// prints the text in quotes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

// A reading of the WAD folders that waits until the test lets it go on; let go at the
// latest when this ends, before the window that waits for it.
class HeldScan {
  public:
    // A reader still waiting when a test returns early would wait for good, and the window with
    // it. A HeldScan is local to a test body, so this runs before TearDown destroys the window.
    ~HeldScan() { release(); }
    // The returned function holds its own copy of the shared future, so it can be called for
    // several folders and may outlive this object. It blocks its caller: the window has to call it
    // away from the GUI thread, because the test that lets it go runs on that thread.
    WadListing::Reader reader() {
        return [held = m_held](const QString& dir) {
            held.wait();
            return wadscan::wadNames(dir);
        };
    }
    // Setting a promise's value twice throws, so the flag makes a second call harmless. That
    // second call is normal: a test releases by hand and the destructor then runs as well.
    void release() {
        if (!m_released)
            m_release.set_value();
        m_released = true;
    }

  private:
    std::promise<void> m_release;
    // Built from the promise above it, so the order of these two members matters: members are
    // initialised in the order they are declared. A shared future lets several waits be answered
    // by the one release.
    std::shared_future<void> m_held = m_release.get_future().share();
    bool m_released = false;
};

using Member = std::variant<std::monostate, QString ServerSettings::*, int ServerSettings::*,
                            bool ServerSettings::*>;

// A field of the pages: where it sits, its caption, what it shows at start and the settings
// member it edits (none where a test of its own covers it).
struct Field {
    // The widget's object name, which is how the tests find it. For the fields that have a member,
    // the table pairs this name with the settings member it edits.
    const char* name;
    const char* page;
    const char* group;
    // Compared with the text of the label whose buddy the widget is, or with a button's own text,
    // after the Alt+letter marks are removed. It is empty for a widget without a caption, such as
    // the display beside a slider.
    const char* caption;
    // The text that shown() gives for the widget when the window has just opened: the content of
    // an edit, the current item of a combo box, the value of a slider, or "on" and "off" for a
    // button that can be checked.
    const char* shown;
    Member member;
};

using S = ServerSettings;
// Several tests walk this table in order, and the order counts in the one that edits each field:
// cbAutoRestart comes before cbBatch because switching the batch file off disables it, and a
// disabled field is passed over. A new row is picked up by the checks of place, caption, start
// value, reset, editing and pushing from code.
const Field kFields[] = {
    {"cbGtype", "General", "Server Options", "Gametype:", "Deathmatch", &S::cbGtype},
    {"edtHostname", "General", "Server Options", "Hostname:", "ZDaemon Server", &S::edtHostname},
    {"edtURL", "General", "Server Options", "WAD URL:", "http://", &S::edtURL},
    {"edtEmail", "General", "Server Options", "Admin E-Mail:", "", &S::edtEmail},
    {"cbAd", "General", "Server Options", "Advertise options:", "Advertise on the Master",
     &S::cbAd},
    {"edtPass", "General", "Server Options", "Server join password:", "", &S::edtPass},
    {"sePort", "General", "Server Options", "UDP Port:", "10666", &S::sePort},
    {"cbSkill", "General", "Server Options", "Skill level:", "4: Nightmare!", &S::cbSkill},
    {"cbIWAD", "General", "Server Options", "IWAD:", "", {}},
    {"edtRcon", "General", "Server Options", "RCON password:", "", &S::edtRcon},
    {"cbMaplist", "General", "Server Options", "Enable maplist", "off", &S::cbMaplist},
    {"rbWin32", "General", "ZServ Options", "Win32", "on", {}},
    {"rbConsole", "General", "ZServ Options", "Console", "off", {}},
    {"leOutput", "General", "ZServ Options", "Output Config:", "zserv.cfg", &S::leOutput},
    {"leResponse", "General", "ZServ Options", "Response file:", "default.rsp", &S::leResponse},
    {"leConfig", "General", "ZServ Options", "Tervane Config file:", "default.cfg", &S::leConfig},
    {"leAddParam", "General", "ZServ Options", "Additional parameters:", "", &S::leAddParam},
    {"cbMaxclients", "General", "Server Limits", "Max. Clients:", "12", &S::cbMaxclients},
    {"cbMaxplayers", "General", "Server Limits", "Max. Players:", "8", &S::cbMaxplayers},
    {"cbIPLimit", "General", "Server Limits", "Max. Clients per IP:", "4", &S::cbIPLimit},
    {"seFraglimit", "General", "Server Limits", "FragLimit:", "40", &S::seFraglimit},
    {"seKillLimit", "General", "Server Limits", "KillLimit:", "0", &S::seKillLimit},
    {"seTimelimit", "General", "Server Limits", "TimeLimit:", "15", &S::seTimelimit},
    {"seSpam", "General", "Server Limits", "SpamLimit:", "4", &S::seSpam},
    {"seSpamW", "General", "Server Limits", "SpamWindow (seconds):", "8", &S::seSpamW},
    {"seDeathLimit", "General", "Server Limits", "DeathLimit (seconds):", "180", &S::seDeathLimit},
    {"edtGravity", "General", "Gameplay Options", "Gravity:", "800.00", &S::edtGravity},
    {"sbAircontrol", "General", "Gameplay Options", "AirControl:", "1", {}},
    {"stAircontrol", "General", "Gameplay Options", "", "0,00390625", {}},
    {"edtDMFlags", "General", "Gameplay Options", "DMFlags:", "283652", &S::edtDMFlags},
    {"edtDMFlags2", "General", "Gameplay Options", "DMFlags 2:", "1048576", &S::edtDMFlags2},
    {"edtDMFlags3", "General", "Gameplay Options", "DMFlags 3:", "0", &S::edtDMFlags3},
    {"sbTeamDamage", "General", "Gameplay Options", "FriendlyFire:", "0", {}},
    {"stTeamDamage", "General", "Gameplay Options", "", "0", {}},
    {"seScorelimit", "General", "Teamplay", "Scorelimit:", "0", &S::seScorelimit},
    {"cbMaxteams", "General", "Teamplay", "Teams:", "2", &S::cbMaxteams},
    {"cbBalance", "General", "Teamplay", "Players/Team:", "Auto", &S::cbBalance},
    {"cbPlayersPerTeam", "General", "Teamplay", "", "2", &S::cbPlayersPerTeam},
    {"cbOverTime", "General", "Teamplay", "Overtime", "off", &S::cbOverTime},
    {"cbPermBots", "Advanced", "Bots", "Permanent bots:", "None", &S::cbPermBots},
    {"cbMinplayers", "Advanced", "Bots", "Keep min. players:", "Disabled", &S::cbMinplayers},
    {"cbRmBots", "Advanced", "Bots", "Remove temp bots:", "All", &S::cbRmBots},
    {"cbGenLog", "Advanced", "Logs", "Keep a general log", "on", &S::cbGenLog},
    {"cbConnLog", "Advanced", "Logs", "Keep a connection log", "on", &S::cbConnLog},
    {"cbWeapLog", "Advanced", "Logs", "Keep a weapon log", "on", &S::cbWeapLog},
    {"cbFragLog", "Advanced", "Logs", "Keep a frag log", "off", &S::cbFragLog},
    {"cbDbgLog", "Advanced", "Logs", "Keep a debug log", "off", &S::cbDbgLog},
    {"cbDisposal", "Advanced", "Logs", "Log Disposal:", "Move to \"old-logs\" dir", &S::cbDisposal},
    {"edtACL", "Advanced", "Server Access", "Access list:", "", &S::edtACL},
    {"leBansURL", "Advanced", "Server Access", "Load additional bans from this URL:", "http://",
     &S::leBansURL},
    {"cbUnlag", "Advanced", "Additional Server Flags", "Unlagged Server", "on", &S::cbUnlag},
    {"cbUnlagReport", "Advanced", "Additional Server Flags", "Unlag report", "off",
     &S::cbUnlagReport},
    {"cbResend", "Advanced", "Additional Server Flags", "Resend lost packets", "on", &S::cbResend},
    {"cbNoDisturb", "Advanced", "Additional Server Flags", "Players can't hear spectators' chat",
     "off", &S::cbNoDisturb},
    {"cbRestart", "Advanced", "Additional Server Flags", "Restart empty maps", "off",
     &S::cbRestart},
    {"cbPain", "Advanced", "Additional Server Flags", "Limit Pain Elementals to 20 Lost Souls",
     "off", &S::cbPain},
    {"cbAutoRestart", "Advanced", "Additional Server Flags", "Restart server if crashed", "off",
     &S::cbAutoRestart},
    {"cbUPNP", "Advanced", "Additional Server Flags", "Automatic port forwarding (UPnP)", "off",
     &S::cbUPNP},
    {"cbBackground", "Advanced", "Additional Server Flags", "Run in background", "off",
     &S::cbBackground},
    {"leLocalIP", "Advanced", "Server Runtime", "Bind to IP address:", "", &S::leLocalIP},
    {"cbBatch", "Advanced", "Server Runtime", "Create batch file on server start", "on",
     &S::cbBatch},
    {"edtBatch", "Advanced", "Server Runtime", "", "myserver.bat", &S::edtBatch},
    {"leCustomExe", "Advanced", "Server Runtime", "Custom ZServ executable:", "", &S::leCustomExe},
    {"cbDelay", "Advanced", "Server Runtime", "Start server at this time", "off", &S::cbDelay},
    {"dtpDelay", "Advanced", "Server Runtime", "", "00:00:00", {}},
    {"cbCloseProgram", "Advanced", "Server Runtime", "Close launcher on server start", "off",
     &S::cbCloseProgram},
    {"cbMapReset", "Advanced", "Vote Setup", "Allow map reset", "off", &S::cbMapReset},
    {"cbChangeMap", "Advanced", "Vote Setup", "Allow map change", "off", &S::cbChangeMap},
    {"seMapPercent", "Advanced", "Vote Setup", "Percentage needed to pass these votes", "51",
     &S::seMapPercent},
    {"semapskip", "Advanced", "Vote Setup", "How many maps must be played before", "0",
     &S::semapskip},
    {"cbkick", "Advanced", "Vote Setup", "Allow player kick in coop", "off", &S::cbkick},
    {"sekickpercent", "Advanced", "Vote Setup", "Percentage needed to pass this vote", "75",
     &S::sekickpercent},
    {"sevotelimit", "Advanced", "Vote Setup", "Max. votes per map", "3", &S::sevotelimit},
    {"sevoteduration", "Advanced", "Vote Setup", "Vote duration (sec)", "45", &S::sevoteduration},
};

// Builds the expected items of a combo box: the special first item, then the numbers from `from`
// to `to`, both included. With "Unlimited", 1 and 100 there are 101 items and each number stands
// at its own index; with "Disabled", 2 and 16 there are 16 items, and the number 2 stands at index
// 1.
QStringList numbered(const QString& first, int from, int to) {
    QStringList items{first};
    for (int i = from; i <= to; ++i)
        items << QString::number(i);
    return items;
}

// Gives one text for any kind of field, so that a single table can describe them all. Each cast
// tests for a base class, so derived widgets are covered too: a time edit is read as a spin box,
// and check boxes and radio buttons as buttons.
QString shown(const QWidget* widget) {
    if (const auto* url = qobject_cast<const BansUrlEdit*>(widget))
        return url->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
        return box->currentText();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
        return spin->text();
    if (const auto* bar = qobject_cast<const QScrollBar*>(widget))
        return QString::number(bar->value());
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    // No row of the table expects this text, so a field of a kind not handled above fails its
    // comparison instead of passing unnoticed.
    return QStringLiteral("<unknown kind>");
}

// A caption as it reads, without the mark of its Alt+letter.
QString plain(QString caption) {
    // Keeps the character after each ampersand and drops the ampersand itself: "&Run" becomes
    // "Run", and a doubled "&&", which Qt draws as a single one, becomes "&".
    static const QRegularExpression mark(QStringLiteral("&(.)"));
    return caption.replace(mark, QStringLiteral("\\1"));
}

// Climbs from the widget itself to the first group box and gives its title, so the innermost group
// wins. The result is empty for a widget outside any group, which is what the tests expect of
// cvarSlot and altWadsSlot.
QString groupOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (const auto* group = qobject_cast<const QGroupBox*>(w))
            return group->title();
    }
    return {};
}

// Clicks the box or the dot itself. A click without a position goes to the middle of the widget,
// and on a check box stretched wider than its text that point can lie outside the part that
// reacts.
void clickCheck(QAbstractButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect indicator = button->style()->subElementRect(
        radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, {}, indicator.center());
}

// Replaces the whole content as a user would: select all, delete, then type. The key presses go
// through the field's own limits and handlers, which setting the text from code would pass by. An
// empty text leaves the field empty.
void typeInto(QWidget* widget, const QString& text) {
    // A compound widget hands its focus to an inner editor. Keys sent straight to the outer widget
    // would not take that path, so they go to the editor.
    if (widget->focusProxy())
        widget = widget->focusProxy();
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    QTest::keyClicks(widget, text);
}

// Runs `step` inside the application's event loop. Returns the loop's exit code: the
// step's own when it ends the program, else 42 once the loop has run on for a while.
int runInEventLoop(const std::function<void()>& step) {
    // Both timers are local, so when the step ends the loop early the second one is destroyed
    // before it can fire. A result of 0 therefore means the program ended within the 200
    // milliseconds, and 42 that it did not.
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, step);
    QTimer later;
    later.setSingleShot(true);
    QObject::connect(&later, &QTimer::timeout, [] { QCoreApplication::exit(42); });
    // The step has to run from inside exec(): asking the application to quit before its loop has
    // started has no effect, and the test would then wait for the 42.
    start.start(0);
    later.start(200);
    return QApplication::exec();
}

// Fixture for the tests of the main window. It only prepares the directory and the separator; each
// test creates its window itself through open() or one of its variants, so that it can first write
// files or set the environment the window reads at start.
class MainWindow : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // The separator is static and shared by all windows and tests. It is reset both before and
        // after a test, so that a test that fixes it to a point leaves nothing behind for the
        // next.
        ServerSettings::setDecimalSeparator(QChar());
    }
    void TearDown() override {
        // The window goes first, while the prompter, the launcher and the temporary directory it
        // was working with still exist.
        window.reset();
        ServerSettings::setDecimalSeparator(QChar());
        TempDirTest::TearDown();
    }

    // A WAD directory is known, so the first activation scans instead of asking for one.
    TfrmMain& open() {
        // A test that has already set WADDIR or written waddirs.ini in the current directory keeps
        // its own choice. Otherwise a folder "wads" is made and used, which is also where tests
        // that write "wads/doom2.wad" before opening expect it to be read.
        if (!qEnvironmentVariableIsSet("WADDIR") && !QFile::exists(QStringLiteral("waddirs.ini"))) {
            makeDir(QStringLiteral("wads"));
            setWaddir(path(QStringLiteral("wads")));
        }
        window = std::make_unique<TfrmMain>(prompter, launcher);
        window->show();
        window->activateWindow();
        // Shortcuts and focus work only in the active window, so nothing is sent to it before this
        // wait has ended.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // Opened with a font large enough that the window does not fit the screen.
    void openTooLargeForTheScreen() {
        // The font belongs to the whole application, so it is kept here and put back as soon as
        // the window has opened. Left in place, it would enlarge the windows of later tests too.
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPointSize(20);
        QApplication::setFont(large);
        open();
        QApplication::setFont(before);
    }

    // The window just activated, its first scan reading the WAD folders with `reader`.
    TfrmMain& openScanning(WadListing::Reader reader) {
        if (!qEnvironmentVariableIsSet("WADDIR") && !QFile::exists(QStringLiteral("waddirs.ini"))) {
            makeDir(QStringLiteral("wads"));
            setWaddir(path(QStringLiteral("wads")));
        }
        window = std::make_unique<TfrmMain>(prompter, launcher);
        // The reader has to be set before the window is shown, because its activation starts the
        // first scan. An empty reader leaves the window's own in use.
        if (reader)
            window->readWadsWith(std::move(reader));
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::qWait(10); // the first activation runs just after the window turns active
        return *window;
    }

    // After a modal window closed, the main window takes the keyboard again.
    void reactivate() {
        // The offscreen platform leaves a closed dialog the active window.
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Looks at any depth below the window. A missing widget is reported as a failure but does not
    // end the test, since the function has to return something: loops over a table therefore test
    // the result for null and go on to their next row.
    template <typename T = QWidget> T* find(const char* name) const {
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Looked up by name on each call instead of being kept, so the helpers below work with
    // whichever window the test has open.
    QTabWidget* tabs() const { return find<QTabWidget>("tnOptions"); }

    // Clicks the tab as a user does rather than setting the index. The ASSERT ends only this
    // helper, so a test carries on after a tab that failed to change, with the failure recorded.
    void showPage(int index) {
        QTabBar* bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        ASSERT_EQ(tabs()->currentIndex(), index);
    }

    // Gives the title of the tab whose page holds the widget at any depth, which matters because
    // the controls sit inside a scroll area. It is empty for a widget that stands on neither page.
    QString pageOf(const QWidget* widget) const {
        for (int i = 0; i < tabs()->count(); ++i) {
            if (tabs()->widget(i)->isAncestorOf(widget))
                return tabs()->tabText(i);
        }
        return {};
    }

    // The label that names a control, else the control's own text.
    QString captionOf(QWidget* widget) const {
        // Labels come first because some buttons have one: btnMOTD reads "Edit..." but its label
        // says "Message of the Day", and that is the caption returned. Tests that want the
        // button's own text read it directly.
        const auto labels = window->findChildren<QLabel*>();
        for (const QLabel* label : labels) {
            if (label->buddy() == widget)
                return plain(label->text());
        }
        if (const auto* button = qobject_cast<QAbstractButton*>(widget))
            return plain(button->text());
        return {};
    }

    // The window's live settings, not a copy. After changing them here a test calls showSettings()
    // to bring the widgets up to date.
    ServerSettings& settings() { return window->settings(); }

    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    // Declared after the prompter and the launcher it is constructed with, so it is also destroyed
    // before them if TearDown has not already reset it.
    std::unique_ptr<TfrmMain> window;
};

} // namespace

// The page of a tab not shown yet shows whole when it first shows, in the window's size.
TEST_F(MainWindow, TheAdvancedPageShowsWholeInTheWindowsSize) {
    open();
    auto* advanced = find<QWidget>("Advanced");
    // The page and its groups are looked up before the tab is first shown, and the window's size
    // is noted then too. Opening the page must fit it into that size and not make the window grow.
    const QList<QWidget*> groups{find<QWidget>("gbBots"), find<QWidget>("gbVoteSetup")};
    const QSize before = window->size();
    showPage(1);
    EXPECT_EQ(window->size(), before);
    EXPECT_EQ(advanced->size(), advanced->sizeHint());
    for (const QWidget* group : groups)
        EXPECT_TRUE(QRect(QPoint(0, 0), advanced->size()).contains(group->geometry()))
            << qPrintable(group->objectName());
}

// Checks the normal case, a window that fits its screen: equal minimum and maximum sizes make it
// fixed, and both pages have to fit into it without scrolling. The case of a window too large for
// its screen has a test of its own.
TEST_F(MainWindow, FrameIsFixedCentredAndTitled) {
    open();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Tervane"));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->size(), window->minimumSize());
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    const QPoint offCentre =
        window->frameGeometry().center() - window->screen()->availableGeometry().center();
    // The rounding can put each axis off by one pixel, and the Manhattan length adds the two axes,
    // which gives the allowance of 2.
    EXPECT_LE(offCentre.manhattanLength(), 2); // halves of odd sizes round
    // The whole window fits the smallest screen it is meant for.
    EXPECT_LE(window->frameGeometry().width(), 1280);
    EXPECT_LE(window->frameGeometry().height(), 800 - 40);

    ASSERT_EQ(tabs()->count(), 2);
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Advanced"));
    EXPECT_EQ(tabs()->currentIndex(), 0);
    // Each page shows whole, with no scroll bar, though only one sets the window's width.
    for (int index = 0; index < 2; ++index) {
        showPage(index);
        auto* area = qobject_cast<QScrollArea*>(tabs()->widget(index));
        ASSERT_NE(area, nullptr);
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << index;
        EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << index;
        // Both rectangles are in the viewport's coordinates. This also catches a page that is cut
        // off while its scroll bars are merely hidden, which the two checks before it would let
        // through.
        EXPECT_TRUE(
            QRect(QPoint(0, 0), area->viewport()->size()).contains(area->widget()->geometry()))
            << index;
    }
}

// Too large for the screen, here through a large font: resizable, within the screen, and
// the pages scroll at their own size instead of squeezing their fields.
TEST_F(MainWindow, AWindowTooLargeForTheScreenScrollsItsPages) {
    openTooLargeForTheScreen();
    const QRect screen = window->screen()->availableGeometry();
    // Different minimum and maximum sizes mean that the user can resize the window, the opposite
    // of what the fixed frame promises.
    EXPECT_NE(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(screen.contains(window->frameGeometry()));
    for (int index = 0; index < 2; ++index) {
        showPage(index);
        auto* area = qobject_cast<QScrollArea*>(tabs()->widget(index));
        ASSERT_NE(area, nullptr);
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << index;
        // A page at its size hint keeps its fields at their full size; a page squeezed into the
        // viewport would be smaller and would have nothing to scroll.
        EXPECT_EQ(area->widget()->size(), area->widget()->sizeHint()) << index;
        // Run and Save would scroll out of view with the page: they stand below it, in
        // view on either page.
        EXPECT_FALSE(area->isAncestorOf(find("gbControlPanel"))) << index;
        for (const char* name : {"btnRun", "btnApply"}) {
            QWidget* button = find(name);
            EXPECT_TRUE(button->isVisible()) << name;
            // The button's corner is mapped into the window's coordinates, so the check covers the
            // whole button and not only its being marked visible.
            EXPECT_TRUE(window->rect().contains(
                QRect(button->mapTo(window.get(), QPoint(0, 0)), button->size())))
                << name;
        }
    }
}

// A wheel turned over a control on the way down a page that scrolls moves the page; only
// the control with the focus takes it as a change of its value.
TEST_F(MainWindow, TheWheelScrollsThePageUnlessTheControlUnderItHasTheFocus) {
    openTooLargeForTheScreen();
    // These values lie away from the ends of their ranges, so that one turn of the wheel has room
    // to change them. At an end a focused control could stay put and look as if it had ignored the
    // wheel.
    settings().cbMaxclients = 12;
    settings().cbSkill = 2;
    settings().seFraglimit = 40;
    settings().setSbAircontrol(128);
    window->showSettings();
    // Combo boxes are read by index. The number fields and the slider are read through their
    // "value" property, which spares a cast for each type.
    const auto valueOf = [](QWidget* control) {
        if (auto* box = qobject_cast<QComboBox*>(control))
            return box->currentIndex();
        return control->property("value").toInt();
    };
    const struct {
        const char* name;
        int page;
    } controls[] = {{"cbMaxclients", 0}, {"cbSkill", 0},    {"seFraglimit", 0},
                    {"sbAircontrol", 0}, {"cbPermBots", 1}, {"sevotelimit", 1}};
    for (const auto& each : controls) {
        for (const bool focused : {false, true}) {
            SCOPED_TRACE(std::string(each.name) + (focused ? " focused" : " not focused"));
            showPage(each.page);
            auto* area = qobject_cast<QScrollArea*>(tabs()->widget(each.page));
            ASSERT_NE(area, nullptr);
            QScrollBar* bar = area->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 0);
            QWidget* control = find(each.name);
            // In the unfocused round the focus is put on a text field of the same page, as the
            // control may still hold it from earlier.
            if (focused)
                control->setFocus();
            else
                find(each.page == 0 ? "edtHostname" : "edtACL")->setFocus();
            // The page is taken back to the top after the focus is set. Any value above 0
            // afterwards then comes from the wheel alone.
            bar->setValue(0);
            const int was = valueOf(control);
            const QPointF centre = QRectF(control->rect()).center();
            // An angle of -120 is one notch turned towards the user, which scrolls down; from the
            // top of the page that is the only direction in which it can move.
            QWheelEvent wheel(centre, control->mapToGlobal(centre), {}, QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QSpontaneKeyEvent::setSpontaneous(&wheel); // as from the mouse: it may travel on
            // The event is passed to notify() directly, because QCoreApplication::sendEvent()
            // would clear the spontaneous mark that was just set.
            qApp->notify(control, &wheel);
            if (focused) {
                EXPECT_NE(valueOf(control), was);
                EXPECT_EQ(bar->value(), 0);
            } else {
                EXPECT_EQ(valueOf(control), was);
                EXPECT_GT(bar->value(), 0);
                // A widget can take the focus from the wheel itself. If this one did, the next
                // notch would change its value.
                EXPECT_FALSE(control->hasFocus());
            }
        }
    }
}

// Tooltips break into lines of a readable width, each showing its whole text, also those
// the server version and the game type set.
TEST_F(MainWindow, EveryTooltipShowsWithinAReadableWidth) {
    open();
    auto* version = find<QComboBox>("cbServerVersion");
    // Collects the names of the widgets whose tooltip was really seen. The list is checked at the
    // end, because the loop skips widgets without a tip and would otherwise pass when none is
    // shown.
    QStringList shown;
    for (const int choice : {int(serverversion::Choose110), int(serverversion::Choose108)}) {
        // Setting the index from code does not emit activated(), the signal for a choice made by
        // the user, so it is emitted by hand to run the window's handler for the server version.
        version->setCurrentIndex(choice);
        emit version->activated(choice);
        // By its place in the list of game types, 7 is Duel and 3 is Capture The Flag. Each
        // version is thus paired with a different game type, so tips that depend on either are
        // seen in more than one form.
        settings().cbGtype = choice == serverversion::Choose110 ? 7 : 3;
        window->showSettings();
        for (int page = 0; page < 2; ++page) {
            showPage(page);
            for (QWidget* widget : window->findChildren<QWidget*>()) {
                const QString tip = widget->toolTip();
                if (tip.isEmpty() || !widget->isVisible())
                    continue;
                SCOPED_TRACE(widget->objectName().toStdString() + ": " + tip.toStdString());
                const QPoint centre = widget->rect().center();
                // A help event sent by hand stands for the mouse resting on the widget, without
                // the delay Qt waits for before it shows a tip.
                QHelpEvent help(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
                QApplication::sendEvent(widget, &help);
                QLabel* label = nullptr;
                // Qt shows a tip in a top-level label of a private class, so it can only be
                // recognised by its class name.
                for (QWidget* top : QApplication::topLevelWidgets()) {
                    if (top->inherits("QTipLabel") && top->isVisible())
                        label = qobject_cast<QLabel*>(top);
                }
                ASSERT_NE(label, nullptr);
                EXPECT_LE(label->width(), 600);
                // simplified() turns each run of white space, line breaks included, into one
                // space. Breaks between words therefore compare equal, while lost text or a break
                // inside a word does not.
                EXPECT_EQ(label->text().simplified(), tip.simplified());
                QToolTip::hideText();
                shown << widget->objectName();
            }
        }
    }
    for (const char* name : {"rbWin32", "rbConsole", "forced_cbMaxplayers", "seMaxLives"})
        EXPECT_TRUE(shown.contains(QLatin1String(name))) << name;
}

// Checks every row of the table against the freshly opened window. Nothing is edited first, so the
// last comparison is with the program's own defaults.
TEST_F(MainWindow, EveryFieldHasItsPlaceCaptionAndStartValue) {
    // The table expects the gravity as 800.00, so the separator is fixed before the window is
    // built. The aircontrol display still starts with a comma, since it is only recomputed once
    // its slider moves.
    ServerSettings::setDecimalSeparator(QLatin1Char('.'));
    open();
    for (const Field& field : kFields) {
        QWidget* widget = find(field.name);
        if (!widget)
            continue;
        EXPECT_EQ(pageOf(widget), QLatin1String(field.page)) << field.name;
        EXPECT_EQ(groupOf(widget), QLatin1String(field.group)) << field.name;
        EXPECT_EQ(captionOf(widget), QString::fromUtf8(field.caption)) << field.name;
        EXPECT_EQ(shown(widget), QString::fromUtf8(field.shown)) << field.name;
    }
}

// The order of the items is part of the check, because the settings store a combo box's index and
// not its text: an item moved or inserted would change the meaning of saved choices.
TEST_F(MainWindow, ChoicesHoldTheirItems) {
    open();
    const QStringList clients = numbered(QStringLiteral("Unlimited"), 1, 16);
    const struct {
        const char* name;
        QStringList items;
    } cases[] = {
        {"cbGtype",
         {"Cooperative", "Deathmatch", "Team Deathmatch", "Capture The Flag", "Survival",
          "Double Domination", "King of the Hill", "Duel"}},
        {"cbAd",
         {"Don't advertise the server", "Advertise on the Master", "Advertise on the LAN",
          "Advertise on both Master and LAN"}},
        {"cbSkill",
         {"0: I'm too young to die", "1: Hey, not too rough", "2: Hurt me plenty",
          "3: Ultra-violence", "4: Nightmare!"}},
        {"cbIWAD", {"Custom..."}},
        {"cbMaxclients", numbered(QStringLiteral("Unlimited"), 1, 100)},
        {"cbMaxplayers", numbered(QStringLiteral("Unlimited"), 1, 100)},
        {"cbIPLimit", clients},
        {"cbMaxteams", {"2", "3", "4"}},
        {"cbBalance", {"Auto", "Unlimited", "Custom"}},
        {"cbPlayersPerTeam", {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {"cbPermBots", numbered(QStringLiteral("None"), 1, 16)},
        {"cbMinplayers", numbered(QStringLiteral("Disabled"), 2, 16)},
        {"cbRmBots", {"By one", "All"}},
        {"cbDisposal", {"Keep logs", "Move to \"old-logs\" dir", "Delete logs"}},
    };
    for (const auto& c : cases) {
        auto* box = find<QComboBox>(c.name);
        if (!box)
            continue;
        EXPECT_FALSE(box->isEditable()) << c.name;
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        EXPECT_EQ(items, c.items) << c.name;
    }
    // The WAD folder is empty here, so "Custom..." is the only entry, and it is not selected by
    // itself: choosing it opens a file dialog.
    EXPECT_EQ(find<QComboBox>("cbIWAD")->currentIndex(), -1);
}

// The limits act on typing. A value of 32767 is the default length of a QLineEdit and stands for a
// field without a limit of its own.
TEST_F(MainWindow, TextFieldsTakeAtMostTheirLength) {
    open();
    const struct {
        const char* name;
        int maxLength;
        bool password;
    } cases[] = {
        {"edtHostname", 255, false},   {"edtEmail", 255, false},   {"edtPass", 255, true},
        {"edtRcon", 255, true},        {"leAddParam", 255, false}, {"edtGravity", 20, false},
        {"edtDMFlags", 8, false},      {"edtDMFlags2", 8, false},  {"edtURL", 32767, false},
        {"leCustomExe", 32767, false},
    };
    for (const auto& c : cases) {
        auto* edit = find<QLineEdit>(c.name);
        if (!edit)
            continue;
        EXPECT_EQ(edit->maxLength(), c.maxLength) << c.name;
        EXPECT_EQ(edit->echoMode() == QLineEdit::Password, c.password) << c.name;
    }
    auto* flags = find<QLineEdit>("edtDMFlags");
    // Ten digits typed into a field of eight leave the first eight, and the settings hold the same
    // cut text, so display and settings do not drift apart.
    typeInto(flags, QStringLiteral("1234567890"));
    EXPECT_EQ(flags->text(), QStringLiteral("12345678"));
    EXPECT_EQ(settings().edtDMFlags, QStringLiteral("12345678"));

    auto* pass = find<QLineEdit>("edtPass");
    typeInto(pass, QStringLiteral("secret"));
    // Only the display is masked; the settings receive the password as it was typed.
    EXPECT_EQ(pass->displayText(), QStringLiteral("******"));
    EXPECT_EQ(settings().edtPass, QStringLiteral("secret"));
}

// The newest server's flags words go up to 2147483647, and it has a third one.
TEST_F(MainWindow, NewestServerTakesThreeFlagsWordsOfTenDigits) {
    // The choice is stored before the window is built, so this covers a version read at start.
    // Switching the version in an open window is covered further down.
    serverversion::storeChoice(m_dir.path(), serverversion::Choose110);
    open();
    for (const char* name : {"edtDMFlags", "edtDMFlags2", "edtDMFlags3"}) {
        auto* field = find<QLineEdit>(name);
        EXPECT_TRUE(field->isEnabled()) << name;
        EXPECT_EQ(field->maxLength(), 10) << name;
    }
    auto* flags = find<QLineEdit>("edtDMFlags");
    typeInto(flags, QStringLiteral("123456789012"));
    EXPECT_EQ(flags->text(), QStringLiteral("1234567890"));
    // Edited down to eight digits, the field still takes ten.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(flags, Qt::Key_Backspace);
    // The three backspaces leave 1234567. With a limit of ten, 0, 9 and 8 still fit and the 7 is
    // dropped, giving 1234567098. Had the limit fallen back to eight, only the 0 would have been
    // accepted.
    QTest::keyClicks(flags, QStringLiteral("0987"));
    EXPECT_EQ(settings().edtDMFlags, QStringLiteral("1234567098"));
    // A value of eight digits, so it also fits the older server's limit when the version is
    // switched below.
    typeInto(flags, QStringLiteral("16777220"));

    EXPECT_TRUE(find("btnEDFM3")->isEnabled());
    EXPECT_TRUE(find<QAction>("DMFLAGS31")->isEnabled());
    // Each button and menu item opens the calculator at its own word's page.
    ModalCloser closer;
    QStringList pages;
    // Runs while a calculator is open. The page is noted as text, and a dialog without the
    // expected tabs adds an empty entry, so the comparison below shows which of the four openings
    // went wrong.
    closer.look = [&](QWidget& modal) {
        auto* tabs = modal.findChild<QTabWidget*>(QStringLiteral("pcDMFlags"));
        pages << (tabs ? tabs->tabText(tabs->currentIndex()) : QString());
    };
    for (const char* action : {"DMFLAGS1", "DMFLAGS21", "DMFLAGS31"})
        find<QAction>(action)->trigger();
    QTest::mouseClick(find("btnEDFM3"), Qt::LeftButton);
    EXPECT_EQ(pages, (QStringList{"DMFLAGS", "DMFLAGS2", "DMFLAGS3", "DMFLAGS3"}));
    // The calculators were closed without being accepted, so the word must still be the one typed
    // before them.
    EXPECT_EQ(settings().edtDMFlags, QStringLiteral("16777220"));

    // Written for the older server, the third word is not offered and the others keep to
    // eight digits.
    auto* version = find<QComboBox>("cbServerVersion");
    version->setCurrentIndex(serverversion::Choose108);
    // The handler is bound to the user's choice, so the signal has to be emitted after the index
    // is set from code; the fields would otherwise keep the limits of the newest server.
    emit version->activated(serverversion::Choose108);
    EXPECT_FALSE(find("edtDMFlags3")->isEnabled());
    EXPECT_FALSE(find("btnEDFM3")->isEnabled());
    EXPECT_FALSE(find<QAction>("DMFLAGS31")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("edtDMFlags2")->maxLength(), 8);
}

// Compares the widgets with the table of setting fields, so a range changed in one place but not
// in the other is found. The same table decides which fields count as numbers.
TEST_F(MainWindow, NumberFieldsUseTheirRanges) {
    open();
    int numbers = 0;
    for (const settingfields::Field& field : settingfields::all()) {
        if (field.kind != settingfields::Kind::Number)
            continue;
        ++numbers;
        auto* edit = find<NumberEdit>(field.name);
        if (!edit)
            continue;
        EXPECT_EQ(edit->minimum(), field.range.min) << field.name;
        EXPECT_EQ(edit->maximum(), field.range.max) << field.name;
        EXPECT_EQ(edit->singleStep(), field.range.inc) << field.name;
        EXPECT_EQ(edit->range().len, field.range.len) << field.name;
    }
    // Keeps the loop from passing on an empty or shortened table. Adding a number field means
    // raising this count as well.
    EXPECT_EQ(numbers, 16);
    EXPECT_EQ(find<QTimeEdit>("dtpDelay")->displayFormat(), QStringLiteral("HH:mm:ss"));
}

// Covers the buttons and the three slots, which are plain containers that each receive one group.
// Their place is checked by page and group, as it is for the fields.
TEST_F(MainWindow, ButtonsAndSlotsArePresent) {
    open();
    const struct {
        const char* name;
        const char* page;
        const char* group;
        const char* caption;
        bool enabled;
    } buttons[] = {
        {"btnRun", "General", "Control Panel", "Run Server", true},
        {"btnApply", "General", "Control Panel", "Save Settings", true},
        {"btnReset", "General", "Control Panel", "Reset to defaults", true},
        {"btnLoad", "General", "Control Panel", "Load Settings", true},
        {"btnExit", "General", "Control Panel", "Exit", true},
        {"btnAdvRcon", "General", "Server Options", "Advanced", true},
        {"btnMOTD", "General", "Server Options", "Edit...", true},
        {"btnMaplist", "General", "Server Options", "Edit...", false},
        {"btnOutput", "General", "ZServ Options", "...", true},
        {"btnResponse", "General", "ZServ Options", "...", true},
        {"btnConfig", "General", "ZServ Options", "...", true},
        {"btnClr", "General", "ZServ Options", "CLR", true},
        {"btnEDMF", "General", "Gameplay Options", "Edit...", true},
        {"btnEDFM2", "General", "Gameplay Options", "Edit...", true},
        // The older server has no third word.
        {"btnEDFM3", "General", "Gameplay Options", "Edit...", false},
        {"btnBotEdit", "Advanced", "Bots", "Bot Editor...", true},
        {"btnBanlist", "Advanced", "Server Access", "Edit...", true},
        {"btnFTPbans", "Advanced", "Server Access", "Edit by FTP", true},
        {"sbOpenZserv", "Advanced", "Server Runtime", "...", true},
    };
    for (const auto& b : buttons) {
        auto* button = find<QAbstractButton>(b.name);
        if (!button)
            continue;
        EXPECT_EQ(pageOf(button), QLatin1String(b.page)) << b.name;
        EXPECT_EQ(groupOf(button), QLatin1String(b.group)) << b.name;
        // Reads the button's own text and not captionOf(), which would give the text of a label
        // beside it; the two buttons that have such a label are checked after the loop.
        EXPECT_EQ(plain(button->text()), QLatin1String(b.caption)) << b.name;
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
    }
    EXPECT_EQ(captionOf(find("btnMOTD")), QStringLiteral("Message of the Day"));
    EXPECT_EQ(captionOf(find("btnBanlist")), QStringLiteral("Banlist"));

    const struct {
        QWidget* widget;
        const char* name;
        const char* page;
        const char* group;
    } places[] = {
        {window->pwadSlot(), "pwadSlot", "General", "Server Options"},
        {window->cvarSlot(), "cvarSlot", "Advanced", ""},
        {window->altWadsSlot(), "altWadsSlot", "Advanced", ""},
    };
    for (const auto& s : places) {
        ASSERT_NE(s.widget, nullptr) << s.name;
        EXPECT_EQ(s.widget->objectName(), QLatin1String(s.name));
        EXPECT_EQ(pageOf(s.widget), QLatin1String(s.page)) << s.name;
        EXPECT_EQ(groupOf(s.widget), QLatin1String(s.group)) << s.name;
        // A slot has to add nothing of its own: no margins around its content and exactly one item
        // in its layout. An empty slot or a second item would change the spacing of the page.
        auto* layout = qobject_cast<QVBoxLayout*>(s.widget->layout());
        ASSERT_NE(layout, nullptr) << s.name;
        EXPECT_EQ(layout->contentsMargins(), QMargins()) << s.name;
        EXPECT_EQ(layout->count(), 1) << s.name;
    }
}

// Groups follow one another down a column and then on to the next column to the right,
// inside the page, none overlapping and every control at least at its smallest size.
TEST_F(MainWindow, GroupsStandInOrderWithoutOverlap) {
    open();
    // The expected order from top to bottom and then from left to right. Slots are listed by
    // object name, as they have no title, and pwadSlot is absent because it lies inside the
    // "Server Options" group.
    const QStringList general{"Server Options",   "ZServ Options", "Server Limits",
                              "Gameplay Options", "Teamplay",      "Control Panel"};
    const QStringList advanced{
        "Bots",     "Logs",           "Server Access", "Additional Server Flags",
        "cvarSlot", "Server Runtime", "Vote Setup",    "altWadsSlot"};
    const QList<QStringList> pages{general, advanced};
    for (int index = 0; index < 2; ++index) {
        showPage(index);
        QWidget* page = tabs()->widget(index);
        QList<QRect> rects;
        for (const QString& name : pages[index]) {
            QWidget* box = nullptr;
            for (QGroupBox* group : page->findChildren<QGroupBox*>()) {
                if (group->title() == name)
                    box = group;
            }
            if (!box)
                box = page->findChild<QWidget*>(name);
            ASSERT_NE(box, nullptr) << name.toStdString();
            // The corner is mapped to the page, since a group may lie in a nested container and
            // its own geometry would then be relative to that container.
            const QRect rect(box->mapTo(page, QPoint(0, 0)), box->size());
            EXPECT_TRUE(page->rect().contains(rect)) << name.toStdString();
            if (!rects.isEmpty()) {
                const QRect& before = rects.last();
                // QRect::bottom() is the last row inside the rectangle: a group at 0 with a height
                // of 100 ends at 99, so the next one may start at 100. Order is judged against the
                // previous group only; overlap is judged against all earlier ones.
                const bool below = rect.left() == before.left() && rect.top() >= before.bottom();
                const bool rightOf = rect.left() > before.right();
                EXPECT_TRUE(below || rightOf) << name.toStdString();
            }
            for (const QRect& other : rects)
                EXPECT_FALSE(rect.intersects(other)) << name.toStdString();
            rects << rect;
        }
        for (QWidget* control : page->findChildren<QWidget*>()) {
            // Controls only: no containers, no parts of Qt's compound widgets.
            if (control->objectName().isEmpty() ||
                control->objectName().startsWith(QLatin1String("qt_")) ||
                !control->isVisibleTo(page) || control->layout())
                continue;
            const QRect rect(control->mapTo(page, QPoint(0, 0)), control->size());
            EXPECT_TRUE(page->rect().contains(rect)) << control->objectName().toStdString();
            // Text is cut off when a control is narrower than its minimum size hint, so this finds
            // a column that became too narrow for a caption or a button.
            EXPECT_GE(control->width(), control->minimumSizeHint().width())
                << control->objectName().toStdString();
        }
    }
}

// Looks for each group inside its slot and not just anywhere in the window, and shows the page
// first, because visibility and geometry are settled only then.
TEST_F(MainWindow, SlotsHoldTheirGroupsWithinThePages) {
    open();
    const struct {
        QWidget* slot;
        const char* held;
        int page;
    } cases[] = {{window->pwadSlot(), "cbPWADS", 0},
                 {window->cvarSlot(), "gbCvars", 1},
                 {window->altWadsSlot(), "gbAltWads", 1}};
    for (const auto& c : cases) {
        showPage(c.page);
        QWidget* held = c.slot->findChild<QWidget*>(QLatin1String(c.held));
        ASSERT_NE(held, nullptr) << c.held;
        EXPECT_TRUE(held->isVisible()) << c.held;
        QWidget* page = tabs()->widget(c.page);
        const QRect rect(c.slot->mapTo(page, QPoint(0, 0)), c.slot->size());
        EXPECT_TRUE(page->rect().contains(rect)) << c.held;
        EXPECT_GE(c.slot->height(), c.slot->minimumSizeHint().height()) << c.held;
    }
    // The groups held by the slots are part of the window's content, and with them in place it
    // must still have one fixed size.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
}

// Compares each menu with a list of texts, so order, captions, names and shortcuts are checked in
// one go and a difference is readable in the failure message.
TEST_F(MainWindow, MenuHoldsEveryItemWithItsShortcut) {
    open();
    const struct {
        const char* menuName;
        const char* title;
        QStringList items; // name=caption=shortcut, separators by name alone
    } menus[] = {
        {"File1",
         "Server",
         {"Run1=Run=F9", "ServerConsole1=Server Console=Ctrl+L", "Servers1=Servers=Ctrl+Shift+L",
          "Save1=Save=F2", "Load1=Load=F3", "Reset1=Reset=F8", "ShowCommand1=Show Command=Ctrl+P",
          "ServerVariables1=Server Variables...=Ctrl+Shift+V", "CheckSettings1=Check Settings=",
          "QueuedStarts1=Queued Starts...=", "N1", "Exit1=Exit=F10"}},
        {"Edit1", "Edit", {"Undo1=Undo=Ctrl+Z"}},
        {"Options1",
         "Options",
         {"Directories1=Directories=F5", "FTPConnection1=FTP Connection=Shift+F5", "N2",
          "MOTD1=MOTD=F4", "Maplist1=Maplist=F1", "Accesslist1=RCON settings=F6",
          "Banlist1=Banlist=F7", "DMFLAGS1=DMFLAGS=F11", "DMFLAGS21=DMFLAGS2=F12",
          "DMFLAGS31=DMFLAGS3=Shift+F11"}},
        {"Presets1",
         "Presets",
         {"DM10OS1=DM 1.0 (OS)=Ctrl+F1", "DM20AltDeath1=DM 2.0 (AltDeath)=Ctrl+F2",
          "DM301=DM 3.0=Ctrl+F3", "BloodBath1=BloodBath=Ctrl+F4"}},
        {"Preferences1",
         "Preferences",
         {"Deletealldatafromdisk1=Delete all program data=Shift+F8"}},
        {"Help1", "Help", {"KeysHelp1=Keys and help=", "About1=About...=Alt+F1"}},
    };
    const QList<QAction*> top = window->menuBar()->actions();
    ASSERT_EQ(top.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QMenu* menu = top[i]->menu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->objectName(), QLatin1String(menus[i].menuName));
        EXPECT_EQ(plain(menu->title()), QLatin1String(menus[i].title));
        QStringList items;
        for (const QAction* action : menu->actions()) {
            if (action->isSeparator())
                items << action->objectName();
            else
                items << QStringList{action->objectName(), plain(action->text()),
                                     action->shortcut().toString()}
                             .join(QLatin1Char('='));
        }
        EXPECT_EQ(items, menus[i].items) << menus[i].title;
    }
}

// Presses 17 shortcuts from each of 6 kinds of focus holder, which makes 102 presses. Exit is not
// among the names, as it would end the window; its key has tests of its own.
TEST_F(MainWindow, ShortcutsReachTheirActionsWhereverTheFocusIs) {
    writeFile(QStringLiteral("wads/doom2.wad"), ""); // the IWAD that Load looks up
    open();
    // Many of these actions open a modal window, which would block the test in its event loop. The
    // closer shuts them, and it has to exist before the first key is pressed.
    ModalCloser closer;
    const QList<QWidget*> focusHolders{find("edtHostname"), find("sePort"),   find("cbGtype"),
                                       find("cbMaplist"),   find("btnReset"), find("sbAircontrol")};
    const QStringList names{"Run1",
                            "Save1",
                            "Load1",
                            "Reset1",
                            "Directories1",
                            "FTPConnection1",
                            "MOTD1",
                            "Maplist1",
                            "Accesslist1",
                            "Banlist1",
                            "DMFLAGS1",
                            "DMFLAGS21",
                            "DM10OS1",
                            "DM20AltDeath1",
                            "DM301",
                            "BloodBath1",
                            "Deletealldatafromdisk1"};
    // Every shortcut from every kind of control: a combo box or a spin box must not keep
    // a function key for itself.
    for (const QString& name : names) {
        auto* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        const QKeyCombination key = action->shortcut()[0];
        for (QWidget* holder : focusHolders) {
            // Deleting asks for confirmation each time, so one answer is queued for every press
            // and not one for the whole round.
            if (name == QLatin1String("Deletealldatafromdisk1"))
                prompter.queueChoice(1); // No: the saved files stay
            // The action before may have opened a window and left it active. A shortcut is matched
            // only in the active window, so without this the next key would reach nothing.
            reactivate();
            holder->setFocus();
            ASSERT_TRUE(holder->hasFocus())
                << name.toStdString() << " " << holder->objectName().toStdString();
            // A new spy for each press, so the expected count stays 1: 0 means that the control
            // swallowed the key, and 2 that it triggered the action twice.
            QSignalSpy triggered(action, &QAction::triggered);
            QTest::keyClick(holder, key.key(), key.keyboardModifiers());
            EXPECT_EQ(triggered.count(), 1)
                << name.toStdString() << " from " << holder->objectName().toStdString();
        }
    }
}

// Menu items must go through their button and not just do the same work, so the button's own
// clicked signal is counted while the menu action is triggered.
TEST_F(MainWindow, MenuItemsClickTheirButtons) {
    writeFile(QStringLiteral("wads/doom2.wad"), ""); // the IWAD that Load looks up
    open();
    ModalCloser closer;
    const struct {
        const char* action;
        const char* button;
    } cases[] = {
        {"Run1", "btnRun"},         {"Save1", "btnApply"},   {"Load1", "btnLoad"},
        {"Reset1", "btnReset"},     {"MOTD1", "btnMOTD"},    {"Accesslist1", "btnAdvRcon"},
        {"Banlist1", "btnBanlist"}, {"DMFLAGS1", "btnEDMF"}, {"DMFLAGS21", "btnEDFM2"},
    };
    for (const auto& c : cases) {
        auto* action = find<QAction>(c.action);
        auto* button = find<QPushButton>(c.button);
        if (!action || !button)
            continue;
        QSignalSpy clicked(button, &QPushButton::clicked);
        action->trigger();
        EXPECT_EQ(clicked.count(), 1) << c.action;
    }
}

// F1 has to work although btnMaplist is disabled while the maplist is off: it turns the maplist on
// first, which enables the button, and then clicks it. In the second round it must open the editor
// again without switching the maplist off.
TEST_F(MainWindow, MaplistShortcutTurnsTheMaplistOnAndOpensIt) {
    open();
    ModalCloser closer;
    auto* cbMaplist = find<QCheckBox>("cbMaplist");
    auto* btnMaplist = find<QPushButton>("btnMaplist");
    QSignalSpy clicked(btnMaplist, &QPushButton::clicked);
    for (int round = 1; round <= 2; ++round) { // off before the first, already on before the second
        reactivate();
        QTest::keyClick(find("edtHostname"), Qt::Key_F1);
        EXPECT_TRUE(cbMaplist->isChecked());
        EXPECT_TRUE(settings().cbMaplist);
        EXPECT_TRUE(btnMaplist->isEnabled());
        EXPECT_EQ(clicked.count(), round);
    }
    EXPECT_EQ(closer.closed, (QStringList{"MapList Editor", "MapList Editor"}));
}

// Walks the three choices down and up again by key, because a key press counts as a choice made by
// the user and runs the handler. The number per team has to survive being disabled.
TEST_F(MainWindow, BalanceChoiceEnablesPlayersPerTeamOnlyForCustom) {
    open();
    auto* cbBalance = find<QComboBox>("cbBalance");
    auto* perTeam = find<QComboBox>("cbPlayersPerTeam");
    const struct {
        Qt::Key key;
        const char* shown;
        bool enabled;
    } steps[] = {
        {Qt::Key_Down, "Unlimited", false},
        {Qt::Key_Down, "Custom", true},
        {Qt::Key_Up, "Unlimited", false},
        {Qt::Key_Up, "Auto", false},
    };
    for (const auto& step : steps) {
        QTest::keyClick(cbBalance, step.key);
        EXPECT_EQ(cbBalance->currentText(), QLatin1String(step.shown));
        EXPECT_EQ(settings().cbBalance, cbBalance->currentIndex());
        EXPECT_EQ(perTeam->isEnabled(), step.enabled) << step.shown;
        EXPECT_EQ(settings().cbPlayersPerTeamEnabled, step.enabled) << step.shown;
        EXPECT_EQ(perTeam->currentText(), QStringLiteral("2")) << "the choice is kept";
    }

    // A choice set from code runs no handler.
    settings().cbBalance = 2;
    window->showSettings();
    EXPECT_EQ(cbBalance->currentText(), QStringLiteral("Custom"));
    EXPECT_FALSE(perTeam->isEnabled());
}

// Restarting depends on the batch file: switching the batch off must both clear and disable the
// restart option, in the display and in the settings. The restart is checked first, so that there
// is something to clear.
TEST_F(MainWindow, BatchSwitchGovernsAutoRestart) {
    open();
    showPage(1);
    auto* cbBatch = find<QCheckBox>("cbBatch");
    auto* cbAutoRestart = find<QCheckBox>("cbAutoRestart");
    clickCheck(cbAutoRestart);
    ASSERT_TRUE(settings().cbAutoRestart);

    clickCheck(cbBatch);
    EXPECT_FALSE(settings().cbBatch);
    EXPECT_FALSE(cbAutoRestart->isChecked());
    EXPECT_FALSE(cbAutoRestart->isEnabled());
    EXPECT_FALSE(settings().cbAutoRestart);

    clickCheck(cbBatch);
    EXPECT_TRUE(cbBatch->isChecked());
    EXPECT_TRUE(cbAutoRestart->isEnabled());
    EXPECT_FALSE(cbAutoRestart->isChecked()) << "turning the batch file on keeps restarts off";
}

// The map list is filled first, to show that switching the maplist off only disables the button
// and keeps the maps already entered.
TEST_F(MainWindow, MaplistSwitchEnablesItsButton) {
    open();
    auto* cbMaplist = find<QCheckBox>("cbMaplist");
    auto* btnMaplist = find<QPushButton>("btnMaplist");
    settings().lbMaps = {QStringLiteral("MAP01")};
    clickCheck(cbMaplist);
    EXPECT_TRUE(btnMaplist->isEnabled());
    EXPECT_TRUE(settings().cbMaplist);
    clickCheck(cbMaplist);
    EXPECT_FALSE(btnMaplist->isEnabled());
    EXPECT_FALSE(settings().btnMaplistEnabled);
    EXPECT_EQ(settings().lbMaps, QStringList{QStringLiteral("MAP01")});
}

// Changes something of each kind first, on both pages, so that a reset that forgot a field would
// show. The table of start values then serves as the expected result.
TEST_F(MainWindow, ResetShowsTheDefaultsAndRunsTheBorrowedSteps) {
    open();
    // Found only by the scans that Reset runs, not by those at the first activation.
    writeFile(QStringLiteral("wads/DOOM2.WAD"), "");
    writeFile(QStringLiteral("wads/extra.wad"), "");
    typeInto(find("edtHostname"), QStringLiteral("Changed"));
    // End selects Custom, the last balance choice, which enables the box for the players per team.
    // Only then does the next key reach it and change its value.
    QTest::keyClick(find("cbBalance"), Qt::Key_End);
    QTest::keyClick(find("cbPlayersPerTeam"), Qt::Key_Home);
    clickCheck(find<QCheckBox>("cbMaplist"));
    showPage(1);
    clickCheck(find<QCheckBox>("cbBatch"));
    typeInto(find("sevoteduration"), QStringLiteral("60"));
    showPage(0);

    QTest::mouseClick(find("btnReset"), Qt::LeftButton);

    auto* cbIWAD = find<QComboBox>("cbIWAD");
    // The title found for DOOM2.WAD and the "Custom..." entry. The count is read without waiting,
    // so the scan has to be complete when the click on Reset returns.
    ASSERT_EQ(cbIWAD->count(), 2);
    EXPECT_EQ(cbIWAD->currentText(), QStringLiteral("DOOM 2: Hell on Earth"));
    auto* cbPWADS = find<QComboBox>("cbPWADS");
    EXPECT_EQ(cbPWADS->count(), 2);
    for (const Field& field : kFields) {
        const QLatin1String name(field.name);
        if (name == QLatin1String("stAircontrol") || name == QLatin1String("cbIWAD"))
            continue; // recomputed by the slider's move, see below; rescanned above
        EXPECT_EQ(shown(find(field.name)), QString::fromUtf8(field.shown)) << field.name;
    }
    // At start this display holds a fixed text with a comma. Reset moves the slider, which
    // computes the text anew, so it is compared with the settings and not with the table.
    EXPECT_EQ(find("stAircontrol")->property("text").toString(), settings().stAircontrol);
    EXPECT_FALSE(find("cbPlayersPerTeam")->isEnabled());
    EXPECT_TRUE(find("cbAutoRestart")->isEnabled());
    EXPECT_FALSE(find("btnMaplist")->isEnabled());
    EXPECT_EQ(settings().mMOTD, ServerSettings::defaultMotd());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// Sends real input to each field of the table that has a member and is enabled, and reads that
// member back. The type of the member decides what input is used.
TEST_F(MainWindow, UserEditsWriteStraightBack) {
    open();
    for (const Field& field : kFields) {
        QWidget* widget = find(field.name);
        if (!widget || std::holds_alternative<std::monostate>(field.member))
            continue;
        // A control on a hidden page would not take the focus as a visible one does, so the
        // field's page is brought up first.
        tabs()->setCurrentIndex(QLatin1String(field.page) == QLatin1String("General") ? 0 : 1);
        if (!widget->isEnabled())
            continue; // cbPlayersPerTeam: the balance test enables and edits it
        // get_if returns a pointer to the stored member pointer. In `settings().**text` one star
        // fetches the member pointer and `.*` applies it to the settings object.
        if (auto* text = std::get_if<QString ServerSettings::*>(&field.member)) {
            typeInto(widget, QStringLiteral("Zq9"));
            EXPECT_EQ(settings().**text, QStringLiteral("Zq9")) << field.name;
        } else if (auto* flag = std::get_if<bool ServerSettings::*>(&field.member)) {
            const bool before = settings().**flag;
            clickCheck(qobject_cast<QAbstractButton*>(widget));
            EXPECT_EQ(settings().**flag, !before) << field.name;
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            const int before = box->currentIndex();
            // Up from the last item the server version offers.
            QTest::keyClick(box, before > 0 ? Qt::Key_Up : Qt::Key_Down);
            EXPECT_NE(box->currentIndex(), before) << field.name;
            EXPECT_EQ(settings().*std::get<int ServerSettings::*>(field.member),
                      box->currentIndex())
                << field.name;
        } else {
            widget->setFocus();
            // The value is checked only after the focus has moved on, because a number field
            // settles its value when it is left.
            typeInto(widget, QStringLiteral("7"));
            find("cbGtype")->setFocus();
            EXPECT_EQ(settings().*std::get<int ServerSettings::*>(field.member), 7) << field.name;
        }
    }

    // One flag stands for both radio buttons: choosing Console clears rbWin32 and there is no
    // second member to check.
    clickCheck(find<QRadioButton>("rbConsole"));
    EXPECT_FALSE(settings().rbWin32);
    clickCheck(find<QRadioButton>("rbWin32"));
    EXPECT_TRUE(settings().rbWin32);

    tabs()->setCurrentIndex(1);
    auto* dtpDelay = find<QTimeEdit>("dtpDelay");
    dtpDelay->setFocus();
    // The time edit starts at 00:00:00 with the hours as its current section, so one step up gives
    // 01:00:00.
    QTest::keyClick(dtpDelay, Qt::Key_Up);
    EXPECT_EQ(settings().dtpDelay, QTime(1, 0, 0));
}

// Gives every member a value different from its default, pushes them all at once and compares each
// widget. Handlers must stay quiet meanwhile, as they would write half-updated values back or
// change dependent fields.
TEST_F(MainWindow, ShowSettingsPushesEveryFieldWithoutRunningHandlers) {
    open();
    QSignalSpy shownSignal(window.get(), &TfrmMain::settingsShown);
    // Longer than every Max: a text from a file is shown whole.
    const QString fromCode = QStringLiteral("from code, longer than twenty characters");
    // Remembers the index chosen for each combo box, so the widgets are compared with what was
    // written and not with settings that the push itself might have altered.
    QMap<QString, int> choices;
    for (const Field& field : kFields) {
        // The text is 40 characters long, which exceeds the 8 of the flags words and the 20 of the
        // gravity, so a limit wrongly applied to text from code would cut it.
        if (auto* text = std::get_if<QString ServerSettings::*>(&field.member)) {
            settings().** text = fromCode;
        } else if (auto* flag = std::get_if<bool ServerSettings::*>(&field.member)) {
            settings().** flag = !(settings().**flag);
        } else if (auto* number = std::get_if<int ServerSettings::*>(&field.member)) {
            if (auto* box = window->findChild<QComboBox*>(QLatin1String(field.name))) {
                // Moves to the next item and wraps at the end, so the index stays valid and
                // differs from the old one: the skill at index 4 of 5 items goes to 0.
                settings().** number = (settings().**number + 1) % box->count();
                choices[QLatin1String(field.name)] = settings().**number;
            } else {
                settings().** number = 2;
            }
        }
    }
    settings().rbWin32 = false;
    settings().dtpDelay = QTime(12, 34, 56);
    settings().cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"), QStringLiteral("Custom...")};
    settings().cbIWAD = 0;
    // Set through functions and not as plain members, since the text displayed beside the slider
    // has to follow the value.
    settings().setSbAircontrol(128);
    settings().setSbTeamDamage(100);
    window->showSettings();

    // One push of all fields announces itself once, not once for each field.
    EXPECT_EQ(shownSignal.count(), 1);
    for (const Field& field : kFields) {
        QWidget* widget = find(field.name);
        if (std::holds_alternative<QString ServerSettings::*>(field.member)) {
            EXPECT_EQ(shown(widget), fromCode) << field.name;
        } else if (auto* flag = std::get_if<bool ServerSettings::*>(&field.member)) {
            EXPECT_EQ(shown(widget), settings().**flag ? "on" : "off") << field.name;
        } else if (std::holds_alternative<int ServerSettings::*>(field.member)) {
            if (auto* box = qobject_cast<QComboBox*>(widget))
                EXPECT_EQ(box->currentIndex(), choices.value(QLatin1String(field.name)))
                    << field.name;
            else
                EXPECT_EQ(shown(widget), QStringLiteral("2")) << field.name;
        }
    }
    EXPECT_TRUE(find<QRadioButton>("rbConsole")->isChecked());
    EXPECT_FALSE(find<QRadioButton>("rbWin32")->isChecked());
    EXPECT_EQ(find<QTimeEdit>("dtpDelay")->time(), QTime(12, 34, 56));
    EXPECT_EQ(find<QComboBox>("cbIWAD")->currentText(), QStringLiteral("DOOM 2: Hell on Earth"));
    EXPECT_EQ(find<QScrollBar>("sbAircontrol")->value(), 128);
    EXPECT_EQ(shown(find("stAircontrol")), settings().stAircontrol);
    EXPECT_EQ(find<QScrollBar>("sbTeamDamage")->value(), 100);
    EXPECT_EQ(shown(find("stTeamDamage")), QStringLiteral("100"));
    // cbBalance moved from code: its handler did not run.
    EXPECT_FALSE(find("cbPlayersPerTeam")->isEnabled());
    // Typing is still limited to Max once the long text is gone.
    auto* flags = find<QLineEdit>("edtDMFlags");
    typeInto(flags, QStringLiteral("1234567890"));
    EXPECT_EQ(flags->text(), QStringLiteral("12345678"));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// Each case types a text, leaves the field by moving the focus, then expects the cleaned number
// both in the field and in the settings. An empty field, a lone minus sign and "1.5" all end as 0.
TEST_F(MainWindow, NumberFieldsReadAndClampWhenLeft) {
    open();
    const struct {
        const char* name;
        int ServerSettings::*field;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"sePort", &S::sePort, "99999", "99999"},
        {"sePort", &S::sePort, "", "0"},
        {"sePort", &S::sePort, "1.5", "0"},
        {"sePort", &S::sePort, "-12", "0"},
        {"sePort", &S::sePort, "+80", "80"},
        {"sePort", &S::sePort, "12abc", "12"},
        {"sePort", &S::sePort, "1234567", "12345"},
        {"seFraglimit", &S::seFraglimit, "1234567890", "123456789"},
        {"seFraglimit", &S::seFraglimit, "-", "0"},
    };
    for (const auto& c : cases) {
        auto* edit = find<NumberEdit>(c.name);
        edit->setFocus();
        typeInto(edit, QString::fromLatin1(c.typed));
        find("edtHostname")->setFocus();
        // The length limit acts before the range does: sePort takes five characters, so 1234567
        // keeps 12345, and seFraglimit takes nine, so 1234567890 keeps 123456789.
        EXPECT_EQ(edit->text(), QLatin1String(c.shown)) << c.name << " " << c.typed;
        EXPECT_EQ(settings().*c.field, QString::fromLatin1(c.shown).toInt())
            << c.name << " " << c.typed;
    }

    showPage(1);
    auto* percent = find<NumberEdit>("seMapPercent");
    percent->setFocus();
    typeInto(percent, QStringLiteral("150"));
    // Clamping while typing would get in the way of editing, so 150 stays visible until the field
    // is left and only then becomes 100, its maximum.
    EXPECT_EQ(percent->text(), QStringLiteral("150")) << "left as typed until the field is left";
    find("edtACL")->setFocus();
    EXPECT_EQ(percent->text(), QStringLiteral("100"));
    EXPECT_EQ(settings().seMapPercent, 100);
}

// One step up from the start values shows each increment: 40 to 45 is 5, 15 to 18 is 3, 180 to 195
// is 15 and 10666 to 10667 is 1.
TEST_F(MainWindow, NumberFieldsStepByTheirIncrementAndClampFromCode) {
    open();
    const struct {
        const char* name;
        int ServerSettings::*field;
        int after;
    } steps[] = {
        {"seFraglimit", &S::seFraglimit, 45},
        {"seTimelimit", &S::seTimelimit, 18},
        {"seDeathLimit", &S::seDeathLimit, 195},
        {"sePort", &S::sePort, 10667},
    };
    for (const auto& s : steps) {
        QTest::keyClick(find(s.name), Qt::Key_Up);
        EXPECT_EQ(settings().*s.field, s.after) << s.name;
    }

    // Values set from code can lie outside the range. Showing them clamps them, 150 to 100 and -5
    // to 0, and the clamped value is written back so that the settings match the display.
    settings().seMapPercent = 150;
    settings().sevoteduration = -5;
    window->showSettings();
    EXPECT_EQ(shown(find("seMapPercent")), QStringLiteral("100"));
    EXPECT_EQ(settings().seMapPercent, 100);
    EXPECT_EQ(shown(find("sevoteduration")), QStringLiteral("0"));
    EXPECT_EQ(settings().sevoteduration, 0);
}

TEST_F(MainWindow, SliderDisplaysFollowTheSliders) {
    ServerSettings::setDecimalSeparator(QLatin1Char('.'));
    open();
    auto* air = find<QScrollBar>("sbAircontrol");
    auto* airText = find<QLabel>("stAircontrol");
    // The start text is fixed and has a comma even though the separator is set to a point. Going
    // one step up and back gives the same number, now written with the point.
    EXPECT_EQ(airText->text(), QStringLiteral("0,00390625"));
    air->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(airText->text(), QStringLiteral("0.0078125"));
    air->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(airText->text(), QStringLiteral("0.00390625"));
    EXPECT_EQ(settings().stAircontrol, QStringLiteral("0.00390625"));
    air->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(airText->text(), QStringLiteral("1"));
    EXPECT_EQ(settings().sbAircontrol, 256);

    auto* team = find<QScrollBar>("sbTeamDamage");
    team->triggerAction(QAbstractSlider::SliderToMaximum);
    EXPECT_EQ(find<QLabel>("stTeamDamage")->text(), QStringLiteral("100"));
    EXPECT_EQ(settings().sbTeamDamage, 100);
}

// Fills a neighbouring field as well, to show that the button clears its own field alone, in the
// display and in the settings.
TEST_F(MainWindow, ClrEmptiesOnlyTheAdditionalParameters) {
    open();
    typeInto(find("leAddParam"), QStringLiteral("+map MAP07"));
    typeInto(find("leOutput"), QStringLiteral("mine.cfg"));
    QTest::mouseClick(find("btnClr"), Qt::LeftButton);
    EXPECT_EQ(shown(find("leAddParam")), QString());
    EXPECT_EQ(settings().leAddParam, QString());
    EXPECT_EQ(settings().leOutput, QStringLiteral("mine.cfg"));
}

// The prompter answers the file dialog from its queue and records how it was asked. An answer of
// nullopt stands for Cancel, which must leave the earlier choice in place.
TEST_F(MainWindow, CustomExecutableChosenOrCancelled) {
    open();
    showPage(1);
    auto* leCustomExe = find<QLineEdit>("leCustomExe");
    prompter.queueFile(QStringLiteral("/opt/zdaemon/zserv.exe"));
    QTest::mouseClick(find("sbOpenZserv"), Qt::LeftButton);
    EXPECT_EQ(leCustomExe->text(), QStringLiteral("/opt/zdaemon/zserv.exe"));
    EXPECT_EQ(settings().leCustomExe, QStringLiteral("/opt/zdaemon/zserv.exe"));
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    const Prompter::FileDialog& odZserv = prompter.fileDialogs[0];
    EXPECT_EQ(odZserv.title, QStringLiteral("Custom server executable"));
    EXPECT_EQ(odZserv.filter, customExeDialog(hostOs()).filter);
    EXPECT_EQ(odZserv.directory, QStringLiteral("."));

    prompter.queueFile(std::nullopt);
    QTest::mouseClick(find("sbOpenZserv"), Qt::LeftButton);
    EXPECT_EQ(leCustomExe->text(), QStringLiteral("/opt/zdaemon/zserv.exe"));
    EXPECT_EQ(settings().leCustomExe, QStringLiteral("/opt/zdaemon/zserv.exe"));
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// The last item plays two parts: it reads "Custom..." until a file is chosen, then shows that
// file's name while it is selected. The index stays 1 throughout, and the full path is kept
// separately in customIwad.
TEST_F(MainWindow, CustomIwadAsksForAFileAndShowsItsName) {
    makeDir(QStringLiteral("wads"));
    setWaddir(path(QStringLiteral("wads")));
    open();
    auto* cbIWAD = find<QComboBox>("cbIWAD");
    settings().cbIWADItems = {QStringLiteral("DOOM 2: Hell on Earth"), ServerSettings::kCustomItem};
    settings().cbIWAD = 0;
    window->showSettings();

    prompter.queueFile(QStringLiteral("/srv/wads/freedoom2.wad"));
    QTest::keyClick(cbIWAD, Qt::Key_Down);
    EXPECT_EQ(cbIWAD->currentText(), QStringLiteral("freedoom2.wad"));
    EXPECT_EQ(settings().cbIWAD, 1);
    EXPECT_EQ(settings().customIwad, QStringLiteral("/srv/wads/freedoom2.wad"));
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    const Prompter::FileDialog& odIWAD = prompter.fileDialogs[0];
    EXPECT_EQ(odIWAD.title, QStringLiteral("Choose the custom IWAD"));
    EXPECT_EQ(odIWAD.filter,
              QStringLiteral("War Allocation Daemon files (*.wad)|*.wad|All files (*.*)|*.*"));
    EXPECT_EQ(odIWAD.directory, path(QStringLiteral("wads")));
    EXPECT_EQ(odIWAD.fileName, QStringLiteral("doom2.wad"));

    // A title asks nothing; Custom... again, cancelled, keeps the file and the choice.
    QTest::keyClick(cbIWAD, Qt::Key_Up);
    EXPECT_EQ(settings().cbIWAD, 0);
    // Leaving the custom entry gives it its general text back, though the path is remembered for
    // the next time.
    EXPECT_EQ(cbIWAD->itemText(1), ServerSettings::kCustomItem);
    prompter.queueFile(std::nullopt);
    QTest::keyClick(cbIWAD, Qt::Key_Down);
    EXPECT_EQ(prompter.fileDialogs.size(), 2);
    // The second dialog starts from the file chosen before. After the cancel the entry shows that
    // file's name again, so the choice made by the key press is kept along with its file.
    EXPECT_EQ(prompter.fileDialogs[1].fileName, QStringLiteral("/srv/wads/freedoom2.wad"));
    EXPECT_EQ(settings().customIwad, QStringLiteral("/srv/wads/freedoom2.wad"));
    EXPECT_EQ(cbIWAD->currentText(), QStringLiteral("freedoom2.wad"));
    EXPECT_TRUE(prompter.allAnswersUsed());
}

// The dialog opens on a folder that exists: a WADDIR that is gone gives way to the first
// WAD folder.
TEST_F(MainWindow, CustomIwadDialogOpensOnAWadFolderThatExists) {
    makeDir(QStringLiteral("wads"));
    // The file lists a folder that does not exist before the one that does, and WADDIR names a
    // missing one too, so the dialog has to pass over both.
    writeFile(QStringLiteral("waddirs.ini"),
              "/gone\r\n" + path(QStringLiteral("wads")).toUtf8() + "\r\n");
    setWaddir(path(QStringLiteral("gone too")));
    open();
    prompter.queueFile(std::nullopt);
    // The folder holds no WAD, so "Custom..." is the only item and nothing is selected; one key
    // down chooses it and opens the dialog.
    QTest::keyClick(find("cbIWAD"), Qt::Key_Down);
    ASSERT_EQ(prompter.fileDialogs.size(), 1);
    EXPECT_EQ(prompter.fileDialogs[0].directory, path(QStringLiteral("wads")));
    EXPECT_EQ(settings().customIwad, QStringLiteral("doom2.wad"));
}

// Creates its own windows without showing them, as the values are taken on construction. The
// directory and the variable are changed afterwards, and the window must still report the earlier
// ones.
TEST_F(MainWindow, StartupRecordsTheDirectoryAndWaddirOnce) {
    const struct {
        const char* waddir; // nullptr: unset
        const char* recorded;
    } cases[] = {{nullptr, ""}, {"/srv/wads", "/srv/wads"}};
    for (const auto& c : cases) {
        if (c.waddir)
            setWaddir(QLatin1String(c.waddir));
        else
            qunsetenv("WADDIR");
        TfrmMain frmMain(prompter, launcher);
        makeDir(QStringLiteral("elsewhere"));
        const QString startup = QDir::currentPath();
        QDir::setCurrent(path(QStringLiteral("elsewhere")));
        qputenv("WADDIR", "/changed");
        EXPECT_EQ(frmMain.startupDir(), startup);
        EXPECT_EQ(frmMain.waddir(), QLatin1String(c.recorded));
        // Goes back before the next round, which compares the directory at its own start and makes
        // its folder relative to the temporary one.
        QDir::setCurrent(startup);
    }
}

// The focus arrives some time after the window becomes active, so the first check retries. The
// second activation must leave the focus with the field the user was in.
TEST_F(MainWindow, FirstActivationPutsTheFocusOnGametypeOnlyOnce) {
    open();
    QWidget* cbGtype = find("cbGtype");
    QTRY_VERIFY(cbGtype->hasFocus());

    QWidget* hostname = find("edtHostname");
    hostname->setFocus();
    // A second window takes the activation away, so that the main window can be activated again as
    // if the user had switched between programs.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Gives a wrongly repeated focus move time to happen; checked at once, the test could pass
    // before it.
    QTest::qWait(20);
    EXPECT_FALSE(cbGtype->hasFocus());
    EXPECT_EQ(window->focusWidget(), hostname);
}

// The exit code tells whether the program really ended: 0 comes from the exit itself, and 42 would
// mean that the loop was still running after the key. With nothing unsaved no question may appear.
TEST_F(MainWindow, ExitMenuEndsAtOnceWithNothingUnsavedAndAsksOtherwise) {
    open();
    QTest::qWait(10); // the start-up load, which the edits below come after
    EXPECT_EQ(runInEventLoop([this] { QTest::keyClick(find("edtHostname"), Qt::Key_F10); }), 0);
    EXPECT_TRUE(prompter.messages.isEmpty());

    typeInto(find("edtHostname"), QStringLiteral("unsaved"));
    prompter.queueChoice(1); // Discard
    EXPECT_EQ(runInEventLoop([this] { QTest::keyClick(find("edtHostname"), Qt::Key_F10); }), 0);
    ASSERT_EQ(prompter.messages.size(), 1);
    EXPECT_TRUE(prompter.fileDialogs.isEmpty());
    // Discard must not write the configuration on the way out.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("default.cfg"))));
}

// Answers the same question twice: Cancel leaves the window open with the edit still unsaved, so
// the second click has to ask again before it closes.
TEST_F(MainWindow, ExitButtonAsksAboutUnsavedEditsThenCloses) {
    open();
    QTest::qWait(10);
    typeInto(find("edtHostname"), QStringLiteral("unsaved"));
    prompter.queueChoice(2); // Cancel
    QTest::mouseClick(find("btnExit"), Qt::LeftButton);
    EXPECT_TRUE(window->isVisible());
    prompter.queueChoice(1); // Discard
    QTest::mouseClick(find("btnExit"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(prompter.messages.size(), 2);
}

// The dialog runs its own event loop and blocks the key press until it closes. All readings are
// therefore taken by a timer set beforehand, which fires inside that loop and ends it by clicking
// Ok.
TEST_F(MainWindow, AboutShowsProductAndVersionModally) {
    open();
    QString title;
    QStringList texts;
    bool modal = false;
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<TfrmAbout*>(QApplication::activeModalWidget());
        // When the dialog is not up the lambda leaves its results empty, and the comparisons after
        // the key press report it; going on would use a null pointer.
        if (!about)
            return;
        title = about->windowTitle();
        modal = about->isModal();
        for (const QLabel* label : about->findChildren<QLabel*>())
            texts << label->text();
        auto* ok = about->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    QTest::keyClick(find("cbGtype"), Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(title, QStringLiteral("About"));
    EXPECT_TRUE(modal);
    EXPECT_TRUE(texts.contains(QStringLiteral("Tervane")));
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral(TERVANE_VERSION)));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The editors' Save closes them: what it wrote is told where the user looks next.
TEST_F(MainWindow, TheBanlistAndMotdSavesAreToldOnTheStatusBar) {
    // Two bans in the file's own format. The editor loads and saves them unchanged, so the file is
    // compared byte for byte at the end.
    writeFile(QStringLiteral("zd_bans.txt"), "1.1.1.1#a\r\n2.2.2.2#b\r\n");
    open();
    settings().mMOTD = QStringList{"one", "two", "three"};
    window->showSettings();
    const struct {
        const char* button;
        const char* save;
        const char* said;
    } cases[] = {
        {"btnBanlist", "btnSave", "Saved 2 bans to zd_bans.txt."},
        {"btnMOTD", "btnOk", "Message of the day: 3 lines, written by the next Save Settings."},
    };
    for (const auto& c : cases) {
        ModalCloser closer;
        closer.look = [&c](QWidget& modal) {
            // The ban list fills its grid once the window is on screen.
            QCoreApplication::sendPostedEvents();
            auto* save = modal.findChild<QPushButton*>(QLatin1String(c.save));
            ASSERT_NE(save, nullptr) << c.save;
            save->click();
        };
        // Cleared so that a message left by the round before cannot be taken for the new one.
        window->statusBar()->clearMessage();
        find<QPushButton>(c.button)->click();
        EXPECT_EQ(closer.closed.size(), 1) << c.button;
        EXPECT_EQ(window->statusBar()->currentMessage(), QString::fromLatin1(c.said)) << c.button;
        reactivate();
    }
    EXPECT_EQ(readFile(QStringLiteral("zd_bans.txt")), "1.1.1.1#a\r\n2.2.2.2#b\r\n");
}

namespace {

// While the first scan reads, keys land at once, the IWAD box says it is scanning, and Save
// waits for the IWADs found and the configuration loaded: it writes the IWAD loaded, with
// the host name typed meanwhile.
TEST_F(MainWindow, TheFirstScanHoldsNoInputAndSaveWaitsForIt) {
    makeDir(QStringLiteral("wads"));
    writeFile(QStringLiteral("wads/DOOM2.WAD"), "");
    writeFile(QStringLiteral("wads/TNT.WAD"), "");
    // The name is in lower case while the file is TNT.WAD, so the IWAD has to be matched without
    // regard to case. The saved file must then carry the name as it is on disk.
    writeFile(QStringLiteral("default.rsp"), "-iwad \"tnt.wad\"\r\n");
    setWaddir(path(QStringLiteral("wads")));
    HeldScan scan;
    // The scan object is created first, since the window needs its reader before it is shown. From
    // here to the release the folders stay unread, and the window is in its starting state.
    openScanning(scan.reader());
    ASSERT_TRUE(window->startingUp());

    auto* cbIWAD = find<QComboBox>("cbIWAD");
    EXPECT_FALSE(cbIWAD->isEnabled());
    EXPECT_EQ(cbIWAD->currentText(), QStringLiteral("Scanning the WAD folders..."));
    EXPECT_EQ(find<QComboBox>("cbPWADS")->lineEdit()->placeholderText(),
              QStringLiteral("Scanning the WAD folders..."));
    auto* hostname = find<QLineEdit>("edtHostname");
    hostname->setFocus();
    hostname->selectAll();
    QTest::keyClicks(hostname, QStringLiteral("Typed"));
    EXPECT_EQ(hostname->text(), QStringLiteral("Typed"));
    EXPECT_EQ(settings().edtHostname, QStringLiteral("Typed"));

    // The click is accepted but only remembered: the status bar says what it waits for, and no
    // file may appear yet. A save at this moment would write a choice of IWAD that has not been
    // loaded.
    QTest::mouseClick(find("btnApply"), Qt::LeftButton);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(
        QStringLiteral("Save waits for the scan of the WAD folders to end")))
        << window->statusBar()->currentMessage().toStdString();
    EXPECT_FALSE(QFile::exists(QStringLiteral("default.cfg")));
    ASSERT_TRUE(window->startingUp());

    // The scan's end leaves the focus where the user put it.
    const QWidget* focused = QApplication::focusWidget();
    scan.release();
    // Runs the event loop while it waits, so that the end of the scan and the save that hangs on
    // it can be handled. The checks below read the files at once, so both have to be done when the
    // window stops starting up.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->startingUp(); }));
    EXPECT_TRUE(cbIWAD->isEnabled());
    // Two titles, one for each WAD in the folder, and the "Custom..." entry.
    EXPECT_EQ(cbIWAD->count(), 3);
    EXPECT_EQ(cbIWAD->currentText(), QStringLiteral("TNT: Evilution"));
    EXPECT_TRUE(find<QComboBox>("cbPWADS")->lineEdit()->placeholderText().isEmpty());
    // The configuration is loaded after the scan, and loading must not overwrite what was typed in
    // the meantime.
    EXPECT_EQ(hostname->text(), QStringLiteral("Typed"));
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_TRUE(prompter.messages.isEmpty());
    const QString response = QString::fromUtf8(readFile(QStringLiteral("default.rsp")));
    EXPECT_TRUE(response.contains(QStringLiteral("-iwad \"TNT.WAD\""))) << response.toStdString();
    EXPECT_TRUE(QString::fromUtf8(readFile(QStringLiteral("default.cfg")))
                    .contains(QStringLiteral("\"Typed\"")));
}

// Esc takes back what waits for the scan: neither the Save nor the Run happens once it ends.
TEST_F(MainWindow, EscCancelsWhatWaitsForTheFirstScan) {
    HeldScan scan;
    openScanning(scan.reader());
    ASSERT_TRUE(window->startingUp());
    // Save and Run are both asked for, and the message names the later one. One press of Esc has
    // to drop both, which is why neither a file nor a started server may appear.
    QTest::mouseClick(find("btnApply"), Qt::LeftButton);
    QTest::keyClick(find("edtHostname"), Qt::Key_F9);
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("Run waits")))
        << window->statusBar()->currentMessage().toStdString();
    QTest::keyClick(find("edtHostname"), Qt::Key_Escape);
    scan.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->startingUp(); }));
    // Leaves time for an action that was wrongly kept to run, as it would come after the scan has
    // ended.
    QTest::qWait(10);
    EXPECT_FALSE(QFile::exists(QStringLiteral("default.cfg")));
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

} // namespace

namespace {

// Closing the window during the first scan waits for it, as a save asked about on quitting
// would write the IWAD before the scan found it.
TEST_F(MainWindow, ClosingDuringTheFirstScanWaitsForIt) {
    HeldScan scan;
    openScanning(scan.reader());
    ASSERT_TRUE(window->startingUp());
    // close() returns false when the window refuses the close event. The window stays visible and
    // says on its status bar that the quit is waiting.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->statusBar()->currentMessage().startsWith(QStringLiteral("Quit waits")))
        << window->statusBar()->currentMessage().toStdString();
    // The quit that waited takes place once the scan has ended.
    EXPECT_EQ(runInEventLoop([&scan] { scan.release(); }), 0);
    EXPECT_FALSE(window->startingUp());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

} // namespace
