#pragma once

#include "ftp/remotebanlist.h"
#include "ftp/transferrunner.h"

#include <QDialog>

#include <functional>

class FtpClient;
class Prompter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Remote Banlist Editor": shows the ban list fetched from the FTP server when the window
// opens, and hands the edited text to the remote ban list on Save.
class TfrmRemoteBans : public QDialog {
    Q_OBJECT
  public:
    using PathSource = std::function<QString()>; // lePath of the FTP setup
    using BansUrlSink = RemoteBanList::BansUrlSink;

    TfrmRemoteBans(Prompter& prompter, FtpClient& mainFtp, PathSource path, BansUrlSink setBansUrl,
                   QWidget* parent = nullptr);

    void FormActivate();
    void btnSaveClick();
    void FormClose();

  signals:
    // Save wrote the list; `said` tells how many lines went where.
    void saved(const QString& said);

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  public slots:
    void done(int result) override;

  private:
    Prompter& m_prompter;
    PathSource m_path;
    TransferRunner m_runner;
    RemoteBanList m_list;

    QPlainTextEdit* mBanlist;
    QRadioButton* rbUpload;
    QRadioButton* rbReplace;
    QPushButton* btnSave;
};
