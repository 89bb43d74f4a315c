#pragma once

#include <QStringList>

class SystemLauncher;
struct SavedFolder;

// What stops the folder's server from starting, one message per problem, each naming the
// file at fault: the IWAD, each PWAD and the server program must be found. This is the
// one place that the fuller validation of a start replaces.
QStringList startProblems(const SavedFolder& folder, const SystemLauncher& launcher);
