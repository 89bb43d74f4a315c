#pragma once

#include "wads/wadlisting.h"

#include <QStringList>

namespace wadscan {

// The listing the IWAD and PWAD scans of `dirs` read, read on a thread of its own while the
// event loop goes on without user input: the window keeps painting through a scan of a
// large collection, and nothing the user does runs before the scans are done.
WadListing readAside(const QStringList& dirs);

} // namespace wadscan
