#pragma once

#include <QString>

#include <functional>

class FtpClient;
class QWidget;

// Runs one FTP step off the window's thread. A progress dialog with Cancel shows while it
// lasts and the window keeps painting but takes no input; the call returns when the step
// has ended and rethrows its failure, so the steps of a window keep their order.
class TransferRunner {
  public:
    TransferRunner(FtpClient& client, QWidget* parent);

    void run(const QString& label, const std::function<void()>& step);
    bool busy() const { return m_busy; }
    void cancel();

    // How long a step may run before the progress dialog shows.
    static constexpr int kDialogDelayMs = 300;

  private:
    FtpClient& m_client;
    QWidget* m_parent;
    bool m_busy = false;
};
