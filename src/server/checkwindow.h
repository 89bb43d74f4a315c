#pragma once

#include "server/validation.h"

#include <QDialog>

class Prompter;
class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the problems the settings check found, each with the setting at fault. Before Run
// it asks whether to start all the same; on demand it only shows them.
class TfrmCheck : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmCheck(Prompter& prompter, QWidget* parent = nullptr);

    // True when there is no problem, or the user chose "Run anyway"; Cancel and the close
    // box give false.
    bool confirmRun(const QList<validation::Problem>& problems);
    // The problems in the window, or the message that there are none.
    void showProblems(const QList<validation::Problem>& problems);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fill(const QList<validation::Problem>& problems);
    // Each row as high as its problem's text wrapped at the column's width.
    void fitRows();

    Prompter& m_prompter;
    QLabel* lbIntro;
    QTreeWidget* lvProblems;
    QPushButton* btnRunAnyway;
    QPushButton* btnCancel;
    QPushButton* btnOk;
};
