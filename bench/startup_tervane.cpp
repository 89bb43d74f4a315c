// Tervane's start-up as the program runs it, in the current directory, ended once the
// main window's first activation (the WAD scans and the start-up load) has run. With
// --keys N it takes N keys typed from outside and prints their worst delay. With --events it
// also lists every event of 2 ms or more and when it began; with --controls it lists how
// many widgets of each class the idle window holds (what the plain peer, startup_plain,
// holds as well), and how many of them are hidden. Prints
// how long main() took until the event loop first ran and the longest stall of the loop
// from then on (the longest gap between ticks of a 1 ms timer, less the millisecond; the
// first "tick" is a call queued before the loop starts, so the first paint and activation,
// which run before any timer can fire, count), in wall time and in the thread's CPU time, and the
// longest single event the loop handed out, with its type and receiver.
#include "app/appicon.h"
#include "app/dialogprompter.h"
#include "app/main.h"
#include "keydelay.h"
#include "loopstall.h"
#include "platform/systemlauncher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Ends the program once what the first activation queued has run, the first scan read the
// WAD folders beside the window and `ready` holds, and the loop has been free for a timer
// once more, so that the stall watcher's tick measures the last event too.
class QuitAfterActivation : public QObject {
  public:
    explicit QuitAfterActivation(std::function<bool()> ready) : m_ready(std::move(ready)) {
        m_poll.setTimerType(Qt::PreciseTimer);
        m_poll.setInterval(1);
        connect(&m_poll, &QTimer::timeout, this, [this] {
            if (!m_ready())
                return;
            m_poll.stop();
            QTimer::singleShot(0, qApp, [] {
                QTimer::singleShot(1, Qt::PreciseTimer, qApp, &QCoreApplication::quit);
            });
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] { m_poll.start(); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<bool()> m_ready;
    QTimer m_poll;
    bool m_seen = false;
};

// Times each event the loop hands out (nested ones inside their parent's time): the longest
// names where a stall comes from.
class TimedApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (m_depth > 0)
            return QApplication::notify(receiver, event);
        ++m_depth;
        QElapsedTimer timer;
        timer.start();
        const int type = event->type();
        // Taken before the event is handled, which may delete the receiver, and joined only for
        // an event listed, so that timing adds little to the start-up.
        const char* const kind = receiver->metaObject()->className();
        const QString object = receiver->objectName();
        const auto name = [&] { return kind + QByteArray(" ") + object.toLatin1(); };
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = timer.nsecsElapsed();
        --m_depth;
        if (m_timeline && ns >= 2000000)
            std::printf("event at %.1f ms took %.1f ms: type %d to %s\n",
                        (m_clock.nsecsElapsed() - ns) / 1e6, ns / 1e6, type, name().constData());
        if (ns > m_longestNs) {
            m_longestNs = ns;
            m_longestType = type;
            m_longestReceiver = name();
        }
        return done;
    }
    void report() const {
        std::printf("longest_event_ms %.1f type %d to %s\n", m_longestNs / 1e6, m_longestType,
                    m_longestReceiver.constData());
    }

    // Lists every event of 2 ms or more, when it began from the program's start.
    void listEvents(const QElapsedTimer& clock) {
        m_timeline = true;
        m_clock = clock;
    }

  private:
    bool m_timeline = false;
    QElapsedTimer m_clock;
    int m_depth = 0;
    qint64 m_longestNs = 0;
    int m_longestType = 0;
    QByteArray m_longestReceiver;
};

// The controls of the window itself, by kind (the most derived kind a plain Qt window
// builds), and what else it made: menus, pop-ups and other windows.
void listControls(const QWidget& window) {
    static const char* const kinds[] = {
        "QGroupBox",        "QLabel",     "QPushButton", "QToolButton",  "QComboBox",
        "QAbstractSpinBox", "QLineEdit",  "QCheckBox",   "QRadioButton", "QListView",
        "QPlainTextEdit",   "QTabWidget", "QScrollArea", "QMenu",        "QMenuBar",
        "QStatusBar"};
    QMap<QByteArray, int> count;
    int hidden = 0;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() != &window) {
            if (widget->isWindow())
                ++count[QByteArray("window ") + widget->metaObject()->className()];
            continue;
        }
        hidden += widget->isHidden() ? 1 : 0;
        for (const char* kind : kinds) {
            if (widget->inherits(kind)) {
                ++count[kind];
                break;
            }
        }
    }
    for (auto each = count.cbegin(); each != count.cend(); ++each)
        std::printf("controls %s %d\n", each.key().constData(), each.value());
    std::printf("controls hidden %d\nwindow_size %dx%d\n", hidden, window.width(), window.height());
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::setApplicationName(QStringLiteral("Tervane"));
    TimedApplication app(argc, argv);
    const bool listEvents = QCoreApplication::arguments().contains(QStringLiteral("--events"));
    if (listEvents)
        app.listEvents(clock);
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tervane.Tervane"));

    DialogPrompter prompter;
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    TfrmMain frmMain(prompter, *launcher);
    prompter.setParent(&frmMain);
    // --keys N: N keys typed from outside from the first paint on, their worst delay.
    const qsizetype keysAt = QCoreApplication::arguments().indexOf(QStringLiteral("--keys"));
    std::unique_ptr<KeyDelay> keys;
    if (keysAt > 0)
        keys = std::make_unique<KeyDelay>(frmMain,
                                          QCoreApplication::arguments().value(keysAt + 1).toInt(),
                                          [&frmMain] { return !frmMain.startingUp(); });
    QuitAfterActivation quitter([&] { return keys ? keys->finished() : !frmMain.startingUp(); });
    frmMain.installEventFilter(&quitter);
    if (keys)
        QTimer::singleShot(20000, qApp, &QCoreApplication::quit);
    frmMain.show();

    qint64 firstTick = -1;
    LoopStall stall;
    QTimer::singleShot(0, [&] {
        firstTick = clock.nsecsElapsed();
        if (listEvents)
            std::printf("first tick at %.1f ms\n", firstTick / 1e6);
        stall.start();
    });
    const int status = QApplication::exec();
    if (QCoreApplication::arguments().contains(QStringLiteral("--controls")))
        listControls(frmMain);
    std::printf("before_loop_ms %.1f\nstall_ms %.1f\nstall_cpu_ms %.1f\n", firstTick / 1e6,
                stall.longestStallMs(), stall.longestBusyMs());
    app.report();
    if (keys)
        std::printf("keys_seen %d\nkey_delay_ms %.1f\n", keys->seen(), keys->worstMs());
    return status;
}
