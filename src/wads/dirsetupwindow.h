#pragma once

#include <QDialog>

class Prompter;
class QLabel;
class QListWidget;
class QPushButton;
class WadDirs;
class WadScanner;

// Edits the WAD search directories. OK saves them and runs both scans, Cancel runs the IWAD
// scan and keeps the edits, the close box does neither.
class TfrmDirSetup : public QDialog {
    Q_OBJECT
  public:
    // Shows `dirs`, which the owner has read from the directories file and WADDIR.
    TfrmDirSetup(WadDirs& dirs, WadScanner& scanner, Prompter& prompter, QWidget* parent = nullptr);

    // Shows the entries again after code outside the window changed them.
    void showEntries();
    // For the next showing only, the window of a first start: `intro` above the list, and
    // the `found` folders in the list already, for OK to keep.
    void offerFirstStart(const QString& intro, const QStringList& found);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void FormCreate();
    void btnAddClick();
    void btnRemoveClick();
    void btnClearClick();
    void btnOkClick();
    void btnCancelClick();

    WadDirs& m_dirs;
    WadScanner& m_scanner;
    Prompter& m_prompter;
    QString m_folder; // where the folder dialog opens: the last choice, else WADDIR
    QLabel* lbIntro;
    QListWidget* lbWadDirs;
    QPushButton* btnCancel;
};
