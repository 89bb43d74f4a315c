// The main window's side of the starts queued with the scheduler.
#include "app/main.h"

#include "platform/errors.h"
#include "platform/systemlauncher.h"
#include "server/queuedstartswindow.h"
#include "server/statusmessages.h"

#include <QStatusBar>
#include <QTimer>

#include <algorithm>

void TfrmMain::showQueuedStarts() {
    queuedStartsWindow().exec();
}

void TfrmMain::sayOfQueue(const QString& job, const QString& said, bool cancelled) {
    statusBar()->showMessage(said);
    m_queuedJob = job;
    m_queuedSaid = said;
    m_queuedCancelled = cancelled;
    m_queueWatch->start();
}

void TfrmMain::watchQueuedJob() {
    // Only the message about the job can go stale; once another replaced it, nothing to do.
    if (statusBar()->currentMessage() != m_queuedSaid) {
        m_queueWatch->stop();
        return;
    }
    QList<atqueue::QueuedStart> queued;
    try {
        queued = m_launcher.queuedStarts();
    } catch (const TervaneError&) {
        return; // unknown, so the message stands
    }
    if (m_queuedCancelled) {
        // A start of this server queued since, by another window or tervane --at.
        const QList<atqueue::QueuedStart> same =
            atqueue::sameServer(queued, m_startupDir, m_settings.sePort);
        if (!same.isEmpty())
            sayOfQueue(same.constFirst().number,
                       statusmessages::queued(same.constFirst().when, QLocale::system(),
                                              same.constFirst().number),
                       false);
        return;
    }
    if (std::any_of(queued.begin(), queued.end(),
                    [this](const auto& start) { return start.number == m_queuedJob; }))
        return;
    m_queueWatch->stop();
    statusBar()->showMessage(
        tr("The queued start (job %1) has run or was removed from the queue.").arg(m_queuedJob));
}
