/*
 * Turns the difference between the values as loaded and the values as they would now be saved into
 * edits on a copy of the loaded lines. editedConfigLines walks the names and hands each changed
 * value to an Editor, which treats a DMFLAGS word, a list and a plain value differently. The
 * Editor finds a command by parsing the lines again and replaces its value in place, so untouched
 * lines come out exactly as they were loaded. The edits build on one another: a later one sees the
 * lines as the earlier ones left them.
 */
#include "serverfiles/configedit.h"

#include "serverfiles/configline.h"
#include "serverfiles/configvalues.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"

#include <algorithm>

namespace serverfiles {
namespace {

// A command of the file: its line and its place among the line's commands.
struct Place {
    // -1 marks a place that was not found; check found() before using either number as an index.
    qsizetype line = -1;
    qsizetype command = -1;
    bool found() const { return line >= 0; }
    bool after(const Place& other) const {
        return line > other.line || (line == other.line && command > other.command);
    }
};

QString bitText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Holds its own copy of the lines but only a reference to the dialect, which must outlive it. A
// Place stays good while values are rewritten, but inserting or removing lines above it makes it
// point elsewhere.
class Editor {
  public:
    Editor(const ServerSettings& s, const ServerDialect& dialect)
        : m_lines(s.loadedConfigLines), m_dialect(dialect) {
        // New lines follow the file's own form: `set NAME VALUE` where most of its lines are.
        int set = 0;
        int bare = 0;
        for (const QString& line : m_lines) {
            if (parseConfigCommands(line).isEmpty())
                continue;
            (line.trimmed().startsWith(QLatin1String("set ")) ? set : bare) += 1;
        }
        // A tie, or a file without commands, gives the bare form.
        m_usesSet = set > bare;
    }

    // The last command of `name`: the one whose value the server ends with.
    Place last(const QString& name) const {
        for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
            const QList<ConfigLine> commands = parseConfigCommands(m_lines.at(i));
            for (qsizetype c = commands.size() - 1; c >= 0; --c) {
                if (commands.at(c).name == name)
                    return {i, c};
            }
        }
        return {};
    }

    void rewrite(const Place& at, const QString& written) {
        QString& line = m_lines[at.line];
        // Parsed afresh, since an earlier rewrite in the same line may have moved the offsets.
        // `at` must be a found place, as nothing here checks it.
        const ConfigLine command = parseConfigCommands(line).at(at.command);
        // A value that stood in quotes keeps them, even when the new one could be written without.
        const bool wasQuoted = command.value(line).startsWith(QLatin1Char('"'));
        const QString value = wasQuoted && !written.startsWith(QLatin1Char('"'))
                                  ? m_dialect.quoted(written)
                                  : written;
        line = withValue(line, command, value);
    }

    void append(const QString& name, const QString& written) {
        m_lines << (m_usesSet ? QStringLiteral("set ") : QString()) + name + QLatin1Char(' ') +
                       written;
    }

    void setValue(const QString& name, const QString& written) {
        const Place at = last(name);
        if (at.found())
            rewrite(at, written);
        else
            append(name, written);
    }

    // A list's entries take its lines in order, each line changed only where its entry did;
    // entries beyond them follow its last line, or the file's end when it had none, and
    // lines beyond the entries go.
    void replaceList(const QString& name, const QStringList& entries) {
        QList<qsizetype> at;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            const QList<ConfigLine> commands = parseConfigCommands(m_lines.at(i));
            // Only a line holding this command alone is taken, so copying or removing the whole
            // line touches no other command.
            if (commands.size() == 1 && commands.constFirst().name == name)
                at << i;
        }
        if (at.isEmpty()) {
            for (const QString& entry : entries)
                append(name, entry);
            return;
        }
        const qsizetype shared = std::min(at.size(), entries.size());
        for (qsizetype i = 0; i < shared; ++i) {
            const QString& line = m_lines.at(at.at(i));
            const ConfigLine command = parseConfigCommands(line).constFirst();
            // Compared without quotes, so an entry that differs only in its quoting leaves the
            // line alone.
            if (unquoted(command.value(line)) != unquoted(entries.at(i)))
                rewrite({at.at(i), 0}, entries.at(i));
        }
        if (entries.size() > at.size()) {
            const qsizetype last = at.constLast();
            const QString model = m_lines.at(last);
            const ConfigLine command = parseConfigCommands(model).constFirst();
            const bool quoted = command.value(model).startsWith(QLatin1Char('"'));
            // Runs backwards because each line goes in at the same spot. With lines at 4 and 7 and
            // entries a, b, c, d, first d lands at 8, then c at 8 pushes it to 9.
            for (qsizetype i = entries.size() - 1; i >= at.size(); --i) {
                const QString& entry = entries.at(i);
                const QString value =
                    quoted && !entry.startsWith(QLatin1Char('"')) ? m_dialect.quoted(entry) : entry;
                m_lines.insert(last + 1, withValue(model, command, value));
            }
        }
        // From the last to the first, so that the positions still to be removed stay right.
        for (qsizetype i = at.size() - 1; i >= shared; --i)
            m_lines.removeAt(at.at(i));
    }

    // A DMFLAGS word, in the form the file sets it: each changed bit that a switch line sets
    // after the word's last line is changed there; any other change goes into that word
    // line, or, without one, into new switch lines where the file names its bits, else a
    // new word line.
    void setWord(int word, qint64 before, qint64 after) {
        const QString wordName = servervariables::flagWordName(word);
        // The bits that differ: going from 5 to 6 gives 3. If only the switch of bit 1 follows the
        // word line, it is rewritten to 0, `rest` falls to 2, and the word line gets 6.
        const qint64 changed = before ^ after;
        const Place wordAt = last(wordName);
        qint64 rest = changed;
        bool named = false;
        for (const servervariables::Variable* flag : servervariables::flagBits(word)) {
            const Place at = last(flag->name);
            // Noted before the skip below, as an unchanged switch also shows that the file names
            // its bits.
            named |= at.found();
            if (!(changed & flag->dmflagsBit) || !at.found() ||
                (wordAt.found() && !at.after(wordAt)))
                continue;
            rewrite(at, bitText(after & flag->dmflagsBit));
            rest &= ~qint64(flag->dmflagsBit);
        }
        if (rest == 0)
            return;
        if (wordAt.found()) {
            // The whole new word is written, not just the remaining bits, because this line sets
            // every bit at once.
            rewrite(wordAt, QString::number(after));
            return;
        }
        // What stays here are changed bits that no switch stands for; only a word line can carry
        // them.
        qint64 unnamed = rest;
        const QList<const servervariables::Variable*> flags = servervariables::flagBits(word);
        for (const servervariables::Variable* flag : flags)
            unnamed &= ~qint64(flag->dmflagsBit);
        if (named && unnamed == 0) {
            for (const servervariables::Variable* flag : flags) {
                if (rest & flag->dmflagsBit)
                    append(flag->name, bitText(after & flag->dmflagsBit));
            }
            return;
        }
        // Added at the end, it overrides the switches before it, so it must hold the full value.
        append(wordName, QString::number(after));
    }

    const QStringList& lines() const { return m_lines; }

  private:
    QStringList m_lines;
    const ServerDialect& m_dialect;
    bool m_usesSet = false;
};

} // namespace

QStringList editedConfigLines(const ServerSettings& s, const ServerDialect& dialect) {
    QStringList order;
    const configvalues::Values now = configvalues::savedValues(s, dialect, &order);
    QStringList gone;
    for (auto it = s.loadedConfigValues.cbegin(); it != s.loadedConfigValues.cend(); ++it) {
        if (!now.contains(it.key()))
            gone << it.key();
    }
    // Sorted so that the order of added lines does not hang on how the loaded values are walked.
    std::sort(gone.begin(), gone.end());
    order << gone;

    Editor edit(s, dialect);
    for (const QString& name : order) {
        const QString before = configvalues::valueOr(s.loadedConfigValues, name);
        const QString after = configvalues::valueOr(now, name);
        // Switches are skipped because setWord writes them when it handles their word; handling
        // them here too would edit them twice.
        if (before == after || name == QLatin1String("maplist") || configvalues::isFlagSwitch(name))
            continue;
        if (const int word = servervariables::flagWord(name)) {
            edit.setWord(word, servervariables::wholeNumber(before),
                         servervariables::wholeNumber(after));
        } else if (configvalues::isListKey(name)) {
            // A list that is gone needs an empty list of entries, which removes its lines;
            // splitting an empty string would give one empty entry instead.
            const auto found = now.constFind(name);
            edit.replaceList(name, found == now.cend() ? QStringList()
                                                       : found->written.split(QLatin1Char('\n')));
        } else {
            const auto found = now.constFind(name);
            // A plain setting no longer among the saved values is not removed: its line is given
            // the value compared above.
            edit.setValue(name, found != now.cend()
                                    ? found->written
                                    : configvalues::writtenValue(name, after, dialect));
        }
    }
    return edit.lines();
}

} // namespace serverfiles
