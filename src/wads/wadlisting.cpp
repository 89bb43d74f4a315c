#include "wads/wadlisting.h"

#include "wads/wadscan.h"

const QStringList& WadListing::wadNames(const QString& dir) {
    auto it = m_names.find(dir);
    if (it == m_names.end())
        it = m_names.insert(dir, wadscan::wadNames(dir));
    return *it;
}
