#pragma once

#include <QString>

#include <array>

struct ServerSettings;

// The IWADs the launcher recognises by file name, in the order their titles are offered.
struct KnownIwad {
    const char* upperName; // the name matched after upper-casing a to z
    const char* title;
    const char* fileName;
};

namespace iwads {

const std::array<KnownIwad, 8>& table();

// The file name the IWAD choice stands for: the table's file name for a title, else the
// custom IWAD file name.
QString selectedFile(const ServerSettings& settings);

} // namespace iwads
