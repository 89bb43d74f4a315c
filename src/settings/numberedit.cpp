/*
 * Lets the user type loosely and settles the number later: validate filters characters and length,
 * valueFromText reads the text through NumberSpec, and QSpinBox then bounds the value by the range
 * set in the constructor.
 */
#include "settings/numberedit.h"

#include <QLineEdit>

NumberEdit::NumberEdit(const NumberSpec& range, QWidget* parent)
    : QSpinBox(parent), m_range(range) {
    setRange(range.min, range.max);
    setSingleStep(range.inc);
    // Any text of accepted characters is taken and read on leaving, never reverted.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    lineEdit()->setMaxLength(range.len);
}

QValidator::State NumberEdit::validate(QString& text, int&) const {
    if (text.size() > m_range.len)
        return QValidator::Invalid;
    const QChar separator = locale().decimalPoint().front();
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // Signs and the separator pass at any place: "1-2" is accepted here and then reads as Min.
        if (!digit && c != QLatin1Char('+') && c != QLatin1Char('-') && c != separator)
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

int NumberEdit::valueFromText(const QString& text) const {
    return m_range.fromText(text);
}

QString NumberEdit::textFromValue(int value) const {
    return QString::number(value);
}
