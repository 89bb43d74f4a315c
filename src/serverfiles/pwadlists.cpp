/*
 * Converts between PWAD entries and the space-separated texts that name them. SplitPwadList builds
 * both lists, full names for the response file and bare names for the optional ones; SplitFileList
 * and SplitSpaceList take such texts apart again.
 */
#include "serverfiles/pwadlists.h"

#include "wads/commandwords.h"
#include "wads/pwadlist.h"

namespace serverfiles {

QStringView bareName(QStringView path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\'));
    // Without a separator both searches give -1, so the cut starts at 0 and the whole name is
    // returned.
    return path.mid(std::max(slash, backslash) + 1);
}

PwadLists SplitPwadList(const QStringList& entries) {
    PwadLists lists;
    for (const QString& entry : entries) {
        const QString wad = pwadlist::wadOf(entry);
        // An empty name names no file: the server would get an empty word.
        if (wad.isEmpty())
            continue;
        lists.normal += listedFile(wad);
        lists.normal += QLatin1Char(' ');
        if (pwadlist::isOptional(entry)) {
            lists.optional += bareName(wad);
            lists.optional += QLatin1Char(' ');
        }
    }
    // Removes the trailing space; chopping an empty text does nothing.
    lists.normal.chop(1);
    lists.optional.chop(1);
    return lists;
}

QStringList SplitSpaceList(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString listedFile(const QString& name) {
    return commandwords::quoted(name);
}

QStringList SplitFileList(const QString& text) {
    QStringList names;
    const qsizetype n = text.size();
    qsizetype at = 0;
    while (at < n) {
        if (text[at] == QLatin1Char(' ')) {
            ++at;
            continue;
        }
        const bool quoted = text[at] == QLatin1Char('"');
        const qsizetype start = quoted ? at + 1 : at;
        qsizetype end = text.indexOf(quoted ? QLatin1Char('"') : QLatin1Char(' '), start);
        // A quote left open, like a last bare name, runs to the end of the text.
        if (end < 0)
            end = n;
        names.append(text.mid(start, end - start));
        // Steps over the closing quote: in "a b.wad" c.wad the first name ends at 8, and reading
        // goes on at 9.
        at = quoted ? end + 1 : end;
    }
    return names;
}

} // namespace serverfiles
