#pragma once

#include <QGroupBox>

class Prompter;
class QLineEdit;
class QListWidget;
class QPushButton;
class ServerDialect;
struct ServerSettings;

// The main window's "CVAR Overrides" group: lines of map, variable and value in
// settings.lbCvars, with the three fields that compose them.
class CvarGroup : public QGroupBox {
    Q_OBJECT
  public:
    CvarGroup(ServerSettings& settings, Prompter& prompter, QWidget* parent = nullptr);

    // The server version whose quotes a value with spaces is written in.
    void setDialect(const ServerDialect& dialect) { m_dialect = &dialect; }

    // Shows the fields and lines of the settings again (after Load or Reset).
    void showSettings();

    void btnAddCvarClick();
    void btnRemCvarClick();
    void btnClearCvarsClick();

  private:
    ServerSettings& m_settings;
    Prompter& m_prompter;
    const ServerDialect* m_dialect;

    QLineEdit* leCvarMap;
    QLineEdit* leCvarCvar;
    QLineEdit* leCvarValue;
    QListWidget* lbCvars;
    QPushButton* btnAddCvar;
    QPushButton* btnRemCvar;
    QPushButton* btnClearCvars;
};
