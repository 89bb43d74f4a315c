#pragma once

#include "settings/serversettings.h"

#include <QStringList>

#include <ostream>

// Every field of the settings as "name=value" lines, in declaration order, so that two
// states compare field by field and a difference names the field.
QStringList dump(const ServerSettings& settings);

// Test failures show whole settings as their dump, one field a line.
inline void PrintTo(const ServerSettings& settings, std::ostream* out) {
    *out << '\n' << dump(settings).join(QLatin1Char('\n')).toStdString();
}

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
