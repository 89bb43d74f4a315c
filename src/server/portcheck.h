#pragma once

#include <QString>

#include <optional>

// Why a server could not take UDP `port` on `address` (empty: every address), or nothing
// when the port is free. Only a port already taken is reported; an address that is not
// a numeric IP is left for the server to judge.
std::optional<QString> udpPortProblem(const QString& address, int port);
