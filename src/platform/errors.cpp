/*
 * Builds the exception texts; the factories return the error for the caller to throw.
 */
#include "platform/errors.h"

// m_utf8 is made from m_message, which is declared first, because the parameter is already moved
// from.
TervaneError::TervaneError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

// One arg() call takes both texts, so a "%2" inside a file name stays as it is.
IoError::IoError(const QString& fileName, const QString& reason)
    : TervaneError(QStringLiteral("\"%1\": %2").arg(fileName, reason)), m_fileName(fileName) {}

ConvertError ConvertError::integer(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

ConvertError ConvertError::boolean(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
}

ConvertError ConvertError::floating(const QString& text) {
    return ConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}
