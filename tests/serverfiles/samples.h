#pragma once

#include <QByteArray>
#include <QString>

struct ServerSettings;

// Every field away from its default and every written-when condition met; the files it
// gives are tests/data/serverfiles/full.rsp and full.cfg (with WADDIR "/srv/wads").
ServerSettings fullSettings();

QByteArray fixture(const QString& name);
