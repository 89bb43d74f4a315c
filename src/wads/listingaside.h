#pragma once

#include "wads/wadlisting.h"

#include <QObject>
#include <QStringList>

#include <optional>
#include <thread>

namespace wadscan {

// The listing the IWAD and PWAD scans of some folders read, read on a thread of its own:
// the window goes on taking keys and clicks through the reading of a large collection, and
// what needs the names waits for finished().
class ListingAside : public QObject {
    Q_OBJECT
  public:
    explicit ListingAside(QObject* parent = nullptr);
    // Waits for a reading still running: it has no point to stop at half-way.
    ~ListingAside() override;

    // Reads what the scans of `dirs` read, through `listing`.
    void start(const QStringList& dirs, WadListing listing = WadListing());
    bool running() const { return m_running; }
    // The listing read; once, after finished().
    WadListing take();

  signals:
    void finished();

  private:
    std::optional<WadListing> m_listing;
    std::thread m_reader;
    bool m_running = false;
};

} // namespace wadscan
