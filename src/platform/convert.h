#pragma once

#include <QString>

// Text to value conversions with the system's failure messages (ConvertError).
namespace convert {

// Optional leading blanks, an optional sign, decimal digits; must fit 32 bits.
int strToInt(const QString& text);

// A number (system format): zero is false, anything else true; "true"/"false" in any case.
// Everything else, the empty text too, is no boolean.
bool strToBool(const QString& text);

// "TRUE" or "FALSE", the way the launcher's files store a switch.
QString boolToStr(bool value);

// A decimal written with a point, whatever the locale.
double strToFloatPoint(const QString& text);

} // namespace convert
