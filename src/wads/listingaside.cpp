#include "wads/listingaside.h"

#include "settings/serversettings.h"
#include "wads/wadscan.h"

#include <QEventLoop>
#include <QMetaObject>

#include <thread>

namespace wadscan {

WadListing readAside(const QStringList& dirs) {
    WadListing listing;
    QEventLoop loop;
    // Queued: if the reading ends before the loop runs, the loop ends as soon as it starts.
    std::thread reader([&] {
        ServerSettings scratch;
        ScanIWADs(scratch, dirs, listing);
        ScanPWADs(dirs, listing);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    reader.join();
    return listing;
}

} // namespace wadscan
