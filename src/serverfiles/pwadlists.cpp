#include "serverfiles/pwadlists.h"

namespace serverfiles {

bool isOptionalEntry(const QString& entry) {
    return entry.startsWith(QLatin1Char('[')) && entry.endsWith(QLatin1Char(']'));
}

QStringView bareName(QStringView path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype backslash = path.lastIndexOf(QLatin1Char('\\'));
    return path.mid(std::max(slash, backslash) + 1);
}

PwadLists SplitPwadList(const QStringList& entries) {
    PwadLists lists;
    for (const QString& entry : entries) {
        if (isOptionalEntry(entry)) {
            const QStringView stripped = QStringView(entry).mid(1, entry.size() - 2);
            lists.normal += stripped;
            lists.normal += QLatin1Char(' ');
            lists.optional += bareName(stripped);
            lists.optional += QLatin1Char(' ');
        } else {
            lists.normal += entry;
            lists.normal += QLatin1Char(' ');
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
