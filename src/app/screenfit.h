#pragma once

#include <QSize>

class QScrollArea;
class QWidget;

// Windows that fit the screen they open on: at a large scale or font a window keeps its
// look where it fits and otherwise becomes resizable with its contents scrolling, its
// frame always wholly within the screen's available area.
namespace screenfit {

// `page` in a frameless scroll area that asks for the page's whole size, so that a window
// with room shows no scroll bars.
QScrollArea* scrolling(QWidget* page);

// The largest size of `window` whose frame fits the screen it is on.
QSize roomFor(const QWidget& window);

// Whether the frame of `window` at `wanted` fits the screen it is on.
bool fitsScreen(const QWidget& window, QSize wanted);

// Fixes `window` at `wanted` when its frame fits the screen at that size; otherwise makes
// it resizable and as large as fits.
void fitFixedSize(QWidget& window, QSize wanted);

// Each time `window` is shown, and once more when the window manager has put its frame
// around it: a window too large for the screen is shrunk, its contents scrolling where
// they cannot shrink, and its frame is moved wholly onto the screen.
void keepOnScreen(QWidget& window);

} // namespace screenfit
