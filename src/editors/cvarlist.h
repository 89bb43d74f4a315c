#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ServerDialect;
struct ServerSettings;

namespace cvarlist {

// The most characters of each field: a map's lump name, the longest setting name the
// server knows, and a value.
constexpr int kMapLength = 8;
int variableLength();
constexpr int kValueLength = 255;

// The names offered while a variable is typed: every setting but the server's internal ones.
QStringList offeredNames();

// The value as the entry holds it: as typed, or between the dialect's double quotes when a
// space, a tab, a ";" or a double quote would otherwise split it or end the command.
QString writtenValue(const QString& value, const ServerDialect& dialect);

// Appends "map variable value" when all three fields hold text, map and variable as typed,
// the value written for the dialect; the fields keep their text. Returns why a value that
// needs quotes the dialect cannot give was not added; empty otherwise.
QString add(ServerSettings& settings, const ServerDialect& dialect);

void removeSelected(ServerSettings& settings, const QList<int>& rows);

// Empties the list and the three fields.
void clear(ServerSettings& settings);

} // namespace cvarlist
