/*
 * Edits the server's ban list in a window that fetches it when shown and writes it on Save.
 * FormActivate() connects, downloads into kRemoteFile and loads the memo; btnSaveClick() uploads
 * the memo's text or makes it the local ban file; done() disconnects and resets. The FTP calls run
 * through m_runner, and the window can get events meanwhile, so its handlers look at busy() before
 * they act. m_list and m_whyNoList carry the outcome of the fetch to the save.
 */
#include "ftp/remotebans.h"

#include "app/guard.h"
#include "editors/memotext.h"
#include "ftp/bansurl.h"
#include "ftp/ftpclient.h"
#include "ftp/ftperror.h"
#include "ftp/ftpsettings.h"
#include "ftp/remotebantext.h"
#include "platform/errors.h"
#include "platform/prompter.h"
#include "platform/textfile.h"

#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TfrmRemoteBans::TfrmRemoteBans(Prompter& prompter, FtpClient& mainFtp, PathSource path,
                               BansUrlSink setBansUrl, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_mainFtp(mainFtp), m_path(std::move(path)),
      m_setBansUrl(std::move(setBansUrl)), m_runner(mainFtp, this) {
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
    // The two radio buttons share a parent, which makes them exclusive. With this one checked from
    // the start, Save finds exactly one target.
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
        // The save has to come first, as accept() ends in done(), which disconnects and resets
        // m_list.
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
    // Gives m_whyNoList its text, so a refusal before the first fetch has a reason to quote.
    forgetList();
}

void TfrmRemoteBans::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Once per showing, after the window is on screen; not again when the window comes
    // back from a message box or from being minimised.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, &TfrmRemoteBans::FormActivate);
}

void TfrmRemoteBans::FormActivate() {
    // With a live connection or a running step, the memo and the fetch state stay as they are.
    if (m_mainFtp.connected() || m_runner.busy())
        return;
    // From here until a fetch succeeds, the memo may still show text from an earlier showing, and
    // the reset state keeps Save from writing it.
    forgetList();
    const QString path = m_path();
    runGuarded(m_prompter, [&] {
        try {
            // Checked before connecting, so a path that fails the check costs no connection.
            checkBanFilePath(path);
            m_runner.run(tr("Connecting to %1...").arg(m_mainFtp.settings().host),
                         [this] { m_mainFtp.connect(); });
            // Deletes a leftover working file, so loadMemo() can't pick up an earlier list.
            removeRemoteFile();
            m_runner.run(tr("Downloading %1...").arg(path),
                         [this, &path] { m_mainFtp.download(path, kRemoteFile); });
            loadMemo(kRemoteFile, path);
            // Set after loadMemo(), which throws for a list that is too large. The state then
            // stays None, and Save can't put the memo's older text over that list.
            m_list = List::Downloaded;
        } catch (const FtpError& error) {
            m_whyNoList = error.message();
            // With no list on the server, an upload has nothing to overwrite, so it is allowed.
            // The error is still rethrown to runGuarded().
            if (error.cause() == FtpError::Cause::NoSuchFile)
                m_list = List::NewFile;
            throw;
        } catch (const TervaneError& error) {
            m_whyNoList = error.message();
            throw;
        }
    });
}

void TfrmRemoteBans::btnSaveClick() {
    // The connection serves one step at a time, and the memo may not hold the list yet.
    if (m_runner.busy())
        return;
    runGuarded(m_prompter, [this] {
        // Only a list fetched in this showing may replace one: after a failed fetch the memo
        // holds an older text, or none, and would overwrite the newer list.
        const QString noList = tr("The ban list was not fetched from the FTP server when "
                                  "this window opened:\n%1")
                                   .arg(m_whyNoList);
        const QByteArray bytes = memoBytes();
        if (rbReplace->isChecked()) {
            // Replacing the local file needs a fetched list; NewFile passes the upload's check
            // below but not this one.
            if (m_list != List::Downloaded)
                throw TervaneError(tr("\"%1\" is not replaced. %2").arg(kLocalBanFile, noList));
            textfile::writeBytes(kLocalBanFile, bytes);
        }
        if (rbUpload->isChecked()) {
            if (m_list == List::None)
                throw TervaneError(tr("Nothing is uploaded. %1").arg(noList));
            const QString path = m_path();
            checkBanFilePath(path);
            // upload() sends a file, so the memo's bytes go into the working file first.
            textfile::writeBytes(kRemoteFile, bytes);
            m_runner.run(tr("Uploading %1...").arg(path),
                         [this, &path] { m_mainFtp.upload(kRemoteFile, path); });
            const FtpClient::Settings& s = m_mainFtp.settings();
            // Comes after the upload has returned, so a failed upload leaves the ban URL as it
            // was.
            m_setBansUrl(bansurl::build(s.username, s.password, s.host, s.port, path));
        }
        // Skipped when something above throws; the next fetch then clears the file left behind.
        removeRemoteFile();
    });
}

void TfrmRemoteBans::FormClose() {
    if (!m_mainFtp.connected())
        return;
    // Saying goodbye waits for the server's answer, so it runs off the window's thread too.
    runGuarded(m_prompter, [this] {
        m_runner.run(tr("Disconnecting..."), [this] { m_mainFtp.disconnect(); });
    });
}

void TfrmRemoteBans::closeEvent(QCloseEvent* event) {
    // Closing during a step cancels the step and keeps the window open; it takes another close
    // once the step has ended.
    if (m_runner.busy()) {
        m_runner.cancel();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Save, Escape and the close box all arrive here: QDialog's accept() and reject() call done(), and
// its closeEvent() calls reject().
void TfrmRemoteBans::done(int result) {
    if (m_runner.busy()) {
        m_runner.cancel();
        return;
    }
    // Disconnecting is a step too, and it runs before QDialog::done() hides the window.
    FormClose();
    forgetList();
    QDialog::done(result);
}

void TfrmRemoteBans::forgetList() {
    m_list = List::None;
    m_whyNoList = tr("the window has not fetched it yet.");
}

void TfrmRemoteBans::loadMemo(const QString& fileName, const QString& path) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(fileName, file.errorString());
    // The limit is 4 * 1024 * 1024 = 4,194,304 bytes: a list of exactly that size loads, one byte
    // more is refused. Checking before readAll() keeps a larger file out of memory and the memo as
    // it was.
    if (file.size() > kMaxListBytes) {
        const qint64 size = file.size();
        // Windows doesn't delete an open file, so it is closed before the removal, with its size
        // kept for the message.
        file.close();
        removeRemoteFile();
        throw TervaneError(tr("The ban list \"%1\" is %2 bytes; this window shows lists of up "
                              "to %3 bytes (4 MB), as a larger one would freeze it. The list on "
                              "the server is unchanged.")
                               .arg(path)
                               .arg(size)
                               .arg(kMaxListBytes));
    }
    mBanlist->setPlainText(remotebantext::fromBytes(file.readAll()));
}

QByteArray TfrmRemoteBans::memoBytes() const {
    return remotebantext::toBytes(memoText(*mBanlist));
}

void TfrmRemoteBans::removeRemoteFile() {
    QFile file(kRemoteFile);
    // A file that isn't there counts as removed; one that can't be deleted throws.
    if (file.exists() && !file.remove())
        throw IoError(kRemoteFile, file.errorString());
}
