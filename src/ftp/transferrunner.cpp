#include "ftp/transferrunner.h"

#include "ftp/ftpclient.h"
#include "ftp/inputblocker.h"

#include <QEventLoop>
#include <QObject>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>

TransferRunner::TransferRunner(FtpClient& client, QWidget* parent)
    : m_client(client), m_parent(parent) {}

void TransferRunner::cancel() {
    m_client.cancel();
}

void TransferRunner::run(const QString& label, const std::function<void()>& step) {
    std::exception_ptr failure;
    std::atomic<qint64> done = 0;
    std::atomic<qint64> total = 0;
    m_client.setProgress([&done, &total](qint64 now, qint64 size) {
        done = now;
        total = size;
    });

    QProgressDialog dialog(label, QObject::tr("Cancel"), 0, 0, m_parent);
    dialog.setObjectName(QStringLiteral("pdTransfer"));
    dialog.setWindowTitle(QObject::tr("FTP"));
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(kDialogDelayMs);
    dialog.setValue(0); // starts the delay after which the dialog shows itself
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [this, &dialog] {
        m_client.cancel();
        dialog.setLabelText(QObject::tr("Cancelling..."));
    });

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&dialog, &done, &total] {
        const qint64 size = total;
        if (size > 0) {
            // The dialog counts in int; a kibibyte scale keeps large files in range.
            dialog.setMaximum(static_cast<int>(size / 1024) + 1);
            dialog.setValue(static_cast<int>(done / 1024));
        }
    });
    poll.start(100);

    QEventLoop loop;
    std::unique_ptr<QThread> worker(QThread::create([&step, &failure] {
        try {
            step();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // The progress dialog blocks the window only once it shows; a click or a key before
    // that could start another operation on the busy connection.
    const InputBlocker blocker(m_parent);
    m_busy = true;
    worker->start();
    loop.exec();
    worker->wait();
    m_busy = false;
    m_client.setProgress({});
    if (failure)
        std::rethrow_exception(failure);
}
