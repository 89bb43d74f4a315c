#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace serverfiles {

// The PWAD list as the server takes it: every entry without its brackets, and the optional
// ones again by their bare file names. Each is a run of names separated by single spaces.
struct PwadLists {
    QString normal;
    QString optional;
};

PwadLists SplitPwadList(const QStringList& entries);

// Names separated by spaces, in order; empty pieces (runs of spaces, a leading or trailing
// space, an empty text) give no name.
QStringList SplitSpaceList(const QString& text);

// What follows the last "/" or "\" of a path; the whole text when it has neither.
QStringView bareName(QStringView path);

} // namespace serverfiles
