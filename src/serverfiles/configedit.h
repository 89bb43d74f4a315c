#pragma once

#include <QStringList>

class ServerDialect;
struct ServerSettings;

namespace serverfiles {

// The loaded settings config with only the settings changed since the load rewritten, each
// where the server takes it last (in its own line, beside any other command of that line)
// and in the file's own form; a changed setting the file lacked is added at its end.
// Nothing else is added, so the server runs what it ran before but for the changes.
QStringList editedConfigLines(const ServerSettings& settings, const ServerDialect& dialect);

} // namespace serverfiles
