#pragma once

#include "serverfiles/loadcontext.h"
#include "wads/wadscan.h"

#include <QStringList>

// Records every call in order; the WAD search directories are a plain list. The scans run
// for real through the listing they are given, into `scanned` and `offered`.
class ScriptedLoadContext : public LoadContext {
  public:
    QStringList dirs;
    QStringList calls;
    ServerSettings scanned;
    PwadItems offered;

    void scanIWADs(WadListing& listing) override {
        calls.append(QStringLiteral("scanIWADs"));
        wadscan::ScanIWADs(scanned, dirs, listing);
    }
    void scanPWADs(WadListing& listing) override {
        calls.append(QStringLiteral("scanPWADs"));
        offered = wadscan::ScanPWADs(dirs, listing);
    }
    void clearBanlist() override { calls.append(QStringLiteral("clearBanlist")); }
    QStringList wadDirs() const override { return dirs; }
    bool addWadDir(const QString& dir) override {
        if (dirs.contains(dir))
            return false;
        dirs.append(dir);
        calls.append(QStringLiteral("addWadDir ") + dir);
        return true;
    }
    void openDirSetup() override { calls.append(QStringLiteral("openDirSetup")); }
};
