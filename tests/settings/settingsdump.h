#pragma once

#include "settings/serversettings.h"

#include <QStringList>

#include <ostream>

// Every field of the settings as "name=value" lines, in declaration order, so that two
// states compare field by field and a difference names the field.
QStringList dump(const ServerSettings& settings);

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
