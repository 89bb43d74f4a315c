#pragma once

#include <QString>
#include <QStringList>

#include <array>

class Prompter;
struct ServerSettings;

// The IWADs the launcher recognises by file name, in the order their titles are offered.
struct KnownIwad {
    const char* upperName; // the name matched after upper-casing a to z
    const char* title;
    const char* fileName;
};

namespace iwads {

const std::array<KnownIwad, 11>& table();

// The text of the IWAD choice (a title or "Custom..."), empty when nothing is chosen.
QString choiceText(const ServerSettings& settings);

// True when `text` is one of the table's titles.
bool isKnownTitle(const QString& text);

// Where the IWAD of a title is looked for after the current directory: `dirs`, then the
// standard game data folders, leaving out a folder the server's command line cannot name
// (commandwords), whose IWADs are not offered.
QStringList searchDirs(const QStringList& dirs);

// The file name the IWAD choice stands for: the table's file name for a title, else the
// custom IWAD file name.
QString selectedFile(const ServerSettings& settings);

// The IWAD as the "-iwad" line names it. A title names its file as found on disk, an equal
// name preferred to one equal ignoring ASCII case: in the current directory or the `waddir`
// folder by its bare name (the server looks there), else in the first of searchDirs(dirs)
// that holds it by that directory, "/" and the name; found nowhere, the table's file name.
// Otherwise the custom IWAD file name.
QString serverFile(const ServerSettings& settings, const QString& waddir, const QStringList& dirs);

// A load names every IWAD by its file and chooses "Custom..." for it. Where that file is the
// very one a title offered stands for (serverFile), the title is chosen instead, so that the
// box names the IWAD once, by its title.
void chooseTitleOfKnownFile(ServerSettings& settings, const QString& waddir,
                            const QStringList& dirs);

// The filter of the IWAD and PWAD file dialogs.
QString wadFileFilter();

// The IWAD choices as the window shows them: the custom item, while chosen, by the name of
// its file, so that the window says which file the server gets.
QStringList shownItems(const ServerSettings& settings);

// Where the custom IWAD dialog opens: the first existing folder of the WADDIR directory,
// `dirs` and the standard game data folders; else the home folder.
QString dialogFolder(const QString& waddir, const QStringList& dirs);

// The user picked an IWAD choice: on "Custom..." the custom IWAD dialog opens (dialogFolder),
// and a chosen file becomes the custom IWAD file name. Cancelling keeps the old one, and so
// does a file whose name the server's command line cannot carry, which a warning names.
void cbIWADChange(ServerSettings& settings, Prompter& prompter, const QString& waddir,
                  const QStringList& dirs);

} // namespace iwads
