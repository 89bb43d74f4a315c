#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ServerDialect;
struct ServerSettings;

namespace serverfiles {

// A value its file cannot hold as it is, by the control that shows it.
struct FieldProblem {
    QString control; // the control's object name
    QString field;   // the field's caption
    QString problem; // "holds a line break"

    // "\"Hostname\" holds a line break"
    QString text() const;
};

// Every value of the settings themselves that its file cannot hold as it is: a line break in
// any field (it would add lines of its own), a character Windows-1252 cannot hold in a text
// field, a file name of the response file (configs, custom IWAD, PWADs) that the server
// would not take as one word (commandwords), a bind address that is no IPv4 address,
// additional parameters that leave a double quote open, a name of the settings config's
// space-separated lists ("optional_wads", "setaltwads") that holds a space or a double
// quote, a text `dialect` cannot hold between quotes, a bare value that would end its
// command early, a game type or player count the version lacks. In the window's order.
QList<FieldProblem> valueProblems(const ServerSettings& settings, const ServerDialect& dialect);

// Refuses, before Save Settings writes its first file, the WAD folder and IWAD the files
// would name and every value of valueProblems. Throws ConvertError naming the field.
void checkFields(const ServerSettings& settings, const QString& waddir, const QStringList& wadDirs,
                 const ServerDialect& dialect);

} // namespace serverfiles
