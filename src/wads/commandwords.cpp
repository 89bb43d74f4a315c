/*
 * Tests whether a name can be one quoted word, quotes it, and splits command text into words.
 * fits() relies on problem(), which stops at the first character that rules the name out. quoted()
 * does no check itself, so call fits() before it. No function keeps state between calls.
 */
#include "wads/commandwords.h"

#include <QCoreApplication>

namespace commandwords {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r') ||
           c == QLatin1Char('\n');
}

} // namespace

QString problem(QStringView name) {
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == u'"')
            return QCoreApplication::translate(
                "commandwords", "a double quote, which the server's command line cannot carry");
        if (u == u'\t')
            return QCoreApplication::translate("commandwords",
                                               "a tab, at which the server would split it");
        if (u == u'\r' || u == u'\n')
            return QCoreApplication::translate("commandwords", "a line break");
        // For U+001B the number goes from "1b" to "1B" to "001B".
        if (u < 0x20 || u == 0x7f)
            return QCoreApplication::translate("commandwords", "the control character U+%1")
                .arg(QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    return {};
}

bool fits(QStringView name) {
    return problem(name).isEmpty();
}

QString quoted(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// The text a"b c" d gives the words a, b c and d; a bare "" gives one empty word.
Split split(QStringView text) {
    Split split;
    const qsizetype n = text.size();
    qsizetype at = 0;
    while (at < n) {
        if (isBlank(text[at])) {
            ++at;
            continue;
        }
        if (text[at] == QLatin1Char('"')) {
            const qsizetype end = text.indexOf(QLatin1Char('"'), at + 1);
            // An open quote takes the rest of the text, so no later word can reset this flag.
            split.quoteOpen = end < 0;
            const qsizetype stop = end < 0 ? n : end;
            split.words.append(text.sliced(at + 1, stop - at - 1).toString());
            // With no closing quote this is n + 1, which ends the loop.
            at = stop + 1;
            continue;
        }
        qsizetype end = at;
        while (end < n && !isBlank(text[end]) && text[end] != QLatin1Char('"'))
            ++end;
        split.words.append(text.sliced(at, end - at).toString());
        at = end;
    }
    return split;
}

} // namespace commandwords
