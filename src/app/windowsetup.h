#pragma once

class QMainWindow;
class QTabWidget;

// Keyboard and screen fit for the main window, whose notebook is `pages`, and for every
// window it owns: Tab in reading order, Alt+letters, the page keys, and frames that stay
// on the screen.
void setUpWindows(QMainWindow& main, QTabWidget& pages);
