#pragma once

#include <QByteArray>

#include <optional>

// A file of the package that lives in its private library folder (the build's library
// folder, or the installed one): the services module, the terminal relay. Found in the
// folders of the program's library search path (its RUNPATH), absolute folders only, so
// that nothing is ever taken from the folder the program was started in.
std::optional<QByteArray> privateFilePath(const char* name);
