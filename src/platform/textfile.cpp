/*
 * Turns bytes into text and back, one UTF-16 unit per byte, and handles whole text files and path
 * fields on top of that. A read runs readBytes, decode, then splitLines; a write encodes line by
 * line and hands the joined bytes to writeBytes. Path fields use the same pair, so a path's UTF-8
 * bytes pass through a line unchanged.
 */
#include "platform/textfile.h"

#include "platform/errors.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <array>

namespace textfile {
namespace {

// 0x80..0x9F of Windows-1252; the five undefined bytes keep their own value.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The byte of `c`, or -1 when the code page has none.
int encodeChar(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < kHigh.size(); ++i) {
        // The index is the byte's offset from 0x80: U+2122 stands at 25 and gives 0x99. U+0080 is
        // in neither range nor table, so it ends at -1.
        if (kHigh[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

// The character at `at`, a surrogate pair whole.
QString codePointAt(const QString& text, qsizetype at) {
    const bool pair =
        text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate();
    return text.mid(at, pair ? 2 : 1);
}

} // namespace

QString decode(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char b : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and
        // miss the table.
        const auto u = static_cast<unsigned char>(b);
        *out++ = QChar(u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u));
    }
    return text;
}

QByteArray encode(const QString& text) {
    // One byte per UTF-16 unit is exact, because a surrogate half is never encodable and throws.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = encodeChar(text[i].unicode());
        if (byte < 0) {
            throw ConvertError(
                QCoreApplication::translate("textfile",
                                            "'%1' cannot be written in the Windows-1252 code page")
                    .arg(codePointAt(text, i)));
        }
        *out++ = static_cast<char>(byte);
    }
    return bytes;
}

QString firstUnencodable(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (encodeChar(text[i].unicode()) < 0)
            return codePointAt(text, i);
    }
    return {};
}

QString encodePath(const QString& path) {
    return decode(QFile::encodeName(path));
}

QString decodePath(const QString& field) {
    const QByteArray bytes = encode(field);
    // A leading byte order mark is part of the name, not a mark to drop.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString path = utf8.decode(bytes);
    // The bytes C3 A9 become one "é", while E9 74 E9 is not valid UTF-8, so that field comes back
    // as it was.
    return utf8.hasError() ? field : path;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a CR LF pair; otherwise "a\r\nb" would gain an empty line in the
        // middle.
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Only text after the last line end is left here: "a\n" gives one line, "a\n\n" two, empty
    // text none.
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList readLines(const QString& fileName) {
    return splitLines(decode(readBytes(fileName)));
}

std::optional<QStringList> readLinesIfAny(const QString& fileName) {
    try {
        return readLines(fileName);
    } catch (const IoError& error) {
        if (error.code() != IoError::Code::NotFound && error.code() != IoError::Code::Folder)
            throw;
    }
    return std::nullopt;
}

void writeLines(const QString& fileName, const QStringList& lines, LineEnd end, NewFile newFile) {
    const QByteArray eol =
        end == LineEnd::CrLf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    qsizetype size = 0;
    for (const QString& line : lines)
        size += line.size() + eol.size();
    QByteArray bytes;
    bytes.reserve(size);
    for (const QString& line : lines) {
        // encode may throw here, before writeBytes is reached, so a character that does not fit
        // leaves the file on disk untouched.
        bytes += encode(line);
        bytes += eol;
    }
    writeBytes(fileName, bytes, newFile);
}

bool fileExists(const QString& fileName) {
    const QFileInfo info(fileName);
    // exists() follows links, so a link to nothing counts as no file.
    return info.exists() && !info.isDir();
}

} // namespace textfile
