#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

class ServerDialect;
struct ServerSettings;

// The settings config's values by setting name, shared by its reader and writer, the edit of
// a loaded file and the values by name. Internal to serverfiles.
namespace serverfiles::configvalues {

struct Value {
    QString value;   // unquoted; a list's entries one per line
    QString written; // as a line writes it, quoted where it is quoted
};
using Values = QHash<QString, Value>;

// Every setting a save of `settings` in `dialect` says, with the DMFLAGS switches (from
// their words) and the settings without a field, under their names, in the order a save
// writes them (`order`, when given).
Values savedValues(const ServerSettings& settings, const ServerDialect& dialect,
                   QStringList* order = nullptr);
// A setting's value in `values`, else its default.
QString valueOr(const QHash<QString, QString>& values, const QString& name);
QString valueOr(const Values& values, const QString& name);
// The server's default of a setting; empty for none.
QString defaultValue(const QString& name);
// The value as a line writes it in `dialect`: quoted for a text.
QString writtenValue(const QString& name, const QString& value, const ServerDialect& dialect);
// Whether the server reads the two values of `name` alike ("1" and "true", "5" and "5.0").
bool sameReading(const QString& name, const QString& a, const QString& b);

// Commands whose lines add to a list: each line is one entry.
bool isListKey(QStringView name);
// A command of the settings config that a field, a list or the table holds.
bool isModelled(QStringView name);
// A switch that stands for a bit of a DMFLAGS word.
bool isFlagSwitch(QStringView name);
// A command whose value a field or an editor's list holds.
bool hasField(QStringView name);

// Sets one setting as a line `name value` sets it (value as written: quotes and all); a
// value that does not convert throws ConvertError.
void applyValue(ServerSettings& settings, const QString& name, QStringView written);

} // namespace serverfiles::configvalues
