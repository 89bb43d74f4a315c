#include "editors/windowplace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace windowplace {
namespace {

// Before its first showing a window has no frame yet: the title bar it will get counts.
QRect expectedFrame(const QWidget& window) {
    QRect frame = window.frameGeometry();
    if (frame == window.geometry())
        frame.setHeight(frame.height() +
                        window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window));
    return frame;
}

void centreAt(QWidget& window, const QPoint& centre) {
    QRect frame = expectedFrame(window);
    frame.moveCenter(centre);
    window.move(frame.topLeft());
}

const QScreen* screenOf(const QWidget& window) {
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

} // namespace

void centreOnScreen(QWidget& window) {
    if (const QScreen* screen = screenOf(window))
        centreAt(window, screen->availableGeometry().center());
}

void centreOver(QWidget& window, const QWidget& over) {
    centreAt(window, over.window()->frameGeometry().center());
}

void keepOnScreen(QWidget& window) {
    const QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = expectedFrame(window);
    frame.moveRight(qMin(frame.right(), area.right()));
    frame.moveBottom(qMin(frame.bottom(), area.bottom()));
    frame.moveLeft(qMax(frame.left(), area.left()));
    frame.moveTop(qMax(frame.top(), area.top()));
    window.move(frame.topLeft());
}

} // namespace windowplace
