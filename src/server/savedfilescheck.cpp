/*
 * Goes through a saved response file and the configs it names, and gathers what the chosen server
 * version would refuse, skip or read differently. checkSavedFiles splits each response line as the
 * server does, compares the words with those meant, and hands each config it finds to a Reading,
 * which cuts the lines into commands and asks the dialect or the table of server variables about
 * them. Findings collect in one FileCheck, each with a place and a text. One Reading serves all
 * configs of a check, so an alias or game type seen in one counts for the rest of the check.
 */
#include "server/savedfilescheck.h"

#include "platform/errors.h"
#include "platform/textfile.h"
#include "serverfiles/configline.h"
#include "serverfiles/responsefile.h"
#include "serverfiles/serverdialect.h"
#include "settings/servervariables.h"
#include "wads/commandwords.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace validation {
namespace {

// One command of a config line: the line's commands are separated by ";" outside double
// quotes, and a "//" comment ends them.
struct Command {
    QString name;
    QString value;  // without its double quotes
    bool bareWords; // the value, not quoted, holds more than one word
    bool set;       // written "set NAME VALUE"
};

// Parses from `at` on, then moves past the ";" that ended the command, so "a 1; b 2" gives a with
// 1 and b with 2. A piece without a name, as after a last ";", adds nothing.
QList<Command> commandsOf(const QString& line) {
    QList<Command> commands;
    qsizetype at = 0;
    while (at <= line.size()) {
        const QString rest = line.mid(at);
        const serverfiles::ConfigLine parsed = serverfiles::parseConfigLine(rest);
        if (!parsed.name.isEmpty()) {
            const QStringView value = parsed.value(rest);
            qsizetype word = 0;
            while (word < rest.size() && rest.at(word).isSpace())
                ++word;
            // The blank after the word matters: "settle 1" begins with the same letters but is no
            // set command.
            const bool set = QStringView(rest).mid(word).startsWith(QLatin1String("set")) &&
                             word + 3 < rest.size() && rest.at(word + 3).isSpace();
            // Quotes are looked for in the raw value, since the stored one has lost them.
            commands.append(
                {parsed.name, serverfiles::unquoted(value),
                 !value.startsWith(QLatin1Char('"')) &&
                     (value.contains(QLatin1Char(' ')) || value.contains(QLatin1Char('\t'))),
                 set});
        }
        // valueEnd counts from the start of `rest`, so `at` grows by it and by one more for the
        // separator. Anything but a ";" here ends the line.
        qsizetype next = parsed.valueEnd;
        while (next < rest.size() && rest.at(next).isSpace())
            ++next;
        if (next >= rest.size() || rest.at(next) != QLatin1Char(';'))
            break;
        at += next + 1;
    }
    return commands;
}

// Fifteen significant digits print a bound as people write it: 0.1 gives "0.1" and 32 gives "32".
QString numberText(double value) {
    return QString::number(value, 'g', 15);
}

// What the server makes of a value of the setting other than what it says; empty when it
// takes the value as written. A switch reads any number and true/false.
QString valueWarning(const servervariables::Variable& v, const QString& value) {
    using servervariables::Kind;
    // Without a value there is nothing to judge, for a read-only setting too, so this test comes
    // before the refusal.
    if (value.isEmpty())
        return {};
    if (v.readOnly)
        return Texts::tr("zserv 1.10 refuses a value for %1 (\"%1 is write protected.\").")
            .arg(v.name);
    if (!v.isNumber())
        return {};
    bool number = false;
    const double read = value.toDouble(&number);
    if (v.kind == Kind::Switch) {
        // A number such as 2 or 0.5 passes; the two words are compared with case, so "True" gets
        // the warning.
        if (number || value == QLatin1String("true") || value == QLatin1String("false"))
            return {};
        return Texts::tr(
                   "%1 \"%2\" is neither a number nor true or false: the server reads it as %3.")
            .arg(v.name, value,
                 servervariables::switchOn(value) ? Texts::tr("on") : Texts::tr("off"));
    }
    if (v.kind == Kind::Decimal && !number)
        return Texts::tr("%1 \"%2\" is no number (%3).").arg(v.name, value, v.rangeText());
    // The remaining number kinds hold whole numbers: 12.5 and 12abc both fail toLongLong, and the
    // message gives what the server reads instead.
    if (v.kind != Kind::Decimal) {
        bool whole = false;
        value.toLongLong(&whole);
        if (!whole)
            return Texts::tr("%1 \"%2\" is no whole number: the server reads %3.")
                .arg(v.name, value)
                .arg(servervariables::wholeNumber(value));
    }
    if (v.accepts(value))
        return {};
    // "Outside" fits a range with two ends or the zero-or-range rule; for a list of choices or a
    // single bound the text says what the setting takes.
    const bool bounded = (v.min && v.max) || v.zeroOrRange;
    const bool listed = v.kind == Kind::Choice && !v.choices.isEmpty();
    QString text = bounded && !listed
                       ? Texts::tr("%1 %2 is outside %3").arg(v.name, value, v.rangeText())
                       : Texts::tr("%1 takes %2, not %3").arg(v.name, v.rangeText(), value);
    // Text that is no number has returned above, so `read` holds the value given. The order
    // decides: with clamping from 1 to 32, 40 runs as 32 and 0 as 1; a reset to the default comes
    // next, then zero. When none applies, the text makes no claim about what runs.
    QString runs;
    if (v.clamp && v.min && read < *v.min)
        runs = numberText(*v.min);
    else if (v.clamp && v.max && read > *v.max)
        runs = numberText(*v.max);
    else if (v.resetOutside)
        runs = v.defaultValue;
    else if (v.zeroOrRange)
        runs = QStringLiteral("0");
    if (!runs.isEmpty())
        text += Texts::tr(": the server runs %1").arg(runs);
    return text + QLatin1Char('.');
}

// The sentence ended with the known setting nearest to the name, when one is near.
QString withSuggestion(const QString& text, const QString& name) {
    // Callers pass the sentence without its full stop, because the ending depends on whether a
    // near name is found.
    const QString nearest = servervariables::nearest(name);
    return nearest.isEmpty() ? text + QLatin1Char('.')
                             : text + Texts::tr("; did you mean %1?").arg(nearest);
}

// State carried through one check. The order of reading matters, since an alias counts only for
// commands after it, in the same config or a later one. The dialect is held by reference and must
// outlive this.
struct Reading {
    const ServerDialect& dialect;
    FileCheck check;
    bool gameType = false;
    QSet<QString> aliases; // commands the configs read so far define with "alias"

    void readConfig(const QString& path, const QString& shown) {
        QStringList lines;
        try {
            lines = textfile::readLines(path);
        } catch (const TervaneError& error) {
            // A config that cannot be read becomes one problem under its name; the check goes on
            // with the next one.
            check.problems.append({shown, error.message()});
            return;
        }
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // Lines count from 1, so the first line of a.cfg is a.cfg:1, and commands on one line
            // share that place.
            const QString where = QStringLiteral("%1:%2").arg(shown).arg(i + 1);
            for (const Command& command : commandsOf(lines.at(i))) {
                if (command.name == QLatin1String("gametype"))
                    gameType = true;
                // With a table of server variables, values are checked too; otherwise only command
                // names are.
                const QString warning =
                    dialect.hasServerVariables() ? warning110(command) : warning108(command);
                if (!warning.isEmpty())
                    check.warnings.append({where, warning});
            }
        }
    }

    QString warning108(const Command& command) const {
        if (dialect.knowsCommand(command.name))
            return {};
        return Texts::tr("zserv %1 does not know \"%2\" and skips the line.")
            .arg(dialect.name(), command.name);
    }

    QString warning110(const Command& command) {
        // The alias name is the value up to its first space: "alias hi say hello" adds hi. The
        // alias command itself still goes through the checks below.
        if (command.name == QLatin1String("alias"))
            aliases.insert(command.value.section(QLatin1Char(' '), 0, 0));
        const servervariables::Variable* setting = servervariables::find(command.name);
        // After "set" the name has to be a setting, so aliases and commands are not consulted. A
        // known setting with a single value falls through to the value check.
        if (command.set) {
            if (!setting)
                return withSuggestion(
                    Texts::tr("zserv 1.10 has no setting \"%1\": \"set\" makes it a "
                              "new variable and changes nothing")
                        .arg(command.name),
                    command.name);
            if (command.bareWords)
                return Texts::tr("\"set %1\" takes one value: zserv 1.10 answers \"usage: set "
                                 "<variable> <value>\" and sets nothing. Put \"%2\" between double "
                                 "quotes.")
                    .arg(command.name, command.value);
        }
        // Settings are looked up before aliases, so an alias of the same name does not hide the
        // check of the value.
        if (setting)
            return valueWarning(*setting, command.value);
        if (aliases.contains(command.name))
            return {};
        if (!dialect.knowsCommand(command.name))
            return withSuggestion(Texts::tr("zserv 1.10 does not know \"%1\" and skips the command")
                                      .arg(command.name),
                                  command.name);
        return dialect.configNote(command.name);
    }
};

// A word as a message shows it: a tab would pass for a space.
QString shown(const QString& word) {
    return QString(word).replace(QLatin1Char('\t'), QLatin1String("\\t"));
}

// Brackets show where each word ends: the words a and "b c" become [a] [b c], and an empty word
// shows as [].
QString listed(const QStringList& words) {
    QString text;
    for (const QString& word : words)
        text += (text.isEmpty() ? QStringLiteral("[") : QStringLiteral(" [")) + shown(word) +
                QLatin1Char(']');
    return text;
}

// The words of a line as the server splits them, against those the reader takes from it
// (`meant`, none for a line of the additional parameters): a difference, a command the
// server would run that the line does not mean, and a double quote left open are said.
void checkLine(const QString& where, const QString& line, const commandwords::Split& split,
               const std::optional<QStringList>& meant, FileCheck& check) {
    QStringList said;
    // If the line means [-file] [a b.wad] and the split gives [-file] [a] [b.wad], the message
    // sets 3 arguments against 2.
    if (meant && split.words != *meant) {
        said.append(
            Texts::tr("zserv splits \"%1\" into %2 arguments, %3, not the %4 the line stands "
                      "for, %5.")
                .arg(shown(line))
                .arg(split.words.size())
                .arg(listed(split.words))
                .arg(meant->size())
                .arg(listed(*meant)));
        // A value cut at a space can leave a word such as +map standing alone, which the server
        // takes as a command; one that was meant is not mentioned.
        for (const QString& word : split.words) {
            if (word.startsWith(QLatin1Char('+')) && !meant->contains(word))
                said.append(Texts::tr("It would run %1 as a command.").arg(shown(word)));
        }
    }
    // This also covers the additional parameters, for which the comparison above is skipped.
    if (split.quoteOpen)
        said.append(
            Texts::tr("A double quote of \"%1\" is left open: zserv reads the lines after it "
                      "into one argument.")
                .arg(shown(line)));
    // The sentences about one line are joined, so it is listed as a single problem.
    if (!said.isEmpty())
        check.problems.append({where, said.join(QLatin1Char(' '))});
}

} // namespace

FileCheck checkSavedFiles(const QString& startupDir, const QString& responseFile,
                          const ServerDialect& dialect) {
    Reading reading{dialect, {}, false, {}};
    const QDir start(startupDir);
    const QString responsePath = start.absoluteFilePath(responseFile);
    QStringList lines;
    try {
        lines = textfile::readLines(responsePath);
    } catch (const IoError& error) {
        // A folder without a response file gives empty lists; another read error is reported.
        // Either way the check stops here, since without the lines the findings on -cfg and the
        // game type would mean nothing.
        if (error.code() != IoError::Code::NotFound)
            reading.check.problems.append({responseFile, error.message()});
        return reading.check;
    }
    // The lines after the first "+exec " line are the additional parameters.
    bool cfg = false;
    bool arguments = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        const commandwords::Split split = commandwords::split(line);
        checkLine(QStringLiteral("%1:%2").arg(responseFile).arg(i + 1), line, split,
                  arguments ? serverfiles::lineArguments(line) : std::nullopt, reading.check);
        // Cleared after the comparison, so the first "+exec " line is itself still compared.
        arguments = arguments && !line.startsWith(QLatin1String("+exec "));
        // Each config the server reads, by the name it reads.
        for (qsizetype w = 0; w + 1 < split.words.size(); ++w) {
            // The loop stops one word short of the end, so a name follows each option. Taking it
            // with ++w keeps the name from being read as an option as well.
            const QString& option = split.words.at(w);
            if (option != QLatin1String("-cfg") && option != QLatin1String("+exec"))
                continue;
            // Set before the file is looked for: the later message is about the option, not about
            // the config.
            cfg = cfg || option == QLatin1String("-cfg");
            const QString name = textfile::decodePath(split.words.at(++w));
            const QString path = start.absoluteFilePath(name);
            if (QFileInfo(path).isFile())
                reading.readConfig(path, name);
        }
    }
    // The checks left concern a whole start and need the flags gathered from every line and
    // config, so they come last.
    if (!dialect.needsGameType())
        return reading.check;
    if (!cfg) {
        reading.check.problems.append(
            {responseFile, Texts::tr("has no -cfg line: zserv 1.10 starts no map without one.")});
    }
    if (!reading.gameType) {
        reading.check.problems.append(
            {Texts::tr("Gametype"),
             Texts::tr("No config sets \"gametype\": zserv 1.10 refuses to start (\"You "
                       "need to specify at least the gametype before zserv will "
                       "run.\").")});
    }
    return reading.check;
}

} // namespace validation
