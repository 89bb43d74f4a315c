#pragma once

#include "wads/pwaditems.h"
#include "wads/wadlisting.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <thread>

namespace wadscan {

// The IWAD and PWAD scans of some folders, run on a thread of its own with the listing they
// read: the window goes on taking keys and clicks through the reading of a large collection,
// and what needs the names waits for finished().
class ListingAside : public QObject {
    Q_OBJECT
  public:
    explicit ListingAside(QObject* parent = nullptr);
    // Waits for a reading still running: it has no point to stop at half-way.
    ~ListingAside() override;

    // What the scans found, and the listing they read.
    struct Found {
        WadListing listing;
        QStringList dirs;      // the folders scanned
        QStringList iwadItems; // as ScanIWADs leaves cbIWADItems
        PwadItems pwads;
    };

    // Scans `dirs`, reading through `listing`.
    void start(const QStringList& dirs, WadListing listing = WadListing());
    bool running() const { return m_running; }
    // Once, after finished().
    Found take();

  signals:
    void finished();

  private:
    std::optional<Found> m_found;
    std::thread m_reader;
    bool m_running = false;
};

} // namespace wadscan
