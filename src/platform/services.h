#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QFile;

// libcurl (the FTP transfers) and libsecret (the keyring), with the libraries they pull
// in, take longer to load and start than the rest of the program's libraries together.
// They live in a module of their own, loaded the first time a transfer or the keyring is
// needed, so that every start-up does not pay for them.
namespace services {

// How the control and data connections are protected (explicit TLS, AUTH TLS).
enum class FtpTls {
    Required,    // no log-in unless the server takes TLS
    WhenOffered, // TLS where the server takes it, else in clear
    Never,
};

// One FTP operation as libcurl takes it.
struct FtpRequest {
    QByteArray url;
    QByteArray username; // empty: none is sent
    QByteArray password;
    QList<QByteArray> quote; // commands sent after the log-in
    bool httpTunnel = false;
    QByteArray proxy;
    long proxyPort = 0;
    QByteArray proxyUsername; // empty: none is sent
    QByteArray proxyPassword;
    bool passive = false;
    FtpTls tls = FtpTls::Required;
    QByteArray caFile; // the authorities the server's certificate is checked against; empty:
                       // the system's
    long connectTimeoutMs = 0;
    long stallSeconds = 0;
    bool nobody = false; // connect and log in, nothing more
    bool upload = false;
    QFile* file = nullptr;  // read when uploading, written when downloading
    qint64 maxDownload = 0; // a download of more bytes stops, as TooLarge; 0: no limit
    // Bytes moved so far and the size expected (0 when unknown); false cancels.
    std::function<bool(qint64 done, qint64 total)> progress;
};

struct FtpResult {
    enum class Status {
        Ok,
        Cancelled,
        NoSuchFile,
        TlsRefused,  // TLS was required and the server does not take it
        Certificate, // the server's certificate did not pass the check
        CaFile,      // the authorities' file cannot be used
        TooLarge,    // past maxDownload
        WriteFailed, // the downloaded bytes could not be written to the file
        Failed,
    };
    Status status = Status::Ok;
    QString reason; // libcurl's, or the file's for WriteFailed, when the operation failed
};

// A connection kept from one operation to the next.
class FtpSession {
  public:
    virtual ~FtpSession() = default;
    virtual FtpResult perform(const FtpRequest& request) = 0;
};

// A secret in the Secret Service, found by its schema and its "purpose" attribute.
struct SecretEntry {
    const char* schema;
    const char* purpose;
    const char* label; // shown by keyring managers
};

class Module {
  public:
    // Null when libcurl cannot start.
    virtual std::unique_ptr<FtpSession> newFtpSession() = 0;
    // Nothing when the Secret Service does not answer; empty when it holds no such secret.
    virtual std::optional<QByteArray> lookupSecret(const SecretEntry& entry) = 0;
    virtual bool storeSecret(const SecretEntry& entry, const QByteArray& secret) = 0;
    // The service's reason when it refused; nothing when the secret is gone.
    virtual std::optional<QString> clearSecret(const SecretEntry& entry) = 0;

  protected:
    ~Module() = default;
};

// The module, loaded on the first call. Throws TervaneError naming the module's file when
// it cannot be loaded.
Module& module();

} // namespace services

// The module's one entry point; its name carries the version of the interface above.
#define TERVANE_SERVICES_ENTRY "tervane_services_v2"
