#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace serverfiles {

// One line of a settings config as administrators write it: `NAME VALUE` or
// `set NAME VALUE`, a value in double quotes or bare, and what follows the value (a `//`
// comment, or more commands after `;`) kept as it stands.
struct ConfigLine {
    QString name;             // empty for a blank line or a comment
    qsizetype valueStart = 0; // where the value begins in the line
    qsizetype valueEnd = 0;   // just after its last character
    QStringView value(const QString& line) const {
        return QStringView(line).mid(valueStart, valueEnd - valueStart);
    }
};

ConfigLine parseConfigLine(const QString& line);
// Every command of the line, as the server splits it: at each ";" outside double quotes,
// up to a comment. Blank commands are left out.
QList<ConfigLine> parseConfigCommands(const QString& line);

// A value without its double quotes, `\"` read as a quote; a bare value as it is.
QString unquoted(QStringView value);

// The line with its value replaced, its form and what follows the value kept.
QString withValue(const QString& line, const ConfigLine& parsed, const QString& value);

} // namespace serverfiles
