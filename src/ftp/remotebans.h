#pragma once

#include "ftp/transferrunner.h"

#include <QDialog>

#include <functional>

class FtpClient;
class Prompter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// "Remote Banlist Editor": fetches the ban list from the FTP server when shown, and on
// Save uploads it (pointing the server's ban URL at it) or makes it the local ban file.
// Save writes only a list fetched in this showing, or a new file where the server has none.
class TfrmRemoteBans : public QDialog {
    Q_OBJECT
  public:
    using PathSource = std::function<QString()>;             // lePath of the FTP setup
    using BansUrlSink = std::function<void(const QString&)>; // sets the main window's leBansURL

    inline static const QString kRemoteFile = QStringLiteral("remotebans.txt");
    inline static const QString kLocalBanFile = QStringLiteral("zd_bans.txt");
    // The largest list the window shows: some 150,000 bans, far beyond any real list. A text
    // box holding 100 MB froze the window for half a minute at six times that in memory.
    static constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

    TfrmRemoteBans(Prompter& prompter, FtpClient& mainFtp, PathSource path, BansUrlSink setBansUrl,
                   QWidget* parent = nullptr);

    void FormActivate();
    void btnSaveClick();
    void FormClose();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  public slots:
    void done(int result) override;

  private:
    // What the memo holds in this showing, which decides what Save may do with it.
    enum class List { None, Downloaded, NewFile };
    void forgetList();
    // `path`: the list's name on the server, for the refusal of one too large.
    void loadMemo(const QString& fileName, const QString& path);
    QByteArray memoBytes() const;
    static void removeRemoteFile();

    Prompter& m_prompter;
    FtpClient& m_mainFtp;
    PathSource m_path;
    BansUrlSink m_setBansUrl;
    TransferRunner m_runner;
    List m_list = List::None;
    QString m_whyNoList; // the failure that left the memo without the server's list

    QPlainTextEdit* mBanlist;
    QRadioButton* rbUpload;
    QRadioButton* rbReplace;
    QPushButton* btnSave;
};
