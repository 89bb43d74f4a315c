#pragma once

#include <exception>
#include <QString>

// A failure that ends the running user action; its message is shown as it stands.
class TervaneError : public std::exception {
  public:
    explicit TervaneError(QString message);
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

  private:
    QString m_message;
    QByteArray m_utf8;
};

// The system's words for an error number.
QString systemReason(int error);

// A file that cannot be opened, read, written or deleted.
class IoError : public TervaneError {
  public:
    // What went wrong, for a caller that answers one failure other than the rest (a missing
    // file that is no fault); the message says it to the user.
    enum class Code {
        NotFound,       // no such file, or a folder on the way is missing
        Denied,         // the user may not do this to the file or its folder
        NoSpace,        // the disk, or the user's quota, is full
        Folder,         // a folder stands where a file belongs
        NotRegularFile, // a FIFO, a device or a socket: never read
        TooLarge,       // past what a read takes, or what the file system holds
        Other,
    };

    IoError(const QString& fileName, const QString& reason, Code code = Code::Other);
    // The system's words for the error number, and its code.
    static IoError fromErrno(const QString& fileName, int error);
    static Code codeOf(int error);

    const QString& fileName() const { return m_fileName; }
    Code code() const { return m_code; }

  private:
    QString m_fileName;
    Code m_code;
};

// A text that does not convert to the value its place needs.
class ConvertError : public TervaneError {
  public:
    using TervaneError::TervaneError;
    static ConvertError integer(const QString& text);
    static ConvertError boolean(const QString& text);
    static ConvertError floating(const QString& text);
};
