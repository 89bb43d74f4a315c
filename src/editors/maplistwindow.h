#pragma once

#include "server/serverwads.h"
#include "settings/serversettings.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class Prompter;

// Composes the ordered map list of settings.lbMaps from the maps inside the server's WADs,
// or the names offered for the chosen IWAD when it cannot be read. Every change goes
// straight into the settings.
class TfrmMaplist : public QDialog {
    Q_OBJECT
  public:
    // `readWads` locates and reads the server's IWAD and PWADs as they stand now.
    using WadReader = std::function<QList<serverwads::ServerWad>()>;

    TfrmMaplist(ServerSettings& settings, WadReader readWads, Prompter& prompter,
                QWidget* parent = nullptr);

    // Shows settings.lbMaps and its count again (after Load or Reset).
    void showSettings();

    void btnAddClick();
    void btnRemoveClick();
    void sbUpClick();
    void sbDownClick();
    void btnClearClick();
    void btnFullClick();
    void btnSortClick();
    void btnWadMapsClick();

  signals:
    // Clear emptied the list; `before` is every setting as it was, so the owner can undo it.
    void cleared(const ServerSettings& before);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormActivate();
    void lbMapsKeyDown(const QKeyEvent& event);
    // The item chosen in the drop-down, by the user or by Add, is the one Add moves on from.
    void cbMapsSelect(int index);
    void showList(int focus);
    QStringList offered() const;

    ServerSettings& m_settings;
    WadReader m_readWads;
    Prompter& m_prompter;
    int m_selected = -1;
    bool m_matchingTypedText = false;

    QComboBox* cbMaps;
    QPushButton* btnAdd;
    QListWidget* lbMaps;
    QPushButton* btnRemove;
    QToolButton* sbUp;
    QToolButton* sbDown;
    QPushButton* btnClear;
    QPushButton* btnFull;
    QPushButton* btnSort;
    QPushButton* btnWadMaps;
    QCheckBox* cbRandom;
    QLabel* lbMapCount;
    QPushButton* btnDone;
};
