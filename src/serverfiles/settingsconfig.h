#pragma once

#include <QString>
#include <QStringList>

struct ServerSettings;

namespace serverfiles {

// The console commands the server runs at start, from the settings and the editors' lists.
QStringList settingsConfigLines(const ServerSettings& settings);
// Replaces the file whole with those lines (IoError naming it on failure).
void WriteSettingsConfig(const QString& fileName, const ServerSettings& settings);

// Applies the file's lines to the settings in order. A value that does not convert throws
// ConvertError; the lines before it stay applied.
void ReadSettingsConfig(const QString& fileName, ServerSettings& settings);

} // namespace serverfiles
