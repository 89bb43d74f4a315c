#pragma once

#include <QIcon>

// The program's icon in each size it ships. Its images are read only once something asks
// for one: a window system that shows window icons does so when a window is made, and the
// others never do, so that start-up does not decode them for nothing.
QIcon applicationIcon();

// The same for images named by `pattern`, whose "%1" each size replaces.
QIcon iconFromFiles(const QString& pattern);
