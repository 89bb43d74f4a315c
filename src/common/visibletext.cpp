#include "common/visibletext.h"

#include "common/terminaltext.h"

#include <algorithm>

QString visibleText(const QString& text) {
    // Most lines hold no control character: they are passed on as they are.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) ||
               (c.unicode() >= 0x7f && c.unicode() < 0xa0);
    });
    if (plain)
        return text;
    const QByteArray bytes = text.toUtf8();
    return QString::fromStdString(
        terminaltext::visible(std::string_view(bytes.constData(), bytes.size())));
}
