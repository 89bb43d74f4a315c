#include "serverfiles/configline.h"

namespace serverfiles {
namespace {

bool isSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

qsizetype skipSpaces(const QString& line, qsizetype at) {
    while (at < line.size() && isSpace(line.at(at)))
        ++at;
    return at;
}

qsizetype wordEnd(const QString& line, qsizetype at) {
    while (at < line.size() && !isSpace(line.at(at)) && line.at(at) != QLatin1Char(';'))
        ++at;
    return at;
}

bool commentAt(const QString& line, qsizetype at) {
    return QStringView(line).mid(at).startsWith(QLatin1String("//")) &&
           (at == 0 || isSpace(line.at(at - 1)));
}

// The command that starts at `from`; `next` is where the one after it starts, or -1 when the
// line ends with it.
ConfigLine parseCommandAt(const QString& line, qsizetype from, qsizetype& next) {
    ConfigLine parsed;
    next = -1;
    qsizetype at = skipSpaces(line, from);
    if (at == line.size() || commentAt(line, at))
        return parsed;
    if (line.at(at) == QLatin1Char(';')) {
        next = at + 1;
        return parsed;
    }
    qsizetype end = wordEnd(line, at);
    if (QStringView(line).mid(at, end - at) == QLatin1String("set") && end < line.size() &&
        isSpace(line.at(end))) {
        at = skipSpaces(line, end);
        end = wordEnd(line, at);
    }
    parsed.name = line.mid(at, end - at);
    parsed.valueStart = skipSpaces(line, end);
    // The value runs to a comment or a ";" outside double quotes; "//" inside a bare word
    // (an address) is part of it.
    bool inQuotes = false;
    qsizetype stop = parsed.valueStart;
    for (; stop < line.size(); ++stop) {
        const QChar c = line.at(stop);
        if (inQuotes) {
            if (c == QLatin1Char('\\') && stop + 1 < line.size() &&
                line.at(stop + 1) == QLatin1Char('"') && stop + 2 < line.size())
                ++stop;
            else if (c == QLatin1Char('"'))
                inQuotes = false;
        } else if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(';')) {
            next = stop + 1;
            break;
        } else if (commentAt(line, stop)) {
            break;
        }
    }
    while (stop > parsed.valueStart && isSpace(line.at(stop - 1)))
        --stop;
    parsed.valueEnd = stop;
    return parsed;
}

} // namespace

ConfigLine parseConfigLine(const QString& line) {
    qsizetype next = 0;
    return parseCommandAt(line, 0, next);
}

QList<ConfigLine> parseConfigCommands(const QString& line) {
    QList<ConfigLine> commands;
    for (qsizetype at = 0; at >= 0;) {
        qsizetype next = -1;
        ConfigLine command = parseCommandAt(line, at, next);
        if (!command.name.isEmpty())
            commands.append(command);
        at = next;
    }
    return commands;
}

QString unquoted(QStringView value) {
    if (value.size() < 2 || !value.startsWith(QLatin1Char('"')) ||
        !value.endsWith(QLatin1Char('"')))
        return value.toString();
    QString inner = value.mid(1, value.size() - 2).toString();
    inner.replace(QLatin1String("\\\""), QLatin1String("\""));
    return inner;
}

QString withValue(const QString& line, const ConfigLine& parsed, const QString& value) {
    // A name written without a value gets the space that parts it from the new one, and a
    // comment that stood where the value goes stays apart from it: "//" inside a bare word
    // is part of the word.
    const bool parted = parsed.valueStart > 0 && isSpace(line.at(parsed.valueStart - 1));
    const QString rest = line.mid(parsed.valueEnd);
    const bool commentNext = rest.startsWith(QLatin1String("//"));
    return line.left(parsed.valueStart) + (parted ? QString() : QStringLiteral(" ")) + value +
           (commentNext ? QStringLiteral(" ") : QString()) + rest;
}

} // namespace serverfiles
