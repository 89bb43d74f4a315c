#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
struct ServerSettings;

// Composes the ordered map list of settings.lbMaps from the names offered for the chosen
// IWAD. Every change goes straight into the settings.
class TfrmMaplist : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmMaplist(ServerSettings& settings, QWidget* parent = nullptr);

    // Shows settings.lbMaps and its count again (after Load or Reset).
    void showSettings();

    void btnAddClick();
    void btnRemoveClick();
    void sbUpClick();
    void sbDownClick();
    void btnClearClick();
    void btnFullClick();
    void btnSortClick();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormActivate();
    void lbMapsKeyDown(const QKeyEvent& event);
    void showList(int focus);
    QStringList offered() const;

    ServerSettings& m_settings;

    QComboBox* cbMaps;
    QPushButton* btnAdd;
    QListWidget* lbMaps;
    QPushButton* btnRemove;
    QToolButton* sbUp;
    QToolButton* sbDown;
    QPushButton* btnClear;
    QPushButton* btnFull;
    QPushButton* btnSort;
    QCheckBox* cbRandom;
    QLabel* lbMapCount;
    QPushButton* btnDone;
};
