#pragma once

#include <QGroupBox>

class QComboBox;
class QListWidget;
class QPlainTextEdit;
struct ServerSettings;

// The group "Alternate WADS": builds "main=alt1=alt2" entries. Every edit goes straight to
// the settings; showSettings() shows them again after code outside changed them.
class AltWadsGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit AltWadsGroup(ServerSettings& settings, QWidget* parent = nullptr);

    void showSettings();

  private:
    void btnClrAltClick();
    void sbGetMainWadsClick();
    void btnAddAltClick();
    void btnRemAltClick();

    ServerSettings& m_settings;
    QComboBox* cbMainWads;
    QPlainTextEdit* mAltWads;
    QListWidget* lbAltWads;
};
