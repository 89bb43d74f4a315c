#pragma once

class QWidget;

// Where the editor windows appear: their frames centred on a screen or over a window.
namespace windowplace {

void centreOnScreen(QWidget& window);
void centreOver(QWidget& window, const QWidget& over);
// Moves the frame the least way that puts it wholly on its screen's free area; a frame
// larger than that area keeps its title bar on the screen.
void keepOnScreen(QWidget& window);

} // namespace windowplace
