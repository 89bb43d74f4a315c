/*
 * Builds the exceptions that carry a message for the user. IoError joins the file name and the
 * reason, and fromErrno derives both reason and code from one error number. ConvertError's
 * factories put the rejected text into a fixed sentence.
 */
#include "platform/errors.h"

#include <cerrno>
#include <cstring>

// m_utf8 is made from the member, since the parameter has been moved from by then; it keeps the
// bytes what() points to alive.
TervaneError::TervaneError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Both values go in by one arg() call, so a "%2" within a file name stays as it is.
IoError::IoError(const QString& fileName, const QString& reason, Code code)
    : TervaneError(QStringLiteral("\"%1\": %2").arg(fileName, reason)), m_fileName(fileName),
      m_code(code) {}

IoError IoError::fromErrno(const QString& fileName, int error) {
    return IoError(fileName, systemReason(error), codeOf(error));
}

IoError::Code IoError::codeOf(int error) {
    switch (error) {
    case ENOENT:
    // A file stands where the path needs a folder, so nothing can exist below it.
    case ENOTDIR:
        return Code::NotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Code::Denied;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return Code::NoSpace;
    case EISDIR:
        return Code::Folder;
    case EFBIG:
    case EOVERFLOW:
        return Code::TooLarge;
    default:
        return Code::Other;
    }
}

ConvertError ConvertError::integer(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

ConvertError ConvertError::boolean(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

ConvertError ConvertError::floating(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}
