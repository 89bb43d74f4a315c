#pragma once

// What the directory window asks of the window that shows the scan results: each call runs
// the scan over the current search directories and shows its outcome.
class WadScanner {
  public:
    virtual ~WadScanner() = default;
    virtual void scanIWADs() = 0;
    virtual void scanPWADs() = 0;
};
