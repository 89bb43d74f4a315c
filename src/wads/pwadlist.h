#pragma once

#include <QString>
#include <QStringList>

struct ServerSettings;

// The PWAD list (lbPwads) and the PWAD combo's text. The list's selection lives in the
// widget: each operation takes the selected row (-1 for none) and returns the row to select.
namespace pwadlist {

// An optional PWAD is written between "[" and "]".
bool isOptional(const QString& entry);
// The WAD an entry refers to: the entry without the brackets of an optional one.
QString wadOf(const QString& entry);

// Adds the combo's text when it names an existing file as written (a path, or a name
// relative to the current directory), else when the first search directory holding it is
// found; the entry is the text spelled as on disk. The combo's text is emptied either way.
// A file whose name the server's command line cannot carry (commandwords) is not added but
// appended to `refused`.
int add(ServerSettings& settings, const QStringList& dirs, int selected,
        QStringList* refused = nullptr);
// Appends files chosen in the file dialog, in the order given, but for those refused as above.
int addFiles(ServerSettings& settings, const QStringList& files, int selected,
             QStringList* refused = nullptr);
int remove(ServerSettings& settings, int selected);
int up(ServerSettings& settings, int selected);
int down(ServerSettings& settings, int selected);
// Required becomes optional and back; an empty entry stays as it is.
int toggleOptional(ServerSettings& settings, int selected);
// Empties the list and the combo's text; the combo's items stay.
int clear(ServerSettings& settings);

} // namespace pwadlist
