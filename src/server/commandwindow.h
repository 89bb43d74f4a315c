#pragma once

#include "server/commandpreview.h"

#include <QDialog>
#include <QTimer>

#include <functional>

class QPlainTextEdit;
class QPushButton;

// Shows, beside the main window, the start Run would make and the response file Save would
// write, and keeps them current while it is open.
class TfrmCommand : public QDialog {
    Q_OBJECT
  public:
    using Builder = std::function<CommandPreview()>;

    explicit TfrmCommand(Builder build, QWidget* parent = nullptr);

    QString text() const;
    // Rebuilds the preview soon; many calls in a row rebuild it once.
    void scheduleRefresh();
    void refresh();
    void btnCopyClick();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    Builder m_build;
    CommandPreview m_preview;
    QTimer m_refreshTimer;
    QPlainTextEdit* mCommand;
    QPushButton* btnCopy;
    QPushButton* btnClose;
};
