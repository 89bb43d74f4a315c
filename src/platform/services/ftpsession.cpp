// The FTP transfers through libcurl.
#include "platform/services/module.h"

#include <QFile>

#include <curl/curl.h>

namespace services {
namespace {

// Where a download goes, and why it stopped when the writing ended it.
struct Download {
    QFile* file;
    qint64 limit;
    qint64 written = 0;
    bool tooLarge = false;
    QString writeError;
};

// Returning less than given stops the transfer.
size_t writeToFile(char* data, size_t size, size_t count, void* sink) {
    auto* d = static_cast<Download*>(sink);
    const qint64 n = qint64(size * count);
    if (d->limit > 0 && n > d->limit - d->written) {
        d->tooLarge = true;
        return 0;
    }
    // A short write says no reason: the next one, at the limit, does.
    for (qint64 done = 0; done < n;) {
        const qint64 wrote = d->file->write(data + done, n - done);
        if (wrote <= 0) {
            d->writeError = d->file->errorString();
            return 0;
        }
        done += wrote;
    }
    d->written += n;
    return size * count;
}

// Zero tells libcurl that the file has ended, so a read error needs the abort code to be told
// apart from the end.
size_t readFromFile(char* data, size_t size, size_t count, void* file) {
    const qint64 n = static_cast<QFile*>(file)->read(data, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

int onProgress(void* data, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal,
               curl_off_t ulNow) {
    const auto* request = static_cast<const FtpRequest*>(data);
    if (!request->progress)
        return 0;
    // The two conventions are opposite: progress() returns true to go on, while libcurl goes on at
    // 0. A 1 ends the transfer with CURLE_ABORTED_BY_CALLBACK, which perform() reports as
    // Cancelled.
    const bool goOn =
        request->upload ? request->progress(ulNow, ulTotal) : request->progress(dlNow, dlTotal);
    return goOn ? 0 : 1;
}

// libcurl before 8.0.0 never starts TLS on a data connection that the server opens (active
// mode): the transfer waits until it stalls. With such a libcurl, transfers that may use TLS
// open their data connections themselves (passive mode), as firewalls need with TLS anyway:
// they cannot read the encrypted PORT command to let the server's connection in.
bool startsTlsOnAcceptedData() {
    static const bool works = curl_version_info(CURLVERSION_NOW)->version_num >= 0x080000;
    return works;
}

long useSsl(FtpTls tls) {
    switch (tls) {
    case FtpTls::Required:
        return CURLUSESSL_ALL;
    case FtpTls::WhenOffered:
        return CURLUSESSL_TRY;
    case FtpTls::Never:
        break;
    }
    return CURLUSESSL_NONE;
}

class CurlSession : public FtpSession {
  public:
    explicit CurlSession(CURL* curl) : m_curl(curl) {}
    ~CurlSession() override { curl_easy_cleanup(m_curl); }
    CurlSession(const CurlSession&) = delete;
    CurlSession& operator=(const CurlSession&) = delete;

    FtpResult perform(const FtpRequest& request) override {
        // Reset keeps the open connection, so a logged-in session carries on.
        curl_easy_reset(m_curl);
        curl_slist* quote = nullptr;
        for (const QByteArray& command : request.quote)
            quote = curl_slist_append(quote, command.constData());
        char error[CURL_ERROR_SIZE] = {};
        Download download{request.file, request.maxDownload, 0, false, {}};
        setOptions(request, quote, error, download);
        const CURLcode code = curl_easy_perform(m_curl);
        // The handle outlives the operation: it must not point into it afterwards.
        curl_easy_reset(m_curl);
        curl_slist_free_all(quote);
        using Status = FtpResult::Status;
        if (code == CURLE_OK)
            return {};
        if (code == CURLE_ABORTED_BY_CALLBACK)
            return {Status::Cancelled, {}};
        if (download.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            return {Status::TooLarge, {}};
        if (!download.writeError.isEmpty())
            return {Status::WriteFailed, download.writeError};
        const QString reason = error[0] ? QString::fromLocal8Bit(error)
                                        : QString::fromLatin1(curl_easy_strerror(code));
        switch (code) {
        case CURLE_REMOTE_FILE_NOT_FOUND:
            return {Status::NoSuchFile, reason};
        case CURLE_USE_SSL_FAILED:
            return {Status::TlsRefused, reason};
        case CURLE_PEER_FAILED_VERIFICATION:
            return {Status::Certificate, reason};
        case CURLE_SSL_CACERT_BADFILE:
            return {Status::CaFile, reason};
        default:
            return {Status::Failed, reason};
        }
    }

  private:
    void setOptions(const FtpRequest& r, curl_slist* quote, char* error, Download& download) {
        CURL* c = m_curl;
        curl_easy_setopt(c, CURLOPT_URL, r.url.constData());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        if (!r.username.isEmpty())
            curl_easy_setopt(c, CURLOPT_USERNAME, r.username.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, r.password.constData());
        if (quote) {
            curl_easy_setopt(c, CURLOPT_QUOTE, quote);
            // The gateway log-in must run on every connection, so none is reused.
            curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
            curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
        }
        if (r.httpTunnel) {
            curl_easy_setopt(c, CURLOPT_PROXY, r.proxy.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPORT, r.proxyPort);
            curl_easy_setopt(c, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
            curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
            if (!r.proxyUsername.isEmpty()) {
                curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, r.proxyUsername.constData());
                curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, r.proxyPassword.constData());
            }
        } else {
            // Direct: proxy variables of the environment must not reroute the connection.
            curl_easy_setopt(c, CURLOPT_PROXY, "");
        }
        curl_easy_setopt(c, CURLOPT_USE_SSL, useSsl(r.tls));
        curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!r.caFile.isEmpty())
            curl_easy_setopt(c, CURLOPT_CAINFO, r.caFile.constData());
        if (r.passive || (r.tls != FtpTls::Never && !startsTlsOnAcceptedData()))
            curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
        else
            curl_easy_setopt(c, CURLOPT_FTPPORT, "-");

        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
        curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, r.connectTimeoutMs);
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, r.stallSeconds);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, r.stallSeconds);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &onProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &r);

        if (r.nobody)
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        if (r.upload) {
            curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(c, CURLOPT_READFUNCTION, &readFromFile);
            curl_easy_setopt(c, CURLOPT_READDATA, r.file);
            curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r.file->size()));
        } else if (r.file) {
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &writeToFile);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &download);
            // A size the server gives beforehand ends the transfer before its first byte;
            // the writing stops a stream that gives none, or more than it said.
            if (r.maxDownload > 0)
                curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE,
                                 static_cast<curl_off_t>(r.maxDownload));
        }
    }

    CURL* m_curl;
};

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

} // namespace

std::unique_ptr<FtpSession> newCurlSession() {
    // Built on the first call, before any handle exists, and cleaned up when the statics are
    // destroyed, so sessions must be gone by then.
    static CurlGlobal global;
    CURL* curl = curl_easy_init();
    if (!curl)
        return nullptr;
    return std::make_unique<CurlSession>(curl);
}

} // namespace services
