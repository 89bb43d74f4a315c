#pragma once

#include "ftp/ftpsettings.h"
#include "ftp/passwordprotector.h"

#include <QDialog>

class FtpClient;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

// "FTP Connection Setup": the connection settings of the shared FTP client. Reads
// "tervane_ftp.ini" when created and hands the settings to the client; every close asks
// whether to write them, and hands them to the client again.
class TfrmFTPSetup : public QDialog {
    Q_OBJECT
  public:
    TfrmFTPSetup(Prompter& prompter, FtpClient& mainFtp, QWidget* parent = nullptr);
    // For tests and other key stores: where the password key comes from.
    TfrmFTPSetup(Prompter& prompter, FtpClient& mainFtp, PasswordProtector::KeySource keySource,
                 QWidget* parent = nullptr);

    FtpSettings settings() const;
    void setSettings(const FtpSettings& settings);
    // The path of the ban file on the server, as the remote ban list editor needs it.
    QString banFilePath() const;

    void FormCreate();
    bool FormCloseQuery();
    void FormClose();

  protected:
    void closeEvent(QCloseEvent* event) override;

  public slots:
    void reject() override;

  private:
    void buildControls();

    Prompter& m_prompter;
    FtpClient& m_mainFtp;
    PasswordProtector m_protector;

    QLineEdit* leServer;
    QLineEdit* lePath;
    QSpinBox* sePort;
    QLineEdit* leUsername;
    QLineEdit* lePassword;
    QCheckBox* cbPassive;
    QComboBox* cbProxyTypes;
    QLineEdit* leProxyServer;
    QSpinBox* seProxyPort;
    QLineEdit* leProxyUsername;
    QLineEdit* leProxyPassword;
};
