#include "editors/windowplace.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace windowplace {
namespace {

void centreAt(QWidget& window, const QPoint& centre) {
    QRect frame = window.frameGeometry();
    frame.moveCenter(centre);
    window.move(frame.topLeft());
}

} // namespace

void centreOnScreen(QWidget& window) {
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (screen)
        centreAt(window, screen->availableGeometry().center());
}

void centreOver(QWidget& window, const QWidget& over) {
    centreAt(window, over.window()->frameGeometry().center());
}

} // namespace windowplace
