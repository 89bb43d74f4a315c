#pragma once

#include <QDialog>

class QMenuBar;

// The keys of the main window's menus, read from the menus themselves so that the list
// never differs from them, and a few lines on the other keys, the console and scheduled
// starts. Not modal: the user tries the keys while it is open.
class TfrmKeysHelp : public QDialog {
    Q_OBJECT
  public:
    TfrmKeysHelp(const QMenuBar& menus, QWidget* parent = nullptr);
};
