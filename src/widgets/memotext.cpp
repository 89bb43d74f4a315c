/*
 * Turns the separators in a memo's raw text into newlines.
 */
#include "widgets/memotext.h"

#include <QPlainTextEdit>
#include <QTextDocument>

QString memoText(const QPlainTextEdit& memo) {
    QString text = memo.document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // Shift+Enter puts this separator inside a paragraph.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}
