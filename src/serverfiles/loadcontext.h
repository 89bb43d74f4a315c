#pragma once

#include "settings/serversettings.h"

#include <QString>
#include <QStringList>

// What a load needs from the rest of the launcher besides the settings: the Reset steps
// of the WAD scans and the ban list (ResetSteps), and the WAD search directories with
// their window. The main window implements it; tests script it.
class LoadContext : public ResetSteps {
  public:
    // The WAD search directories, in list order.
    virtual QStringList wadDirs() const = 0;
    // Appends a directory to the WAD search directories unless they hold it already; true
    // when it was appended.
    virtual bool addWadDir(const QString& dir) = 0;
    // Shows the WAD search directories window modally (its closing rescans as it always does).
    virtual void openDirSetup() = 0;
};
