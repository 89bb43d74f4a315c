#pragma once

#include "ftp/ftpsetupmodel.h"

#include <QDialog>

class FtpClient;
class Prompter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class QToolButton;

// "FTP Connection Setup": shows the connection settings of the shared FTP client. Reads
// "tervane_ftp.ini" when created and hands the settings to the client; a close asks
// whether to write them when they changed, and hands them to the client again.
class TfrmFTPSetup : public QDialog {
    Q_OBJECT
  public:
    TfrmFTPSetup(Prompter& prompter, FtpClient& mainFtp, QWidget* parent = nullptr);
    // For tests and other key stores: where the password key comes from.
    TfrmFTPSetup(Prompter& prompter, FtpClient& mainFtp, PasswordProtector::KeySource keySource,
                 QWidget* parent = nullptr);

    // The path of the ban file on the server, as the remote ban list editor needs it.
    QString banFilePath() const;

    void FormCreate();
    bool FormCloseQuery();
    void FormClose();

  protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  public slots:
    void reject() override;

  private:
    void buildControls();
    // The controls show the model's settings, and every edit goes straight back to it.
    void showSettings();
    void takeSettings();
    // The "..." button of the CA certificate: a file dialog.
    void chooseCaFile();
    // OK writes the settings and closes; Cancel puts back those shown when the window opened
    // and closes; neither asks. The close box and Escape ask, as before.
    void okClick();
    void cancelClick();

    Prompter& m_prompter;
    FtpSetupModel m_model;
    bool m_showing = false;
    FtpSettings m_openedWith; // what Cancel puts back

    QLineEdit* leServer;
    QLineEdit* lePath;
    QSpinBox* sePort;
    QLineEdit* leUsername;
    QLineEdit* lePassword;
    QCheckBox* cbPassive;
    QComboBox* cbUseTls;
    QLineEdit* leCaFile;
    QToolButton* btnCaFile;
    QComboBox* cbProxyTypes;
    QLineEdit* leProxyServer;
    QSpinBox* seProxyPort;
    QLineEdit* leProxyUsername;
    QLineEdit* leProxyPassword;
};
