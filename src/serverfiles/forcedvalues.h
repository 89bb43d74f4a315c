#pragma once

#include <QList>
#include <QString>

class ServerDialect;
struct ServerSettings;

namespace serverfiles {

// A control whose value the server sets itself in the current game type or state, whatever
// the config says.
struct ForcedValue {
    const char* control;
    QString shortText; // beside the control: "Duel: 2"
    QString text;      // what the server does, in full
};

QList<ForcedValue> forcedValues(const ServerSettings& settings, const ServerDialect& dialect);

// The controls that can be forced, for windows that mark them.
QList<const char*> forcedControls();

} // namespace serverfiles
