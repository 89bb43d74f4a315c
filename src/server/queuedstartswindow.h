#pragma once

#include "platform/atqueue.h"

#include <QDialog>

class Prompter;
class QListWidget;
class QPushButton;
class SystemLauncher;

// "Queued Starts": the starts Tervane queued with the scheduler, from any folder, read
// afresh at each showing; the one selected can be cancelled.
class TfrmQueuedStarts : public QDialog {
    Q_OBJECT
  public:
    TfrmQueuedStarts(SystemLauncher& launcher, Prompter& prompter, QWidget* parent = nullptr);

    void refresh();
    void btnCancelStartClick();

  signals:
    // The job was taken out of the queue.
    void cancelled(const QString& number);
    // The queue was read again after a cancel, whether it went through or not.
    void queueChanged();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    SystemLauncher& m_launcher;
    Prompter& m_prompter;
    QList<atqueue::QueuedStart> m_starts;
    QListWidget* lbQueued;
    QPushButton* btnCancelStart;
    QPushButton* btnRefresh;
    QPushButton* btnClose;
};
