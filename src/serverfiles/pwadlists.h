#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace serverfiles {

// The PWAD list as the server takes it: every entry without its brackets, and the optional
// ones again by their bare file names; an empty name is left out. Each is a run of names
// separated by single spaces; in the first every name stands between double quotes.
struct PwadLists {
    QString normal;
    QString optional;
};

PwadLists SplitPwadList(const QStringList& entries);

// Names separated by spaces, in order; empty pieces (runs of spaces, a leading or trailing
// space, an empty text) give no name.
QStringList SplitSpaceList(const QString& text);

// A name of the "-file" list, between double quotes (commandwords::fits tells whether the
// server takes it as one word).
QString listedFile(const QString& name);
// The names of a "-file" list: separated by spaces, where a name beginning with a double
// quote runs to the next double quote, without both; a name without quotes, as files
// written before every name was quoted hold them, runs to the next space.
QStringList SplitFileList(const QString& text);

// What follows the last "/" or "\" of a path; the whole text when it has neither.
QStringView bareName(QStringView path);

} // namespace serverfiles
