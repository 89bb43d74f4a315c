#pragma once

class QMainWindow;
class QTabWidget;
class QWidget;

// Keyboard and screen fit for the main window, whose notebook is `pages`, and for every
// window it owns: Tab in reading order, Alt+letters, the page keys, and frames that stay
// on the screen.
void setUpWindows(QMainWindow& main, QTabWidget& pages);

// The same for a window the main window makes later.
void setUpWindow(QWidget& window);
