#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a memo with its lines joined by "\n" and every character as typed:
// QPlainTextEdit::toPlainText() turns a no-break space into a plain space.
QString memoText(const QPlainTextEdit& memo);
