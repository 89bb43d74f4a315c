#pragma once

#include <QString>

class LoadContext;
class Prompter;
class WadListing;
struct ServerSettings;

namespace serverfiles {

// Finds the IWAD a loaded response file names, as written when such a file exists, else
// ignoring ASCII case: in the WAD search directories (the last one that holds it wins; one
// the server's command line cannot name is passed over), then the name itself (which wins
// over them). Found: "Custom..." is selected with the found path. Not found: a warning asks
// whether to enter a new WAD directory; Yes opens that window, No selects "Custom..." with
// the upper-case name. Directories are read through `listing`.
void lookUpIwad(const QString& name, ServerSettings& settings, LoadContext& context,
                Prompter& prompter, WadListing& listing);

// The path of an existing file named `path` (relative to the current directory, or
// absolute), found and spelt as wadscan::lookupFile does; empty when there is none.
QString findFileIgnoringCase(const QString& path);

} // namespace serverfiles
