#pragma once

#include <QString>
#include <QStringList>

class ServerDialect;
struct ServerSettings;

namespace serverfiles {

// Refuses, before Save Settings writes its first file, every value that its file cannot
// hold as it is: a line break in any field (it would add lines of its own), a character
// Windows-1252 cannot hold in a text field, a "-file" name that cannot be quoted, and a
// name of the settings config's space-separated lists ("optional_wads", "setaltwads")
// that holds a space or a double quote, a text `dialect` cannot hold between quotes, a bare
// value that would end its command early, a game type or player count the version lacks.
// Throws ConvertError naming the field.
void checkFields(const ServerSettings& settings, const QString& waddir, const QStringList& wadDirs,
                 const ServerDialect& dialect);

} // namespace serverfiles
