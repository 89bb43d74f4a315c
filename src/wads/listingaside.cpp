/*
 * Runs the IWAD and PWAD scans on a worker thread and passes their result to the owner's thread
 * through a queued call. start fills m_found and launches the worker; the queued step joins it and
 * emits finished, after which take empties m_found. Between start and that step m_found belongs to
 * the worker.
 */
#include "wads/listingaside.h"

#include "settings/serversettings.h"
#include "wads/wadscan.h"

#include <QMetaObject>

namespace wadscan {

ListingAside::ListingAside(QObject* parent) : QObject(parent) {}

ListingAside::~ListingAside() {
    if (m_reader.joinable())
        m_reader.join();
}

void ListingAside::start(const QStringList& dirs, WadListing listing) {
    Q_ASSERT(!m_running && !m_reader.joinable());
    m_found = Found{std::move(listing), dirs, {}, {}};
    m_running = true;
    m_reader = std::thread([this, dirs] {
        ServerSettings scratch;
        // ScanIWADs writes its items into settings, so a scratch object takes them and no shared
        // settings are touched from this thread.
        ScanIWADs(scratch, dirs, m_found->listing);
        m_found->iwadItems = scratch.cbIWADItems;
        m_found->pwads = ScanPWADs(dirs, m_found->listing);
        // Queued: the listing is handed over on the thread that owns this.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Joined and marked idle before the signal, so that a slot may call take and then
                // start again.
                m_reader.join();
                m_running = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

ListingAside::Found ListingAside::take() {
    Q_ASSERT(!m_running && m_found);
    Found found = std::move(*m_found);
    m_found.reset();
    return found;
}

} // namespace wadscan
