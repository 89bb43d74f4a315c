#pragma once

#include "settings/serversettings.h"

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QWidget;

// Edits the message of the day, settings.mMOTD, one entry per line as typed: a line that
// only wraps on screen stays one line, so the message does not depend on the window's width.
class TfrmMOTD : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmMOTD(ServerSettings& settings, QWidget* parent = nullptr);

    // Shows settings.mMOTD again (after Load or Reset).
    void showSettings();

    void btnClearClick();
    // Save and the close box: the message stays for Save Settings, which writes it, and
    // `saved` says so, unless Clear just said what became of it.
    void accept() override;
    // Cancel and Escape: the message goes back to what it was when the window opened.
    void reject() override;

  signals:
    // Clear emptied the message; `before` is every setting as it was, so the owner can undo
    // it.
    void cleared(const ServerSettings& before);
    // Save kept the message; `said` tells its length and where it is written.
    void saved(const QString& said);

  protected:
    void showEvent(QShowEvent* event) override;
    // The close box keeps what was typed, as Save does.
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormActivate();
    void mMOTDChange();

    ServerSettings& m_settings;
    QStringList m_opened;       // the message when the window opened
    bool m_justCleared = false; // Clear emptied the message and nothing was typed since

    QPlainTextEdit* mMOTD;
    QWidget* pOkCancel;
    QPushButton* btnClear;
    QPushButton* btnOk;
    QPushButton* btnCancel;
};
