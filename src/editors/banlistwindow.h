#pragma once

#include "editors/banlistfile.h"
#include "editors/banlistmerge.h"

#include <QDialog>

class BanListModel;
class Prompter;
class QLabel;
class QPushButton;
class QTableView;

// "Banlist Editor": shows the rows of the ban file, filled from it at each showing and
// written back by Save.
class TfrmBanlist : public QDialog {
    Q_OBJECT

  public:
    explicit TfrmBanlist(Prompter& prompter, QWidget* parent = nullptr);

    // Creates a missing file, saying so on the window, and fills the grid from the file.
    void FormActivate();
    // Empties the grid without asking, as Reset does; the file is not touched.
    void btnClearClick();
    // Drops the rows added and never typed into, writes the rest back and closes; on a
    // failure the window stays open with the rows. Bans the file gained or lost on disk
    // since it was read are merged in, and a message says which. A mask the server would
    // skip is refused with the cursor on its row.
    void btnSaveClick();

    // The grid's rows in their order, empty ones included.
    QList<BanRow> rows() const;

  signals:
    // Save wrote the file; `said` tells how many bans went where.
    void saved(const QString& said);

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    static QString mergeReport(const QString& fileName, const BanMerge& merge);
    void btnAddClick();
    void btnDeleteClick();
    // The Clear button: asks first, as the rows typed since the showing would be lost.
    void confirmClear();
    void addRow(int at);
    void deleteCurrentRow();

    Prompter& m_prompter;
    BanListFile m_file;
    BanListModel* m_model;
    QLabel* lbNotice;
    QTableView* veBans;
    QWidget* pControl;
    QPushButton* btnAdd;
    QPushButton* btnDelete;
    QPushButton* btnClear;
    QPushButton* btnSave;
};
