// The floor for the start-up benchmark: a bare Qt main window with a menu bar and a tab
// widget of two pages, shown, and ended once its first activation has been handled. It
// takes the size of Tervane's main window at 100 % scale, so that both paint as much. Prints
// the longest stall of its event loop from the start of the loop, as startup_tervane does:
// the floor of that figure, mostly the first paint.
#include "loopstall.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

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
        if (event->type() == QEvent::WindowActivate && !m_activated) {
            m_activated = true;
            // After what the activation queued, as Tervane's window is measured.
            QTimer::singleShot(0, this, [] {
                QTimer::singleShot(0, qApp, [] {
                    QTimer::singleShot(1, Qt::PreciseTimer, qApp, &QCoreApplication::quit);
                });
            });
        }
        return QMainWindow::event(event);
    }

  private:
    bool m_activated = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    LoopStall stall;
    QTimer::singleShot(0, [&] { stall.start(); });
    const int status = QApplication::exec();
    std::printf("stall_ms %.1f\nstall_cpu_ms %.1f\n", stall.longestStallMs(),
                stall.longestBusyMs());
    return status;
}
