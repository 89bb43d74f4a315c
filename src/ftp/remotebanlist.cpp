/*
 * Fetches the ban list over FTP and writes the edited text back, to the server or to the local ban
 * file. open() connects, downloads into a working file and hands over its text; save() goes by the
 * outcome that open() left in m_list; close() resets that and disconnects. When open() fails,
 * m_whyNoList keeps the reason for save() to quote. The FTP calls go through step(), so the owner
 * decides where they run.
 */
#include "ftp/remotebanlist.h"

#include "ftp/bansurl.h"
#include "ftp/ftpclient.h"
#include "ftp/ftperror.h"
#include "ftp/ftpsettings.h"
#include "ftp/remotebantext.h"
#include "platform/errors.h"
#include "platform/textfile.h"

#include <QFile>

RemoteBanList::RemoteBanList(FtpClient& client, BansUrlSink setBansUrl, StepRunner runStep)
    : m_client(client), m_setBansUrl(std::move(setBansUrl)), m_runStep(std::move(runStep)) {
    forget();
}

bool RemoteBanList::open(const QString& path,
                         const std::function<void(const QString& text)>& show) {
    if (m_client.connected())
        return false;
    forget();
    try {
        checkFtpServer(m_client.settings().host);
        checkBanFilePath(path);
        step(tr("Connecting to %1...").arg(m_client.settings().host),
             [this] { m_client.connect(); });
        // A leftover working file goes first, so what readList() opens comes from this download.
        removeRemoteFile();
        step(tr("Downloading %1...").arg(path),
             [this, &path] { m_client.download(path, kRemoteFile); });
        show(readList(path));
        // Set last, so a list that is too large or unreadable leaves List::None and a later save()
        // refuses.
        m_list = List::Downloaded;
    } catch (const FtpError& error) {
        m_whyNoList = error.message();
        // The caller still gets the failure, but NewFile lets save() upload a first list.
        if (error.cause() == FtpError::Cause::NoSuchFile)
            m_list = List::NewFile;
        throw;
    } catch (const TervaneError& error) {
        m_whyNoList = error.message();
        throw;
    }
    return true;
}

void RemoteBanList::save(const QString& text, Target target, const QString& path) {
    const QString noList = tr("The ban list was not fetched from the FTP server when "
                              "this window opened:\n%1")
                               .arg(m_whyNoList);
    const QByteArray bytes = remotebantext::toBytes(text);
    if (target == Target::ReplaceLocal) {
        // NewFile is not enough here, though it passes the upload's check below.
        if (m_list != List::Downloaded)
            throw TervaneError(tr("\"%1\" is not replaced. %2").arg(kLocalBanFile, noList));
        textfile::writeBytes(kLocalBanFile, bytes);
    } else {
        if (m_list == List::None)
            throw TervaneError(tr("Nothing is uploaded. %1").arg(noList));
        checkBanFilePath(path);
        textfile::writeBytes(kRemoteFile, bytes);
        step(tr("Uploading %1...").arg(path),
             [this, &path] { m_client.upload(kRemoteFile, path); });
        // Reached after the upload has returned, so a failed one leaves the ban URL as it was.
        const FtpClient::Settings& s = m_client.settings();
        m_setBansUrl(bansurl::build(s.username, s.password, s.host, s.port, path));
    }
    removeRemoteFile();
}

void RemoteBanList::close() {
    // Comes before the disconnect, so the state is reset even if that throws.
    forget();
    // Saying goodbye waits for the server's answer, so it is a step like the others.
    if (m_client.connected())
        step(tr("Disconnecting..."), [this] { m_client.disconnect(); });
}

void RemoteBanList::forget() {
    m_list = List::None;
    m_whyNoList = tr("the window has not fetched it yet.");
}

// The actions capture locals such as `path` by reference, so a runner has to finish the action
// before it returns.
void RemoteBanList::step(const QString& label, const std::function<void()>& action) {
    if (m_runStep)
        m_runStep(label, action);
    else
        action();
}

QString RemoteBanList::readList(const QString& path) const {
    QFile file(kRemoteFile);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(kRemoteFile, file.errorString());
    if (file.size() > kMaxListBytes) {
        // Windows doesn't delete an open file, so it is closed before the removal, with its size
        // kept for the message.
        const qint64 size = file.size();
        file.close();
        removeRemoteFile();
        throw TervaneError(tr("The ban list \"%1\" is %2 bytes; this window shows lists of up "
                              "to %3 bytes (4 MB), as a larger one would freeze it. The list on "
                              "the server is unchanged.")
                               .arg(path)
                               .arg(size)
                               .arg(kMaxListBytes));
    }
    return remotebantext::fromBytes(file.readAll());
}

void RemoteBanList::removeRemoteFile() {
    QFile file(kRemoteFile);
    if (file.exists() && !file.remove())
        throw IoError(kRemoteFile, file.errorString());
}
