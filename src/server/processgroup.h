#pragma once

#include <QList>
#include <QString>

// The live processes of process group `group` (zombies left out), as "PID (name)".
QStringList processGroupMembers(qint64 group);
