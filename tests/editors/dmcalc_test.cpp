/*
 * Operates the flags calculator as a user would: it opens on a number held as text in
 * ServerSettings, ticks the matching boxes, follows each click and writes the result back on
 * closing. Because editDMFlags and editDMFlags2 block in a modal loop, edit() queues the test's
 * steps beforehand and they run inside that loop. DMCalcTest holds these helpers, and
 * DMCalcPlaceTest reuses them with several parents and fonts to check where the window opens.
 */
#include "app/guard.h"
#include "editors/dmcalc.h"
#include "editors/dmflags.h"
#include "platform/errors.h"
#include "settings/serversettings.h"
#include "support/scriptedprompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

enum class CloseBy { Button, Escape, CloseBox };

class DMCalcTest : public ::testing::Test {
  protected:
    // The parent defaults to null for the plain tests, while the placement fixture passes its own.
    // The calculator is built from settings, so that member has to stay declared before it.
    explicit DMCalcTest(QWidget* parent = nullptr) : calc(settings, parent) {}

    ServerSettings settings;
    TfrmDMCalc calc;

    template <typename T> T* child(const char* name) {
        T* widget = calc.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QCheckBox* box(const char* name) { return child<QCheckBox>(name); }
    // At the box itself: a click right of a short caption misses it.
    void tick(const char* name) {
        QCheckBox* b = box(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(4, b->height() / 2));
    }
    QString shown() { return child<QLabel>("stValue")->text(); }

    QStringList ticked(bool flags2) {
        QStringList names;
        // Names come back in the order of the flag table, so expected lists must be written in
        // that order.
        for (const DMFlag& flag : dmflags::group(flags2)) {
            if (box(flag.control)->isChecked())
                names << QLatin1String(flag.control);
        }
        return names;
    }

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
        // Proves that the callback took place. If it never ran, the checks inside it would be
        // skipped without a trace.
        bool ran = false;
        // A timer of zero fires once an event loop runs, which here is the modal loop started
        // below. The callback has to end by closing the window, or the call to the editor would
        // not return.
        QTimer::singleShot(0, &calc, [&] {
            EXPECT_TRUE(calc.isVisible());
            whileOpen();
            ran = true;
            close(how);
        });
        if (flags2)
            calc.editDMFlags2();
        else
            calc.editDMFlags();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(calc.isVisible());
    }
};

TEST_F(DMCalcTest, BoxesCarryTheirCaptionsAndHints) {
    EXPECT_EQ(box("cbnohealth")->text(), QStringLiteral("No health"));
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
        // 283652 is 4 + 1024 + 4096 + 16384 + 262144, one bit for each of these five boxes.
        // Ticking cbnohealth, worth 1, then gives 283653.
        EXPECT_EQ(ticked(false), (QStringList{"cbweaponstay", "cbnoexit", "cbnomonsters",
                                              "cbitemrespawn", "cbrespawnsuper"}));
        EXPECT_EQ(shown(), QStringLiteral("283652"));
        tick("cbnohealth");
        EXPECT_EQ(shown(), QStringLiteral("283653"));
        EXPECT_EQ(settings.edtDMFlags, QStringLiteral("283652")); // untouched while open
    });
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("283653"));
    edit(false, [&] {
        EXPECT_TRUE(box("cbnohealth")->isChecked());
        EXPECT_EQ(shown(), QStringLiteral("283653"));
    });
}

TEST_F(DMCalcTest, EveryWayOfClosingWritesBack) {
    for (CloseBy how : {CloseBy::Button, CloseBy::Escape, CloseBy::CloseBox}) {
        // The field goes back to 0 for each round. Otherwise the box would open already ticked
        // from the round before, and the click would clear it.
        settings.edtDMFlags2 = QStringLiteral("0");
        edit(
            true, [&] { tick("cbweapondrop"); }, how);
        EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("2")) << static_cast<int>(how);
    }
}

TEST_F(DMCalcTest, SecondFieldShowsOnlyItsOwnGroupAndValue) {
    settings.edtDMFlags2 = QStringLiteral("1048576");
    // Opening the first group beforehand makes the same window switch groups, so boxes left
    // visible from the earlier use would be noticed.
    edit(false, [] {});
    edit(true, [&] {
        EXPECT_FALSE(child<QGroupBox>("gbDMFLAGS")->isVisible());
        EXPECT_TRUE(child<QGroupBox>("gbDMFLAGS2")->isVisible());
        EXPECT_EQ(ticked(true), QStringList{"cbnoteamstarts"});
        EXPECT_EQ(shown(), QStringLiteral("1048576"));
    });
    EXPECT_TRUE(calc.editingDMFlags2());
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("283652"));
}

TEST_F(DMCalcTest, ValuesOutsideTheGroupKeepTheirNumber) {
    // This is 2 to the power of 24, one more than all 24 boxes together. A plain bit test would
    // tick none of them, yet all are expected, as when each flag is taken off in turn from the
    // largest down. Clearing cbnohealth takes 1 off the number itself; adding up the boxes still
    // ticked would give 16777214 instead.
    settings.edtDMFlags = QStringLiteral("16777216");
    edit(false, [&] {
        EXPECT_EQ(ticked(false).size(), 24);
        EXPECT_EQ(shown(), QStringLiteral("16777216"));
        tick("cbnohealth");
        EXPECT_EQ(shown(), QStringLiteral("16777215"));
    });
    // A negative number ticks nothing, although its two's complement form has many bits set. The
    // click still adds 1 to the number as it stands: -5 becomes -4.
    settings.edtDMFlags = QStringLiteral("-5");
    edit(false, [&] {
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
    // The totals are bits 0 to 23 and bits 0 to 25 all set. A flag with a wrong or repeated value
    // would change the sum.
    EXPECT_EQ(settings.edtDMFlags, QStringLiteral("16777215"));
    EXPECT_EQ(settings.edtDMFlags2, QStringLiteral("67108863"));
}

TEST_F(DMCalcTest, FieldThatIsNoWholeNumberGivesTheConversionErrorAndNoWindow) {
    ScriptedPrompter prompter;
    // The cases are an empty text, digits followed by a letter, and a number beyond the 32-bit
    // maximum of 2147483647.
    for (const char* text : {"", "12a", "99999999999"}) {
        settings.edtDMFlags = QLatin1String(text);
        // No closing step is queued here, because the conversion has to fail before the modal loop
        // starts. The guard turns the exception into a message and returns false, and the field
        // keeps its text.
        EXPECT_FALSE(runGuarded(prompter, [&] { calc.editDMFlags(); }));
        EXPECT_FALSE(calc.isVisible());
        EXPECT_EQ(settings.edtDMFlags, QLatin1String(text));
    }
    ASSERT_EQ(prompter.messages.size(), 3);
    EXPECT_EQ(prompter.messages[0].kind, Prompter::Kind::Error);
    EXPECT_EQ(prompter.messages[0].text, QStringLiteral("'' is not a valid integer value"));
    EXPECT_EQ(prompter.messages[1].text, QStringLiteral("'12a' is not a valid integer value"));
}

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
    explicit DMCalcPlaceBase(const PlaceCase& place) : m_oldFont(QApplication::font()) {
        QFont font = m_oldFont;
        font.setPixelSize(place.fontPixels);
        QApplication::setFont(font);
        parent.setGeometry(0, 100, 400, 600);
        // The window is given this parent in every case. While the parent stays hidden, the window
        // is expected at the centre of the screen instead.
        if (place.overParent)
            parent.show();
    }
    // The font belongs to the whole application, so leaving it changed would alter the sizes in
    // later tests.
    ~DMCalcPlaceBase() { QApplication::setFont(m_oldFont); }

    QWidget parent;

  private:
    QFont m_oldFont;
};

// Base classes are constructed in the order listed, so the font and the parent exist before
// DMCalcTest builds its calculator, and the calculator is destroyed before its parent.
// WithParamInterface adds only the parameter, since DMCalcTest already brings in testing::Test.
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
        const QRect frame = calc.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << text(frame) << " on " << text(area);
        const auto group = dmflags::group(place.flags2);
        const QCheckBox* first = box(group.front().control);
        const QCheckBox* last = box(group.back().control);
        if (place.fontPixels > 20) {
            EXPECT_GT(last->x(), first->x()); // the boxes flowed into a second column
            // Leaves just this lambda; edit() still closes the window afterwards. The centring
            // check is skipped for large fonts.
            return;
        }
        EXPECT_EQ(last->x(), first->x());
        const QPoint centre = place.overParent ? parent.frameGeometry().center() : area.center();
        // Placed before the window manager has framed it: the title bar is an estimate.
        const int titleBar = calc.style()->pixelMetric(QStyle::PM_TitleBarHeight);
        EXPECT_LE((frame.center() - centre).manhattanLength(), titleBar)
            << text(frame) << " about " << centre.x() << "," << centre.y();
    });
}

// At 12 pixels every pairing of group and parent is run. The two cases at 22 exceed the limit of
// 20 and take the branch that expects a second column.
INSTANTIATE_TEST_SUITE_P(GroupsParentsAndFonts, DMCalcPlaceTest,
                         ::testing::Values(PlaceCase{false, false, 12}, PlaceCase{true, false, 12},
                                           PlaceCase{false, true, 12}, PlaceCase{true, true, 12},
                                           PlaceCase{true, false, 22}, PlaceCase{false, true, 22}));

} // namespace
