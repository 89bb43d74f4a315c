// The text layer: every byte decodes and encodes back to itself, lines split as they were
// written, and a path field of valid UTF-8 names the same bytes when written again.
#include "fuzzsupport.h"

#include "platform/textfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = textfile::decode(bytes);
    fuzz::expectSame("bytes", {QString::fromLatin1(bytes.toHex())},
                     {QString::fromLatin1(textfile::encode(text).toHex())});

    const QStringList lines = textfile::splitLines(text);
    QString written;
    for (const QString& line : lines)
        written += line + QStringLiteral("\r\n");
    fuzz::expectSame("lines", lines, textfile::splitLines(written));

    for (const QString& field : lines) {
        const QString path = textfile::decodePath(field);
        if (textfile::encode(field).isValidUtf8())
            fuzz::expectSame("path", {field}, {textfile::encodePath(path)});
        // Whatever the field was, the path read names itself when written and read again.
        fuzz::expectSame("path again", {path}, {textfile::decodePath(textfile::encodePath(path))});
    }
    return 0;
}
