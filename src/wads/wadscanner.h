#pragma once

class WadListing;

// What the directory window asks of the window that shows the scan results: each call runs
// the scan over the current search directories, through `listing`, and shows its outcome.
class WadScanner {
  public:
    virtual ~WadScanner() = default;
    virtual void scanIWADs(WadListing& listing) = 0;
    virtual void scanPWADs(WadListing& listing) = 0;
};
