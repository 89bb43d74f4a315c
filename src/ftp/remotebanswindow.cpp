/*
 * Shows the ban list for editing and leaves the fetching and writing to the RemoteBanList in
 * m_list. Showing the window queues FormActivate(), which opens the list into the memo;
 * btnSaveClick() hands the memo's text back and emits saved() when it was written; done() closes
 * the list. The list's FTP steps come back to this window's m_runner, so the handlers look at
 * busy() before they start or end anything.
 */
#include "ftp/remotebanswindow.h"

#include "platform/prompter.h"
#include "widgets/guard.h"
#include "widgets/memotext.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

// The lambda given to m_list uses m_runner when a step runs, not while the members are being
// built. It returns when run() does, as RemoteBanList needs.
TfrmRemoteBans::TfrmRemoteBans(Prompter& prompter, FtpClient& mainFtp, PathSource path,
                               BansUrlSink setBansUrl, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_path(std::move(path)), m_runner(mainFtp, this),
      m_list(mainFtp, std::move(setBansUrl),
             [this](const QString& label, const std::function<void()>& step) {
                 m_runner.run(label, step);
             }) {
    setObjectName(QStringLiteral("frmRemoteBans"));
    setWindowTitle(tr("Remote Banlist Editor"));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    mBanlist = new QPlainTextEdit(this);
    mBanlist->setObjectName(QStringLiteral("mBanlist"));
    mBanlist->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mBanlist->setLineWrapMode(QPlainTextEdit::NoWrap);
    rbUpload = new QRadioButton(tr("Upload to FTP"), this);
    rbUpload->setObjectName(QStringLiteral("rbUpload"));
    rbUpload->setChecked(true);
    rbReplace = new QRadioButton(tr("Replace local banlist"), this);
    rbReplace->setObjectName(QStringLiteral("rbReplace"));
    btnSave = new QPushButton(tr("Save"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setDefault(true);
    connect(btnSave, &QPushButton::clicked, this, [this] {
        // Closing now would cancel the running step instead of saving.
        if (m_runner.busy())
            return;
        btnSaveClick();
        accept();
    });

    auto* bar = new QHBoxLayout;
    bar->addWidget(rbUpload);
    bar->addWidget(rbReplace);
    bar->addStretch();
    bar->addWidget(btnSave);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mBanlist);
    layout->addLayout(bar);
    setFixedSize(520, 400);
}

void TfrmRemoteBans::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per showing, after the window is on screen; not again when the window comes
    // back from a message box or from being minimised.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &TfrmRemoteBans::FormActivate);
}

void TfrmRemoteBans::FormActivate() {
    if (m_runner.busy())
        return;
    runGuarded(m_prompter, [this] {
        // The memo is filled after the download and the size check have passed, so a failed fetch
        // leaves its text alone. If the client is already connected, open() does nothing and the
        // memo stays too.
        m_list.open(m_path(), [this](const QString& text) { mBanlist->setPlainText(text); });
    });
}

void TfrmRemoteBans::btnSaveClick() {
    // The connection serves one step at a time, and the memo may not hold the list yet.
    if (m_runner.busy())
        return;
    // Text, path and target are read once, before the save, so the message at the end describes
    // what was written even if the controls change during the upload.
    const QString text = memoText(*mBanlist);
    const QString path = m_path();
    const bool replace = rbReplace->isChecked();
    const bool written = runGuarded(m_prompter, [&] {
        m_list.save(text,
                    replace ? RemoteBanList::Target::ReplaceLocal : RemoteBanList::Target::Upload,
                    path);
    });
    // After a failure there is no saved() signal.
    if (!written)
        return;
    // Counts line breaks plus one, less one when the text ends in a break: "a\nb" gives 1 + 1 = 2,
    // and "a\nb\n" gives 2 + 1 - 1 = 2. An empty text is 0 lines.
    const qsizetype lines = text.isEmpty() ? 0
                                           : text.count(QLatin1Char('\n')) + 1 -
                                                 (text.endsWith(QLatin1Char('\n')) ? 1 : 0);
    const QString count = lines == 1 ? tr("1 line") : tr("%1 lines").arg(lines);
    emit saved(
        replace ? tr("Replaced %1 with the ban list: %2.").arg(RemoteBanList::kLocalBanFile, count)
                : tr("Uploaded the ban list to %1 on the FTP server: %2; the ban URL "
                     "points there now.")
                      .arg(path, count));
}

// Runs without a connection too, since close() also resets what the list remembers of the fetch.
void TfrmRemoteBans::FormClose() {
    runGuarded(m_prompter, [this] { m_list.close(); });
}

void TfrmRemoteBans::closeEvent(QCloseEvent* event) {
    // Cancels the step and stays open; the window can be closed once the step has ended.
    if (m_runner.busy()) {
        m_runner.cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmRemoteBans::done(int result) {
    // Repeats the check in closeEvent(), because Escape gets here through reject() without a close
    // event.
    if (m_runner.busy()) {
        m_runner.cancel();
        return;
    }
    // Disconnects while the window is still up, as m_runner belongs to it.
    FormClose();
    QDialog::done(result);
}
