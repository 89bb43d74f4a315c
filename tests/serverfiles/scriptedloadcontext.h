#pragma once

#include "serverfiles/loadcontext.h"

#include <QStringList>

// Records every call in order; the WAD search directories are a plain list.
class ScriptedLoadContext : public LoadContext {
  public:
    QStringList dirs;
    QStringList calls;

    void scanIWADs() override { calls.append(QStringLiteral("scanIWADs")); }
    void scanPWADs() override { calls.append(QStringLiteral("scanPWADs")); }
    void clearBanlist() override { calls.append(QStringLiteral("clearBanlist")); }
    QStringList wadDirs() const override { return dirs; }
    void addWadDir(const QString& dir) override {
        dirs.append(dir);
        calls.append(QStringLiteral("addWadDir ") + dir);
    }
    void openDirSetup() override { calls.append(QStringLiteral("openDirSetup")); }
};
