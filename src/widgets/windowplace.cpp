#include "widgets/windowplace.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHash>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace windowplace {
namespace {

QMargins frameOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Before its first showing a window has no frame yet: it gets one like the window above it,
// or at least a title bar.
QRect expectedFrame(const QWidget& window) {
    QMargins frame = frameOf(window);
    if (frame.isNull() && window.parentWidget())
        frame = frameOf(*window.parentWidget()->window());
    if (frame.isNull())
        frame.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    return window.geometry().marginsAdded(frame);
}

// The client area is set, not the position: before the window manager has framed a window,
// Qt's position of it may mean its frame or its client area.
void moveFrame(QWidget& window, const QRect& from, const QPoint& to) {
    window.setGeometry(window.geometry().translated(to - from.topLeft()));
}

void centreAt(QWidget& window, const QPoint& centre) {
    const QRect frame = expectedFrame(window);
    QRect placed = frame;
    placed.moveCenter(centre);
    moveFrame(window, frame, placed.topLeft());
}

const QScreen* screenOf(const QWidget& window) {
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

// The sizes of the windows opened beside the main window, by kind, for this run.
QHash<QString, QSize>& lastSizes() {
    static QHash<QString, QSize> sizes;
    return sizes;
}

// Keeps the size of a window of its kind as the user leaves it.
class SizeKeeper : public QObject {
  public:
    SizeKeeper(QWidget& window, const QString& kind)
        : QObject(&window), m_window(window), m_kind(kind) {
        setObjectName(nameFor(kind));
        window.installEventFilter(this);
    }
    // Found by name: the class has no meta-object of its own to be found by.
    static QString nameFor(const QString& kind) { return QStringLiteral("sizeKeeper-") + kind; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && m_window.isVisible() &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Hide))
            lastSizes().insert(m_kind, m_window.size());
        return false;
    }

  private:
    QWidget& m_window;
    QString m_kind;
};

} // namespace

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = screenOf(window))
        centreAt(window, screen->availableGeometry().center());
}

void centreOver(QWidget& window, const QWidget& over) {
    centreAt(window, over.window()->frameGeometry().center());
}

QRect besideFrame(const QRect& main, QSize wanted, QSize minimum, const QRect& area) {
    const QSize size = wanted.boundedTo(area.size());
    const int right = area.right() - main.right();
    const int left = main.left() - area.left();
    QRect frame(QPoint(), size);
    if (right >= size.width()) {
        frame.moveLeft(main.right() + 1);
    } else if (left >= size.width()) {
        frame.moveRight(main.left() - 1);
    } else if (std::max(left, right) >= minimum.width()) {
        frame.setWidth(std::max(left, right));
        if (right >= left)
            frame.moveLeft(main.right() + 1);
        else
            frame.moveRight(main.left() - 1);
    } else {
        frame.moveRight(area.right());
    }
    frame.moveTop(std::clamp(main.top(), area.top(), area.bottom() + 1 - frame.height()));
    return frame;
}

void placeBeside(QWidget& window, const QWidget& main) {
    const QScreen* screen = screenOf(main);
    if (!screen)
        return;
    // A window not shown yet has no frame: it gets one like the main window's, or at least
    // a title bar. Its client area is set, which means the same on every platform.
    const QRect outer = main.window()->frameGeometry();
    QMargins frame = frameOf(*main.window());
    if (frame.isNull())
        frame.setTop(window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    const QRect placed =
        besideFrame(outer, window.size().grownBy(frame), window.minimumSizeHint().grownBy(frame),
                    screen->availableGeometry());
    window.setGeometry(placed.marginsRemoved(frame));
}

void openBeside(QWidget& window, const QString& kind) {
    if (!window.isVisible()) {
        if (!window.findChild<QObject*>(SizeKeeper::nameFor(kind), Qt::FindDirectChildrenOnly))
            new SizeKeeper(window, kind);
        if (const auto last = lastSizes().constFind(kind); last != lastSizes().constEnd())
            window.resize(*last);
        const QWidget* main = &window;
        while (main->parentWidget())
            main = main->parentWidget()->window();
        if (main != &window)
            placeBeside(window, *main);
    }
    window.show();
    window.raise();
    window.activateWindow();
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect was = expectedFrame(window);
    QRect frame = was;
    frame.moveRight(qMin(frame.right(), area.right()));
    frame.moveBottom(qMin(frame.bottom(), area.bottom()));
    frame.moveLeft(qMax(frame.left(), area.left()));
    frame.moveTop(qMax(frame.top(), area.top()));
    moveFrame(window, was, frame.topLeft());
}

} // namespace windowplace
