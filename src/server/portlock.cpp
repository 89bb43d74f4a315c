#include "server/portlock.h"

#include "platform/errors.h"
#include "platform/filelock.h"
#include "platform/ownfolder.h"
#include "server/serverregistry.h"

#include <QCoreApplication>

PortLock::PortLock(int port) {
    // Opened and checked first: nothing is made or changed through a link put in its place.
    const OwnFolder folder = registry::openRuntimeFolder();
    m_lock = std::make_unique<FileLock>(folder, QStringLiteral("port-%1.lock").arg(port));
    if (!m_lock->held())
        throw TervaneError(QCoreApplication::translate(
                               "PortLock", "UDP port %1 is taken by a server that another Tervane "
                                           "is starting or running. Stop it there or choose "
                                           "another port.")
                               .arg(port));
}

PortLock::~PortLock() = default;
