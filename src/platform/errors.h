#pragma once

#include <QString>
#include <exception>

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

// A file that cannot be opened, read, written or deleted.
class IoError : public TervaneError {
public:
    IoError(const QString& fileName, const QString& reason);
    const QString& fileName() const { return m_fileName; }

private:
    QString m_fileName;
};

// A text that does not convert to the value its place needs.
class ConvertError : public TervaneError {
public:
    using TervaneError::TervaneError;
    static ConvertError integer(const QString& text);
    static ConvertError boolean(const QString& text);
    static ConvertError floating(const QString& text);
};
