/*
 * Spin box for whole numbers that lets loosely typed text stand while editing and leaves reading
 * it to the spec's fromText.
 */
#include "app/numberedit.h"

#include <QLineEdit>

NumberEdit::NumberEdit(const NumberSpec& spec, QWidget* parent) : QSpinBox(parent), m_spec(spec) {
    setRange(spec.min, spec.max);
    setSingleStep(spec.inc);
    // Any text of accepted characters is taken and read on leaving, never reverted.
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    lineEdit()->setMaxLength(spec.len);
}

// Checks length and characters only, not their order or the range, so "5-3" and empty text pass
// too.
QValidator::State NumberEdit::validate(QString& text, int&) const {
    if (text.size() > m_spec.len)
        return QValidator::Invalid;
    const QChar separator = locale().decimalPoint().front();
    for (const QChar c : text) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digit && c != QLatin1Char('+') && c != QLatin1Char('-') && c != separator)
            return QValidator::Invalid;
    }
    return QValidator::Acceptable;
}

int NumberEdit::valueFromText(const QString& text) const {
    return m_spec.fromText(text);
}

// Plain ASCII digits, as validate refuses the other digits a locale may use.
QString NumberEdit::textFromValue(int value) const {
    return QString::number(value);
}
