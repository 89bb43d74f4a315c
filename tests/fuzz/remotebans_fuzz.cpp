// The remote ban list as the editor shows it: decoded into the memo, taken out of it as
// the window saves it, and decoded again.
#include "fuzzsupport.h"

#include "ftp/remotebantext.h"
#include "widgets/memotext.h"

#include <QApplication>
#include <QPlainTextEdit>

namespace {
// Kept to the end of the process: destroyed among Qt's own statics at exit, they could crash.
QApplication* app;
QPlainTextEdit* memo;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = new QApplication(*argc, *argv);
    memo = new QPlainTextEdit;
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString first =
        remotebantext::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    memo->setPlainText(first);
    const QString again = remotebantext::fromBytes(remotebantext::toBytes(memoText(*memo)));
    fuzz::expectSame("remote ban list", first.split(QLatin1Char('\n')),
                     again.split(QLatin1Char('\n')));
    return 0;
}
