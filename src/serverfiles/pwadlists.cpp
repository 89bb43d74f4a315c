#include "serverfiles/pwadlists.h"

#include "wads/pwadlist.h"

namespace serverfiles {

QStringView bareName(QStringView path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\'));
    return path.mid(std::max(slash, backslash) + 1);
}

PwadLists SplitPwadList(const QStringList& entries) {
    PwadLists lists;
    for (const QString& entry : entries) {
        const QString wad = pwadlist::wadOf(entry);
        lists.normal += wad;
        lists.normal += QLatin1Char(' ');
        if (pwadlist::isOptional(entry)) {
            lists.optional += bareName(wad);
            lists.optional += QLatin1Char(' ');
        }
    }
    lists.normal.chop(1);
    lists.optional.chop(1);
    return lists;
}

QStringList SplitSpaceList(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace serverfiles
