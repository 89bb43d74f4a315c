/*
 * Runs the flags calculator in its modal loop and checks that tick boxes, the number shown and the
 * text fields of the settings stay in step. The edit() helper queues the test's lambda, enters the
 * blocking calc.edit() and closes the window once the lambda is done. The calculator reads its
 * fields on opening and writes them back on closing, so tests look at the window inside the lambda
 * and at the settings after it. With zserv108 it shows one of two group boxes, with zserv110 three
 * tabs. The last fixtures vary parent and font to check where the window and its boxes land.
 */
#include "editors/dmcalcwindow.h"
#include "editors/dmflags.h"
#include "platform/errors.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"
#include "support/dialects.h"
#include "support/scriptedprompter.h"
#include "widgets/guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class CloseBy { Button, Escape, CloseBox };

class DMCalcTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so the settings are ready when the calculator gets
    // them. The parent is there for derived fixtures that place the window over another one.
    explicit DMCalcTest(QWidget* parent = nullptr) : calc(settings, zserv108(), parent) {}

    ServerSettings settings;
    TfrmDMCalc calc;

    template <typename T> T* child(const char* name) {
        T* widget = calc.findChild<T*>(QLatin1String(name));
        // Puts the missing name in the log but still returns null, so a caller that dereferences
        // it crashes right after.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QCheckBox* box(const char* name) { return child<QCheckBox>(name); }
    // At the box itself: a click right of a short caption misses it.
    void tick(const char* name) {
        // A real click, unlike setChecked(), also sends the clicked signal.
        QCheckBox* b = box(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    QString shown() { return child<QLabel>("stValue")->text(); }

    // Names come in the order of the flag table, not of the clicks, so expected lists must follow
    // that order.
    QStringList ticked(bool flags2) {
        QStringList names;
        for (const DMFlag& flag : dmflags::group(flags2)) {
            if (box(flag.control)->isChecked())
                names << QLatin1String(flag.control);
        }
        return names;
    }

    // Called inside the modal loop. Ending that loop is what lets calc.edit() return.
    void close(CloseBy how) {
        switch (how) {
        case CloseBy::Button:
            QTest::mouseClick(child<QPushButton>("btnClose"), Qt::LeftButton);
            break;
        case CloseBy::Escape:
            QTest::keyClick(&calc, Qt::Key_Escape);
            break;
        case CloseBy::CloseBox:
            calc.close();
            break;
        }
    }

    // Opens the calculator for one field, runs `whileOpen` inside its modal loop, then closes.
    void edit(bool flags2, const std::function<void()>& whileOpen, CloseBy how = CloseBy::Button) {
        // The short form for the older server: false is word 1, true is word 2.
        edit(flags2 ? 2 : 1, zserv108(), whileOpen, how);
    }
    void edit(int word, const ServerDialect& dialect, const std::function<void()>& whileOpen,
              CloseBy how = CloseBy::Button) {
        // Shows that the checks took place. If calc.edit() came back without running its loop,
        // they would otherwise be skipped unnoticed.
        bool ran = false;
        // Has to be queued before calc.edit(), which blocks: the timer first fires inside the
        // modal loop. An ASSERT that fails in whileOpen returns from that lambda alone, so close()
        // still runs and the test does not hang.
        QTimer::singleShot(0, &calc, [&] {
            EXPECT_TRUE(calc.isVisible());
            whileOpen();
            ran = true;
            close(how);
        });
        calc.edit(word, dialect);
        EXPECT_TRUE(ran);
        EXPECT_FALSE(calc.isVisible());
    }
};

TEST_F(DMCalcTest, BoxesCarryTheirCaptionsAndHints) {
    EXPECT_EQ(box("cbnohealth")->text(), QStringLiteral("No health"));
    // The hint is the variable's name with the decimal value of its bit.
    EXPECT_EQ(box("cbnohealth")->toolTip(), QStringLiteral("sv_nohealth (1)"));
    EXPECT_EQ(box("cbvoodoodoll")->toolTip(), QStringLiteral("sv_voodoo_doll (33554432)"));
    EXPECT_EQ(child<QGroupBox>("gbDMFLAGS2")->title(), QStringLiteral("DMFLAGS 2"));
    EXPECT_EQ(calc.windowTitle(), QStringLiteral("DMFlags Calculator"));
    EXPECT_EQ(child<QLabel>("stValue")->font().pixelSize(), 24);
}

TEST_F(DMCalcTest, DefaultValueTicksItsBitsAndAClickWritesBackOnClose) {
    edit(false, [&] {
        EXPECT_TRUE(child<QGroupBox>("gbDMFLAGS")->isVisible());
        EXPECT_FALSE(child<QGroupBox>("gbDMFLAGS2")->isVisible());
        // 283652 is 262144 + 16384 + 4096 + 1024 + 4, five bits and so five boxes.
        EXPECT_EQ(ticked(false), (QStringList{"cbweaponstay", "cbnoexit", "cbnomonsters",
                                              "cbitemrespawn", "cbrespawnsuper"}));
        EXPECT_EQ(shown(), QStringLiteral("283652"));
        // This box is worth 1, which takes the number from 283652 to 283653.
        tick("cbnohealth");
        EXPECT_EQ(shown(), QStringLiteral("283653"));
        EXPECT_EQ(settings.edtDMFlags, QStringLiteral("283652")); // untouched while open
    });
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("283653"));
    // A second opening reads the field again, so the tick must have survived in the settings.
    edit(false, [&] {
        EXPECT_TRUE(box("cbnohealth")->isChecked());
        EXPECT_EQ(shown(), QStringLiteral("283653"));
    });
}

TEST_F(DMCalcTest, EveryWayOfClosingWritesBack) {
    for (CloseBy how : {CloseBy::Button, CloseBy::Escape, CloseBy::CloseBox}) {
        // Reset for each way of closing. Left at 2, the box would open ticked and the click would
        // bring the value back to 0.
        settings.edtDMFlags2 = QStringLiteral("0");
        edit(
            true, [&] { tick("cbweapondrop"); }, how);
        EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("2")) << static_cast<int>(how);
    }
}

TEST_F(DMCalcTest, SecondFieldShowsOnlyItsOwnGroupAndValue) {
    settings.edtDMFlags2 = QStringLiteral("1048576");
    // The first group is shown once beforehand, so the next opening has to hide it again.
    edit(false, [] {});
    edit(true, [&] {
        EXPECT_FALSE(child<QGroupBox>("gbDMFLAGS")->isVisible());
        EXPECT_TRUE(child<QGroupBox>("gbDMFLAGS2")->isVisible());
        EXPECT_EQ(ticked(true), QStringList{"cbnoteamstarts"});
        EXPECT_EQ(shown(), QStringLiteral("1048576"));
    });
    EXPECT_EQ(calc.editedWord(), 2);
    // The first field was opened and closed without a click, and its text came back the same.
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("283652"));
}

TEST_F(DMCalcTest, ValuesOutsideTheGroupKeepTheirNumber) {
    settings.edtDMFlags = QStringLiteral("16777216");
    edit(false, [&] {
        // The boxes of this group add up to 16777215, one less than the value. All of them are
        // ticked although none of their bits is set in it, which is what taking off the largest
        // bits first gives: 16777216 - 8388608 leaves 8388608, and so on down to 1.
        EXPECT_EQ(ticked(false).size(), 24);
        EXPECT_EQ(shown(), QStringLiteral("16777216"));
        tick("cbnohealth");
        // The click takes 1 off the number itself. Adding up the boxes still ticked would give
        // 16777214.
        EXPECT_EQ(shown(), QStringLiteral("16777215"));
    });
    settings.edtDMFlags = QStringLiteral("-5");
    edit(false, [&] {
        // A negative number ticks nothing, yet a click still counts from it: -5 + 1 is -4.
        EXPECT_TRUE(ticked(false).isEmpty());
        EXPECT_EQ(shown(), QStringLiteral("-5"));
        tick("cbnohealth");
    });
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("-4"));
}

TEST_F(DMCalcTest, TickingEveryBoxFromZeroGivesAllBits) {
    settings.edtDMFlags = QStringLiteral("0");
    settings.edtDMFlags2 = QStringLiteral("0");
    for (bool flags2 : {false, true}) {
        edit(flags2, [&] {
            EXPECT_TRUE(ticked(flags2).isEmpty());
            for (const DMFlag& flag : dmflags::group(flags2))
                tick(flag.control);
        });
    }
    // 2^24 - 1 here and 2^26 - 1 for the second field: the boxes cover the bits from 1 upwards
    // with no gap and no bit used twice.
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("16777215"));
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("67108863"));
}

TEST_F(DMCalcTest, FieldThatIsNoWholeNumberGivesTheConversionErrorAndNoWindow) {
    ScriptedPrompter prompter;
    // Empty, trailing letters, and a number beyond the 32-bit limit of 2147483647.
    for (const char* text : {"", "12a", "99999999999"}) {
        settings.edtDMFlags = QLatin1String(text);
        // The direct call, without the helper's timer: the conversion is expected to throw before
        // the window opens, and runGuarded() turns the exception into a message and returns false.
        // Were the window to open, nothing here would close it.
        EXPECT_FALSE(runGuarded(prompter, [&] { calc.edit(1, zserv108()); }));
        EXPECT_FALSE(calc.isVisible());
        EXPECT_EQ(settings.edtDMFlags, QLatin1String(text));
    }
    ASSERT_EQ(prompter.messages.size(), 3);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("'' is not a valid integer value"));
    EXPECT_EQ(prompter.messages[1].text, QStringLiteral("'12a' is not a valid integer value"));
}

// The newest server's three words, each on a tab of its own.
class DMCalcTabsTest : public DMCalcTest {
  protected:
    using DMCalcTest::DMCalcTest;
    QTabWidget* tabs() { return child<QTabWidget>("pcDMFlags"); }
    // Limited to the page in front, so a test must switch tabs before it asks about another word.
    QList<QCheckBox*> pageBoxes() { return tabs()->currentWidget()->findChildren<QCheckBox*>(); }
    QStringList tickedOnPage() {
        QStringList names;
        for (const QCheckBox* b : pageBoxes()) {
            if (b->isChecked())
                names << b->objectName();
        }
        return names;
    }
    // Clicks the tab as a user would. A disabled tab ignores the click, and the index check then
    // fails.
    void showTab(int index) {
        QTabBar* bar = tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        EXPECT_EQ(tabs()->currentIndex(), index);
    }
};

TEST_F(DMCalcTabsTest, EachWordOpensAtItsPageWithABoxForEveryBitOfTheTable) {
    // Words count from 1 and tabs from 0, hence word - 1 below.
    for (int word = 1; word <= 3; ++word) {
        edit(word, zserv110(), [&] {
            ASSERT_EQ(tabs()->count(), 3);
            EXPECT_EQ(tabs()->currentIndex(), word - 1);
            EXPECT_EQ(tabs()->tabText(word - 1), servervariables::flagWordName(word).toUpper());
            // Asked of the window directly, because child() would report the missing widget as a
            // failure.
            EXPECT_EQ(calc.findChild<QGroupBox*>(QStringLiteral("gbDMFLAGS")), nullptr);
            const QList<QCheckBox*> boxes = pageBoxes();
            const QList<const servervariables::Variable*> bits = servervariables::flagBits(word);
            // Must hold before the loop below uses one index for both lists. The boxes are
            // expected in the order of the table.
            ASSERT_EQ(boxes.size(), bits.size());
            for (qsizetype i = 0; i < bits.size(); ++i) {
                EXPECT_TRUE(boxes[i]->toolTip().startsWith(
                    QStringLiteral("%1 (%2): ").arg(bits[i]->name).arg(bits[i]->dmflagsBit)))
                    << boxes[i]->toolTip().toStdString();
                EXPECT_TRUE(boxes[i]->isVisible());
            }
        });
    }
    // Back to the older server: its two groups again, and no tabs.
    edit(false, [&] {
        // The same window object served the other dialect a moment ago, so it has to rebuild its
        // contents on each change of dialect.
        EXPECT_TRUE(child<QGroupBox>("gbDMFLAGS")->isVisible());
        EXPECT_EQ(calc.findChild<QTabWidget*>(QStringLiteral("pcDMFlags")), nullptr);
        EXPECT_EQ(ticked(false).size(), 5);
    });
}

TEST_F(DMCalcTabsTest, AValueTicksItsSetBitsAndEveryPageWritesItsOwnFieldBack) {
    settings.edtDMFlags = QStringLiteral("16777220");
    edit(1, zserv110(), [&] {
        // 16777220 is 16777216 + 4, and just those two boxes are ticked. In the older layout
        // 16777216 has no box of its own and ticks the whole group.
        EXPECT_EQ(tickedOnPage(), (QStringList{"cbweaponstay", "cballowzoom"}));
        EXPECT_EQ(shown(), QStringLiteral("16777220"));
        tick("cbnohealth");
        EXPECT_EQ(shown(), QStringLiteral("16777221"));
        tick("cballowzoom");
        // 16777221 - 16777216 leaves 4 + 1.
        EXPECT_EQ(shown(), QStringLiteral("5"));
        // Tab 2 is the third word, which keeps a number of its own. Going back to tab 0 must bring
        // back the 5.
        showTab(2);
        EXPECT_EQ(shown(), QStringLiteral("0"));
        EXPECT_TRUE(tickedOnPage().isEmpty());
        tick("cbnochasemode");
        EXPECT_EQ(shown(), QStringLiteral("2"));
        showTab(0);
        EXPECT_EQ(shown(), QStringLiteral("5"));
        EXPECT_EQ(settings.edtDMFlags, QStringLiteral("16777220")); // untouched while open
    });
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("5"));
    // Its page was not opened and the test does not set it, so the field keeps the number it
    // started with.
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("1048576"));
    EXPECT_EQ(settings.edtDMFlags3, QStringLiteral("2"));
    edit(3, zserv110(), [&] {
        EXPECT_EQ(tickedOnPage(), QStringList{"cbnochasemode"});
        EXPECT_EQ(shown(), QStringLiteral("2"));
    });
}

TEST_F(DMCalcTabsTest, APageWhoseFieldIsNoNumberCannotBeChosenAndKeepsItsText) {
    // The bad text is in a word other than the one opened. That does not stop the window from
    // opening: it blocks that page and puts the error in the tab's hint.
    settings.edtDMFlags2 = QStringLiteral("12a");
    edit(1, zserv110(), [&] {
        EXPECT_FALSE(tabs()->isTabEnabled(1));
        EXPECT_EQ(tabs()->tabToolTip(1), QStringLiteral("'12a' is not a valid integer value"));
        EXPECT_TRUE(tabs()->isTabEnabled(2));
    });
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("12a"));
    // With a proper number in the field, the next opening must enable the tab again and drop the
    // old hint.
    settings.edtDMFlags2 = QStringLiteral("3");
    edit(3, zserv110(), [&] {
        EXPECT_TRUE(tabs()->isTabEnabled(1));
        EXPECT_TRUE(tabs()->tabToolTip(1).isEmpty());
    });
}

// Makes a rectangle readable in failure messages: the parent set up below would print as 0,100
// 400x600.
std::string text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

struct PlaceCase {
    bool flags2;
    bool overParent;
    int fontPixels; // a large font stands for a small or scaled screen
};

// The parent and the font must exist before the window is built.
class DMCalcPlaceBase {
  protected:
    // The old font is saved before the body replaces it for the whole application.
    explicit DMCalcPlaceBase(const PlaceCase& place) : m_oldFont(QApplication::font()) {
        QFont font = m_oldFont;
        font.setPixelSize(place.fontPixels);
        QApplication::setFont(font);
        parent.setGeometry(0, 100, 400, 600);
        // A hidden parent gives the calculator nothing to stand over, and the test then expects it
        // in the middle of the screen.
        if (place.overParent)
            parent.show();
    }
    // Without this the large font would carry over into the tests that run afterwards.
    ~DMCalcPlaceBase() { QApplication::setFont(m_oldFont); }

    QWidget parent;

  private:
    QFont m_oldFont;
};

// Bases are built from left to right, so font and parent are in place before DMCalcTest builds the
// calculator. They are destroyed in reverse, so the calculator leaves its parent first. The other
// way round, the parent would delete a child that is a member and not a heap object.
class DMCalcPlaceTest : public ::testing::WithParamInterface<PlaceCase>,
                        protected DMCalcPlaceBase,
                        public DMCalcTest {
  protected:
    DMCalcPlaceTest() : DMCalcPlaceBase(GetParam()), DMCalcTest(&parent) {}
};

TEST_P(DMCalcPlaceTest, OpensWhollyOnTheScreenCentredWhereThereIsRoom) {
    const PlaceCase place = GetParam();
    edit(place.flags2, [&] {
        const QRect area = calc.screen()->availableGeometry();
        // The frame includes the title bar and borders, so the check covers the whole window and
        // not just its contents.
        const QRect frame = calc.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << text(frame) << " on " << text(area);
        const auto group = dmflags::group(place.flags2);
        const QCheckBox* first = box(group.front().control);
        const QCheckBox* last = box(group.back().control);
        // With the 22 pixel font only the columns are checked, not the centring. The return leaves
        // the lambda alone, and the window is still closed.
        if (place.fontPixels > 20) {
            EXPECT_GT(last->x(), first->x()); // the boxes flowed into a second column
            return;
        }
        EXPECT_EQ(last->x(), first->x());
        const QPoint centre = place.overParent ? parent.frameGeometry().center() : area.center();
        // Placed before the window manager has framed it: the title bar is an estimate.
        const int titleBar = calc.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        // manhattanLength() adds the sideways and the vertical offset, so both together have to
        // stay within one title bar.
        EXPECT_LE((frame.center() - centre).manhattanLength(), titleBar)
            << text(frame) << " about " << centre.x() << "," << centre.y();
    });
}

// The 12 pixel cases pair both groups with both parent states. The 22 pixel ones force a second
// column, once per group.
INSTANTIATE_TEST_SUITE_P(GroupsParentsAndFonts, DMCalcPlaceTest,
                         ::testing::Values(PlaceCase{false, false, 12}, PlaceCase{true, false, 12},
                                           PlaceCase{false, true, 12}, PlaceCase{true, true, 12},
                                           PlaceCase{true, false, 22}, PlaceCase{false, true, 22}));

// Every box of every tab whole inside its page and the window on the screen, also with a
// large font.
class DMCalcTabsPlaceTest : public ::testing::WithParamInterface<int>,
                            protected DMCalcPlaceBase,
                            public DMCalcTabsTest {
  protected:
    // The parameter is the font size alone. The flags2 value is a filler here, since the test
    // names its word itself.
    DMCalcTabsPlaceTest()
        : DMCalcPlaceBase(PlaceCase{false, true, GetParam()}), DMCalcTabsTest(&parent) {}
};

TEST_P(DMCalcTabsPlaceTest, ShowsEveryBoxWholeOnEveryPage) {
    edit(1, zserv110(), [&] {
        const QRect area = calc.screen()->availableGeometry();
        EXPECT_TRUE(area.contains(calc.frameGeometry())) << text(calc.frameGeometry());
        for (int page = 0; page < tabs()->count(); ++page) {
            // A page gets its final layout when it is in front, so each one is brought forward
            // before its boxes are measured.
            showTab(page);
            const QWidget* sheet = tabs()->currentWidget();
            for (const QCheckBox* b : pageBoxes()) {
                const QRect r = b->geometry();
                EXPECT_TRUE(sheet->rect().contains(r))
                    << b->objectName().toStdString() << " " << text(r);
                // The size hint is the room the caption needs in the current font. A smaller box
                // would cut its text.
                EXPECT_GE(r.width(), b->sizeHint().width()) << b->objectName().toStdString();
                EXPECT_GE(r.height(), b->sizeHint().height()) << b->objectName().toStdString();
            }
        }
        // The boxes flow into columns rather than down the screen.
        EXPECT_LE(calc.height(), area.height() * 3 / 4);
    });
}

INSTANTIATE_TEST_SUITE_P(Fonts, DMCalcTabsPlaceTest, ::testing::Values(12, 22));

} // namespace
