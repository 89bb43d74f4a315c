// Tervane's start-up as the program runs it, in the current directory, ended once the
// main window's first activation (the WAD scans and the start-up load) has run. Prints
// how long main() took until the event loop first ran and the longest stall of the loop
// from then on (the longest gap between ticks of a 1 ms timer, less the millisecond; the
// first "tick" is a call queued before the loop starts, so the first activation, which
// runs before any timer can fire, counts), in wall time and in the thread's CPU time, and the
// longest single event the loop handed out, with its type and receiver.
#include "app/dialogprompter.h"
#include "app/main.h"
#include "loopstall.h"
#include "platform/systemlauncher.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QTimer>

#include <cstdio>

namespace {

// Ends the program once what the first activation queued has run.
class QuitAfterActivation : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, this,
                               [] { QTimer::singleShot(0, qApp, &QCoreApplication::quit); });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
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
        const QByteArray name = receiver->metaObject()->className() + QByteArray(" ") +
                                receiver->objectName().toLatin1();
        const bool done = QApplication::notify(receiver, event);
        const qint64 ns = timer.nsecsElapsed();
        --m_depth;
        if (ns > m_longestNs) {
            m_longestNs = ns;
            m_longestType = type;
            m_longestReceiver = name;
        }
        return done;
    }
    void report() const {
        std::printf("longest_event_ms %.1f type %d to %s\n", m_longestNs / 1e6, m_longestType,
                    m_longestReceiver.constData());
    }

  private:
    int m_depth = 0;
    qint64 m_longestNs = 0;
    int m_longestType = 0;
    QByteArray m_longestReceiver;
};

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::setApplicationName(QStringLiteral("Tervane"));
    TimedApplication app(argc, argv);
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/org.tervane.Tervane.png").arg(size));
    QApplication::setWindowIcon(icon);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tervane.Tervane"));

    DialogPrompter prompter;
    const std::unique_ptr<SystemLauncher> launcher = makeSystemLauncher();
    TfrmMain frmMain(prompter, *launcher);
    prompter.setParent(&frmMain);
    QuitAfterActivation quitter;
    frmMain.installEventFilter(&quitter);
    frmMain.show();

    qint64 firstTick = -1;
    LoopStall stall;
    QTimer::singleShot(0, [&] {
        firstTick = clock.nsecsElapsed();
        stall.start();
    });
    const int status = QApplication::exec();
    std::printf("before_loop_ms %.1f\nstall_ms %.1f\nstall_cpu_ms %.1f\n", firstTick / 1e6,
                stall.longestStallMs(), stall.longestBusyMs());
    app.report();
    return status;
}
