#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

struct ServerSettings;

// Every setting of the server's table read and set by its name, whether a field of the
// window holds it, a bit of a DMFLAGS word, or the list of settings without a field. The
// Server Variables window, the readers and the checks share these, so a setting shown on a
// page and in that window is one value.
namespace serverfiles {

// The value `name` holds now, as the settings config writes it, unquoted ("1", "0.5",
// "Welcome<br>"); the server's default when nothing sets it.
QString serverValue(const ServerSettings& settings, QStringView name);

// Sets `name` as a config line `name value` would: a field takes the value through its own
// rules, a DMFLAGS switch sets its bit of the word, any other setting of the table is kept
// by name. A value a field cannot hold as it stands is kept too (ServerSettings::keptValues),
// so nothing is clamped. Throws ConvertError naming the value where the server's own rules
// refuse it.
void setServerValue(ServerSettings& settings, QStringView name, const QString& value);

// Every setting of the table with its value now, as serverValue gives it.
QHash<QString, QString> serverValues(const ServerSettings& settings);

// The value a config or setServerValue gave `name` that its field cannot show and that a
// save keeps in place of the field's own; empty (null) when there is none.
QString keptValue(const ServerSettings& settings, QStringView name);

// Whether `name` is held by a field of the window's pages (and so shown there too).
bool hasPageField(QStringView name);

} // namespace serverfiles
