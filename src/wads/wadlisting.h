#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The "*.wad" names of directories, each directory read at most once while this lives: the
// IWAD and PWAD scans that run one after the other share one listing.
class WadListing {
  public:
    // The names as wadscan::wadNames gives them.
    const QStringList& wadNames(const QString& dir);

  private:
    QHash<QString, QStringList> m_names;
};
