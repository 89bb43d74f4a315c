#pragma once

#include "serverfiles/serverdialect.h"

// The older server's words: what the launcher always wrote, byte for byte.
inline const ServerDialect& zserv108() {
    return ServerDialect::of(ServerVersion::V108);
}

inline const ServerDialect& zserv110() {
    return ServerDialect::of(ServerVersion::V110);
}
