#pragma once

#include "app/main.h"
#include "serverfiles/loadcontext.h"
#include "wads/wadscanner.h"

// What Reset, Load and the directory window ask of the main window.
class TfrmMain::Hooks : public LoadContext, public WadScanner {
  public:
    explicit Hooks(TfrmMain& window) : m_window(window) {}

    void clearBanlist() override;

    void scanIWADs(WadListing& listing) override;
    void scanPWADs(WadListing& listing) override;

    QStringList wadDirs() const override { return m_window.m_dirs.entries(); }
    bool addWadDir(const QString& dir) override;
    void openDirSetup() override;

  private:
    TfrmMain& m_window;
};
