#pragma once

class QWidget;

// Where the editor windows appear: their frames centred on a screen or over a window.
namespace windowplace {

void centreOnScreen(QWidget& window);
void centreOver(QWidget& window, const QWidget& over);

} // namespace windowplace
