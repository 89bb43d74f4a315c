/*
 * Parses text into integers, booleans and doubles; input that does not convert throws a
 * ConvertError quoting the text as given.
 */
#include "platform/convert.h"

#include "platform/errors.h"

#include <QLocale>

namespace convert {

int strToInt(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool ok = false;
    // Parsing in 64 bits lets 2147483648 be read and then refused by the range check below.
    const qlonglong value = QStringView(text).mid(i).toLongLong(&ok, 10);
    // toLongLong tolerates blanks after the digits, so "12 " is refused here; text of blanks alone
    // fails too.
    const bool plainDigits = i < text.size() && !text.mid(i).contains(QLatin1Char(' '));
    if (!ok || !plainDigits || value < INT_MIN || value > INT_MAX)
        throw ConvertError::integer(text);
    return static_cast<int>(value);
}

bool strToBool(const QString& text) {
    bool ok = false;
    // Numbers are tried before words: "0" is false, "0.5" is true.
    const double number = QLocale::system().toDouble(text, &ok);
    if (ok)
        return number != 0.0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    throw ConvertError::boolean(text);
}

QString boolToStr(bool value) {
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

double strToFloatPoint(const QString& text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok)
        throw ConvertError::floating(text);
    return value;
}

} // namespace convert
