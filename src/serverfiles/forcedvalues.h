#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class ServerDialect;
struct ServerSettings;

namespace serverfiles {

// Where the server runs a value of its own in place of a setting's, whatever the config
// says, and whether the settings make it do so now.
struct ForcedRule {
    QString rule;      // what the server does
    QString now;       // why it does so with these settings; empty when it does not
    QString shortText; // said beside the setting's control on the pages while it applies
};

// The rules of the newer server for `setting` (the table's name).
QList<ForcedRule> forcedRules(QStringView setting, const ServerSettings& settings);

// A control of the pages whose value the server forces now.
struct ForcedValue {
    const char* control;
    QString shortText; // beside the control: "Duel: 2"
    QString text;      // what the server does, and why now
};

QList<ForcedValue> forcedValues(const ServerSettings& settings, const ServerDialect& dialect);

} // namespace serverfiles
