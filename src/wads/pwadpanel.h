#pragma once

#include "settings/serversettings.h"

#include <QWidget>

class Prompter;
class PwadItems;
class PwadItemsModel;
class QComboBox;
class QListWidget;
class QPushButton;
class WadDirs;

// The PWAD list with its combo of scanned WADs and its buttons. Every edit goes straight to
// the settings; showSettings() shows them again after code outside changed them. What a scan
// found is no setting: the panel keeps it, as showOffered() last gave it.
class PwadPanel : public QWidget {
    Q_OBJECT
  public:
    PwadPanel(ServerSettings& settings, const WadDirs& dirs, Prompter& prompter,
              QWidget* parent = nullptr);

    void showSettings();
    // The combo offers `items` from now on; the text typed in it stays.
    void showOffered(const PwadItems& items);
    // While the WAD folders are scanned the combo says so in place of a typed name.
    void showScanning(bool scanning);

  signals:
    // btnWaddir: the owner shows the directory window.
    void directoriesRequested();
    // What the owner's status bar should say, such as a typed name found nowhere.
    void statusMessage(const QString& text);
    // Clear emptied the list; `before` is every setting as it was, so the owner can undo it.
    void cleared(const ServerSettings& before);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void btnClrPwadsClick();
    void btnPwadsClick();
    void btnRmWADClick();
    void sbUpClick();
    void sbDownClick();
    void btnOptionalClick();
    void btnOdWadsClick();
    void showList(int selected);
    // Says of each file why it was not added.
    QString refusal(const QStringList& refused) const;

    ServerSettings& m_settings;
    const WadDirs& m_dirs;
    Prompter& m_prompter;
    PwadItemsModel* m_items;
    QComboBox* cbPWADS;
    QListWidget* lbPwads;
    QWidget* m_completions;
    QPushButton* btnPwads;
};
