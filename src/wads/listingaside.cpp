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
    m_listing = std::move(listing);
    m_running = true;
    m_reader = std::thread([this, dirs] {
        ServerSettings scratch;
        ScanIWADs(scratch, dirs, *m_listing);
        ScanPWADs(dirs, *m_listing);
        // Queued: the listing is handed over on the thread that owns this.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_reader.join();
                m_running = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

WadListing ListingAside::take() {
    Q_ASSERT(!m_running && m_listing);
    WadListing listing = std::move(*m_listing);
    m_listing.reset();
    return listing;
}

} // namespace wadscan
