#pragma once

#include <QGroupBox>

class QLineEdit;
class QListWidget;
class QPushButton;
struct ServerSettings;

// The main window's "CVAR Overrides" group: lines of map, variable and value in
// settings.lbCvars, with the three fields that compose them.
class CvarGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit CvarGroup(ServerSettings& settings, QWidget* parent = nullptr);

    // Shows the fields and lines of the settings again (after Load or Reset).
    void showSettings();

    void btnAddCvarClick();
    void btnRemCvarClick();
    void btnClearCvarsClick();

  private:
    ServerSettings& m_settings;

    QLineEdit* leCvarMap;
    QLineEdit* leCvarCvar;
    QLineEdit* leCvarValue;
    QListWidget* lbCvars;
    QPushButton* btnAddCvar;
    QPushButton* btnRemCvar;
    QPushButton* btnClearCvars;
};
