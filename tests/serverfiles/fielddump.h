#pragma once

#include <QString>
#include <QStringList>

#include <ostream>
#include <string>

struct ServerSettings;

// Every value the server's files hold, one "name=value" a line, so that two settings
// compare with a readable difference. The IWAD appears as the file name it stands for.
std::string fileFields(const ServerSettings& settings);

// Readable failure output for Qt texts in every test of this folder.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
