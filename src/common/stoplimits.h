#pragma once

#include <chrono>

// Shared by every way a server runs (the window, --run, --stop and the terminal relay), which
// are separate programs and must agree.

// How long a stopped server may take to end before its process group is killed.
inline constexpr std::chrono::milliseconds kStopGrace{10000};

// The size at which a console log is renamed to LOG.1 and started again.
inline constexpr long long kConsoleLogLimit = 10LL * 1024 * 1024;
