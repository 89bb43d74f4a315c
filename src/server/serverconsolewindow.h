#pragma once

#include "server/commandhistory.h"

#include <QStringList>
#include <QWidget>

class Prompter;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class Supervisor;

// The server console: the supervised server's output, a command line whose Enter sends
// the line to the server (Up and Down recall the lines sent), its state, Stop and Restart. Not
// modal. Output arrives in batches, so a server that prints fast never holds up the window.
class TfrmServerConsole : public QWidget {
    Q_OBJECT
  public:
    TfrmServerConsole(Supervisor& supervisor, Prompter& prompter, QWidget* parent = nullptr);

    // Shows the window in front, beside the main window when it opens, the command line focused.
    void showConsole();

    void edtCommandReturn();
    void btnStopClick();
    void btnRestartClick();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void linesAdded(const QStringList& lines);
    void flush();
    void appendOutput(const QString& text);
    void showState();

    Supervisor& m_supervisor;
    Prompter& m_prompter;
    CommandHistory m_history;
    QStringList m_pending;
    qsizetype m_pendingChars = 0;
    QTimer* m_flushTimer = nullptr;
    QPlainTextEdit* mOutput = nullptr;
    QLineEdit* edtCommand = nullptr;
    QLabel* lbStatus = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnRestart = nullptr;
};
