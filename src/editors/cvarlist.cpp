/*
 * Builds and edits the lines of map, variable and value kept in the server settings, without any
 * widgets. The functions hold no state of their own: add() reads the three fields from the
 * settings it is given and appends to the list there. Whether a value needs quotes is decided
 * here, while how to write them, and whether that is possible, is left to the dialect.
 */
#include "editors/cvarlist.h"

#include "common/listrows.h"
#include "serverfiles/serverdialect.h"
#include "settings/serversettings.h"
#include "settings/servervariables.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

bool needsQuotes(const QString& value) {
    return std::any_of(value.cbegin(), value.cend(), [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char(';') ||
               c == QLatin1Char('"');
    });
}

} // namespace

namespace cvarlist {

// Internal variables count as well, unlike in offeredNames().
int variableLength() {
    qsizetype longest = 0;
    for (const servervariables::Variable& v : servervariables::all())
        longest = std::max(longest, v.name.size());
    return int(longest);
}

QStringList offeredNames() {
    QStringList names;
    for (const servervariables::Variable& v : servervariables::all()) {
        if (!v.internal())
            names << v.name;
    }
    return names;
}

// Doesn't ask whether the dialect can quote the value; add() checks quotingProblem() first. A
// value of 25 stays as it is, while one with a space goes through quoted().
QString writtenValue(const QString& value, const ServerDialect& dialect) {
    return needsQuotes(value) ? dialect.quoted(value) : value;
}

// With map01, sv_gravity and 800 the new line reads "map01 sv_gravity 800". Equal lines are not
// looked for, so adding twice gives two.
QString add(ServerSettings& settings, const ServerDialect& dialect) {
    if (settings.leCvarMap.isEmpty() || settings.leCvarCvar.isEmpty() ||
        settings.leCvarValue.isEmpty())
        return {};
    const QString& value = settings.leCvarValue;
    if (needsQuotes(value)) {
        const QString problem = dialect.quotingProblem(value);
        if (!problem.isEmpty()) {
            // Both texts go into one arg() call, so a "%2" inside the value is not taken for a
            // placeholder.
            return QCoreApplication::translate("cvarlist", "The value '%1' was not added: it %2.")
                .arg(value, problem);
        }
    }
    settings.lbCvars << settings.leCvarMap + QLatin1Char(' ') + settings.leCvarCvar +
                            QLatin1Char(' ') + writtenValue(value, dialect);
    return {};
}

void removeSelected(ServerSettings& settings, const QList<int>& rows) {
    listrows::removeRows(settings.lbCvars, rows);
}

void clear(ServerSettings& settings) {
    settings.lbCvars.clear();
    settings.leCvarMap.clear();
    settings.leCvarCvar.clear();
    settings.leCvarValue.clear();
}

} // namespace cvarlist
