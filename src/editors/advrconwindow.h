#pragma once

#include "settings/serversettings.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// The nine extra console passwords, each with the commands it may run
// (settings.rconPasswords / rconCommands). Whichever way the window closes, the fields keep
// what was typed.
class TfrmAdvRcon : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmAdvRcon(ServerSettings& settings, QWidget* parent = nullptr);

    // Shows the nine slots of the settings again (after Load or Reset).
    void showSettings();

    void btnClearClick();

  private:
    ServerSettings& m_settings;

    QLabel* lbPass;
    QLabel* lbCMDS;
    std::array<QLabel*, ServerSettings::kRconSlots> lbRcon;
    std::array<QLineEdit*, ServerSettings::kRconSlots> edtRcon;
    std::array<QLineEdit*, ServerSettings::kRconSlots> edtCmds;
    QPushButton* btnOk;
    QPushButton* btnClear;
    QPushButton* btnCancel;
};
