#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;
struct ServerSettings;

// Edits the message of the day, settings.mMOTD, one entry per line as typed: a line that
// only wraps on screen stays one line, so the message does not depend on the window's width.
class TfrmMOTD : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmMOTD(ServerSettings& settings, QWidget* parent = nullptr);

    // Shows settings.mMOTD again (after Load or Reset).
    void showSettings();

    void btnClearClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormActivate();
    void mMOTDChange();

    ServerSettings& m_settings;

    QPlainTextEdit* mMOTD;
    QWidget* pOkCancel;
    QPushButton* btnClear;
    QPushButton* btnOk;
};
