// The floor for the start-up benchmark: a bare Qt main window with a menu bar and a tab
// widget of two pages, shown, and ended once its first activation has been handled. It
// takes the size of Tervane's main window at 100 % scale, so that both paint as much. Prints
// the longest stall of its event loop from the start of the loop, as startup_tervane does:
// the floor of that figure, mostly the first paint.
#include "keydelay.h"
#include "peerwindow.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

class BareWindow : public QMainWindow {
  public:
    BareWindow() {
        menuBar()->addMenu(QStringLiteral("&File"));
        menuBar()->addMenu(QStringLiteral("&Help"));
        auto* pages = new QTabWidget(this);
        pages->addTab(new QWidget(pages), QStringLiteral("General"));
        pages->addTab(new QWidget(pages), QStringLiteral("Advanced"));
        setCentralWidget(pages);
        resize(1136, 748);
    }

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && !m_activated && m_quitOnActivation) {
            m_activated = true;
            peerwindow::quitAfterActivation(this);
        }
        return QMainWindow::event(event);
    }

  public:
    void quitOnActivation(bool quit) { m_quitOnActivation = quit; }

  private:
    bool m_activated = false;
    bool m_quitOnActivation = true;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    // --keys N: it ends once N keys typed from outside came, and prints their worst delay.
    const qsizetype keysAt = QCoreApplication::arguments().indexOf(QStringLiteral("--keys"));
    std::unique_ptr<KeyDelay> keys;
    QTimer poll;
    if (keysAt > 0) {
        window.quitOnActivation(false);
        keys = std::make_unique<KeyDelay>(
            window, QCoreApplication::arguments().value(keysAt + 1).toInt(), [] { return true; });
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (keys->finished())
                QCoreApplication::quit();
        });
        poll.start(1);
        QTimer::singleShot(20000, qApp, &QCoreApplication::quit);
    }
    window.show();
    LoopStall stall;
    const int status = peerwindow::execMeasuringStall(stall);
    if (keys)
        std::printf("keys_seen %d\nkey_delay_ms %.1f\n", keys->seen(), keys->worstMs());
    return status;
}
