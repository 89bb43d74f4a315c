// Every window on a real screen with a window manager: its frame lies wholly within the
// screen's available area and each of its buttons shows whole, neither cut off by what holds
// it nor squeezed below its caption. Run by onscreen_test.sh, which starts the X server and the
// window manager for each screen size and scale; pictures of each window are saved into
// $ONSCREEN_SHOTS when it is set.
#include "app/main.h"
#include "modaldriver.h"
#include "support/recordinglauncher.h"
#include "support/scriptedprompter.h"
#include "support/tempdir.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

std::string text(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.width())
        .arg(rect.height())
        .toStdString();
}

// The frame the window manager put around `window`: as Qt knows it, else as the window
// manager states it on the window, since Qt may miss the statement when it comes late.
QMargins frameOf(const QWidget* window) {
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins known(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    if (!known.isNull())
        return known;
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished())
        return {};
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom", in the screen's pixels
    const QString said = QString::fromLatin1(xprop.readAllStandardOutput());
    const QStringList numbers = said.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (numbers.size() != 4)
        return {};
    const qreal ratio = window->devicePixelRatioF();
    const auto logical = [&](int i) { return int(std::ceil(numbers[i].toInt() / ratio)); };
    return {logical(0), logical(2), logical(1), logical(3)};
}

class OnScreen : public TempDirTest {
  protected:
    void SetUp() override {
        TempDirTest::SetUp();
        makeDir(QStringLiteral("wads"));
        setWaddir(path(QStringLiteral("wads")));
        window = std::make_unique<TfrmMain>(prompter, launcher);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        TempDirTest::TearDown();
    }

    // Waits for the window manager's frame, then checks it and takes the picture.
    void check(QWidget* shown, const QString& name) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown)) << name.toStdString();
        const bool framed = QTest::qWaitFor(
            [shown] { return !frameOf(shown).isNull() && !shown->geometry().isEmpty(); }, 10000);
        ASSERT_TRUE(framed) << name.toStdString() << ": the window manager put no frame around it";
        // A window that has to move does so as soon as its frame is known.
        const QRect screen = shown->screen()->availableGeometry();
        const auto frame = [shown] { return shown->geometry().marginsAdded(frameOf(shown)); };
        const bool within = QTest::qWaitFor([&] { return screen.contains(frame()); }, 5000);
        EXPECT_TRUE(within) << name.toStdString() << ": frame " << text(frame())
                            << " on the screen's " << text(screen);
        // Where it settles once the window manager and the window are done with it.
        QTest::qWait(400);
        lastFrame = frame();
        checkButtons(shown, name);
        const QString shots = qEnvironmentVariable("ONSCREEN_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            shown->screen()->grabWindow(0).save(shots + QLatin1Char('/') + name +
                                                QStringLiteral(".png"));
        }
    }

    // Buttons on a page not shown (another tab) are skipped; any other must lie within each
    // widget that holds it, a scrolled page's viewport included.
    static void checkButtons(QWidget* shown, const QString& name) {
        QCoreApplication::processEvents();
        for (QAbstractButton* button : shown->findChildren<QAbstractButton*>()) {
            if (button->window() != shown || !button->isVisibleTo(shown))
                continue;
            const QString which =
                name + QLatin1Char('/') +
                (button->objectName().isEmpty() ? button->text() : button->objectName());
            const QRect whole(button->mapTo(shown, QPoint()), button->size());
            QRect seen = button->rect();
            // The main window's pages scroll where the screen is small: what they hold can
            // be scrolled into view.
            bool scrolls = false;
            for (QWidget* inner = button; inner != shown; inner = inner->parentWidget()) {
                QWidget* holder = inner->parentWidget();
                seen.translate(inner->pos());
                const auto* area = qobject_cast<QAbstractScrollArea*>(holder->parentWidget());
                scrolls = scrolls ||
                          (qobject_cast<QMainWindow*>(shown) && area && area->viewport() == holder);
                if (!scrolls)
                    seen &= holder->rect();
            }
            EXPECT_EQ(seen, whole) << which.toStdString() << ": shows " << text(seen) << " of "
                                   << text(whole) << " in a window of " << text(shown->rect());
            const QSize caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
            EXPECT_TRUE(button->text().isEmpty() ||
                        (button->width() > caption.width() && button->height() > caption.height()))
                << which.toStdString() << ": " << text(whole) << ", its caption needs "
                << caption.width() << "x" << caption.height();
        }
    }

    // A frame beside the main window's, or at the screen's right edge where neither side
    // has room; level with the main window where the screen allows.
    void expectBeside(const QRect& frame, const char* name) {
        const QRect main = window->geometry().marginsAdded(frameOf(window.get()));
        const QRect screen = window->screen()->availableGeometry();
        // At a fractional scale a logical edge rounds either way by a pixel.
        const auto near = [](int a, int b) { return std::abs(a - b) <= 1; };
        EXPECT_TRUE(near(frame.left(), main.right() + 1) || near(frame.right() + 1, main.left()) ||
                    near(frame.right(), screen.right()))
            << name << ": frame " << text(frame) << ", the main window's " << text(main);
        EXPECT_EQ(frame.top(),
                  std::clamp(main.top(), screen.top(), screen.bottom() + 1 - frame.height()))
            << name << ": frame " << text(frame) << ", the main window's " << text(main);
    }

    // Checks the modal window that `open` shows, then closes it.
    void checkModal(const QString& name, const std::function<void()>& open) {
        ModalDriver driver;
        driver.then([this, name](QWidget* modal) {
            check(modal, name);
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
        });
        open();
        EXPECT_TRUE(driver.allUsed()) << name.toStdString();
    }
    void press(QKeyCombination key) {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), key.key(), key.keyboardModifiers());
    }

    ScriptedPrompter prompter;
    RecordingLauncher launcher;
    std::unique_ptr<TfrmMain> window;
    QRect lastFrame; // of the window checked last
};

TEST_F(OnScreen, EveryWindowsFrameLiesWithinTheScreen) {
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("tnOptions"));
    // A page may scroll up and down where the screen is small, never sideways: a column
    // out of view on the right is one the user does not know to look for.
    const auto expectNoSidewaysScroll = [pages](const char* name) {
        const auto* area = static_cast<QAbstractScrollArea*>(pages->currentWidget());
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
            << name << ": the page is " << area->horizontalScrollBar()->maximum()
            << " pixels wider than its view of " << area->viewport()->width();
    };
    check(window.get(), QStringLiteral("general"));
    expectNoSidewaysScroll("general");
    pages->setCurrentIndex(1);
    check(window.get(), QStringLiteral("advanced"));
    expectNoSidewaysScroll("advanced");
    pages->setCurrentIndex(0);

    const struct {
        const char* name;
        std::function<void()> open;
    } modals[] = {
        {"dirsetup", [this] { press(Qt::Key_F5); }},
        {"motd", [this] { press(Qt::Key_F4); }},
        {"maplist", [this] { press(Qt::Key_F1); }},
        {"dmcalc", [this] { press(Qt::Key_F11); }},
        {"dmcalc2", [this] { press(Qt::Key_F12); }},
        {"dmcalc3", [this] { press(Qt::SHIFT | Qt::Key_F11); }},
        {"banlist", [this] { press(Qt::Key_F7); }},
        {"advrcon", [this] { press(Qt::Key_F6); }},
        {"botsetup",
         [this] { window->findChild<QAbstractButton*>(QStringLiteral("btnBotEdit"))->click(); }},
        {"ftpsetup",
         [this] {
             prompter.queueButton(Prompter::Button::No); // "Write settings to config?"
             press(Qt::SHIFT | Qt::Key_F5);
         }},
        {"about", [this] { press(Qt::ALT | Qt::Key_F1); }},
        {"remotebans",
         [this] { window->findChild<QAbstractButton*>(QStringLiteral("btnFTPbans"))->click(); }},
        {"check",
         [this] { window->findChild<QAction*>(QStringLiteral("CheckSettings1"))->trigger(); }},
    };
    // Each opens twice: a window opened again opens where it was. The flags calculator is
    // centred over the main window each time, at the size of the flags it shows.
    for (const auto& m : modals) {
        checkModal(QLatin1String(m.name), m.open);
        const QRect first = lastFrame;
        checkModal(QLatin1String(m.name) + QStringLiteral("-again"), m.open);
        if (QLatin1String(m.name).startsWith(QLatin1String("dmcalc")))
            continue;
        EXPECT_EQ(text(QRect(lastFrame.topLeft(), QSize())), text(QRect(first.topLeft(), QSize())))
            << m.name << " opened again elsewhere: " << text(lastFrame) << ", first "
            << text(first);
    }

    // The windows that stay open beside the main window. The console and the servers open
    // beside it each time, at the size they were left at.
    const struct {
        const char* name;
        QKeyCombination key;
        const char* title;
        bool besideEachTime;
    } beside[] = {{"command", Qt::CTRL | Qt::Key_P, "Tervane - Command", false},
                  {"console", Qt::CTRL | Qt::Key_L, "Server Console", true},
                  {"servervariables", Qt::CTRL | Qt::SHIFT | Qt::Key_V, "Server Variables", false},
                  {"servers", Qt::CTRL | Qt::SHIFT | Qt::Key_L, "Servers", true}};
    const auto open = [this](QKeyCombination key, const char* title) {
        press(key);
        QWidget* shown = nullptr;
        for (QWidget* each : QApplication::topLevelWidgets()) {
            if (each->isVisible() && each->windowTitle() == QLatin1String(title))
                shown = each;
        }
        return shown;
    };
    for (const auto& b : beside) {
        QWidget* shown = open(b.key, b.title);
        ASSERT_NE(shown, nullptr) << b.name;
        check(shown, QLatin1String(b.name));
        if (b.besideEachTime) {
            expectBeside(lastFrame, b.name);
            // Made smaller by the user, closed, and opened again.
            const QSize before = shown->size();
            shown->resize(before - QSize(60, 40));
            QTest::qWait(200);
            const QSize left = shown->size(); // no smaller than its contents allow
            ASSERT_NE(left, before) << b.name;
            shown->close();
            ASSERT_EQ(open(b.key, b.title), shown) << b.name;
            check(shown, QLatin1String(b.name) + QStringLiteral("-again"));
            EXPECT_EQ(shown->size(), left) << b.name;
            expectBeside(lastFrame, b.name);
        }
        shown->hide();
    }
}

} // namespace

int main(int argc, char** argv) {
    // The machine's own game data folders stay out of every scan.
    qputenv("XDG_DATA_HOME", "/nonexistent/tervane-test/data-home");
    qputenv("XDG_DATA_DIRS", "/nonexistent/tervane-test/data-dirs");
    QApplication app(argc, argv);
    if (const int points = qEnvironmentVariableIntValue("ONSCREEN_POINTS"); points > 0) {
        QFont font = QApplication::font();
        font.setPointSize(points);
        QApplication::setFont(font);
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
