#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where the windows appear: their frames centred on a screen or over a window.
namespace windowplace {

void centreOnScreen(QWidget& window);
void centreOver(QWidget& window, const QWidget& over);
// Moves the frame the least way that puts it wholly on its screen's free area; a frame
// larger than that area keeps its title bar on the screen.
void keepOnScreen(QWidget& window);

// The frame of a window that opens beside `main` (a frame) within `area`: to its right, else
// to its left, at the size `wanted` or, narrowed no further than `minimum`, in the wider free
// side; where neither side has room, against the right edge of the area, over `main`. Its top
// is main's where the area allows; never larger than the area.
QRect besideFrame(const QRect& main, QSize wanted, QSize minimum, const QRect& area);
// Moves and sizes `window` (not yet shown) so that its frame is besideFrame of main's.
void placeBeside(QWidget& window, const QWidget& main);
// Shows `window` beside the top window above it (the main window) each time it opens, at the
// size the last window of the same `kind` had when it closed in this run; the first one at
// its own size. A window already open is only raised.
void openBeside(QWidget& window, const QString& kind);

} // namespace windowplace
