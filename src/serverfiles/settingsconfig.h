#pragma once

#include <QString>
#include <QStringList>

class ServerDialect;
struct ServerSettings;

namespace serverfiles {

// The console commands the server runs at start, from the settings and the editors' lists,
// in the words of `dialect`. When a settings config was loaded, its lines are the frame:
// each that sets a setting is brought up to date where it stands, the others stay.
QStringList settingsConfigLines(const ServerSettings& settings, const ServerDialect& dialect);
// Replaces the file whole with those lines (IoError naming it on failure).
void WriteSettingsConfig(const QString& fileName, const ServerSettings& settings,
                         const ServerDialect& dialect);

// Applies the file's lines to the settings in order, `NAME VALUE` and `set NAME VALUE`
// alike, and keeps the lines for the next save. A value that does not convert throws
// ConvertError; the lines before it stay applied.
void ReadSettingsConfig(const QString& fileName, ServerSettings& settings);

} // namespace serverfiles
