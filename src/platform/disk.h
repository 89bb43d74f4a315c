#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>

// Folders and files as the file system holds them, for the places where Qt's objects cost
// too much (a WAD folder may hold a million entries) or say too little (a flush to the disk).
namespace disk {

// An entry's name as the file system spells it: bytes, not decoded.
using EntryName = std::string_view;

// Calls `take` with every entry name of the folder, hidden ones and "." and ".." included,
// in the file system's order; a folder that cannot be read has none.
void forEachEntry(const QString& dir, void (*take)(void* context, EntryName name), void* context);

template <typename Take> void forEachEntry(const QString& dir, Take&& take) {
    using Callable = std::remove_reference_t<Take>;
    forEachEntry(
        dir, [](void* context, EntryName name) { (*static_cast<Callable*>(context))(name); },
        &take);
}

// What tells a folder from others and shows that it changed.
struct Stamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t modified = 0; // nanoseconds
    std::int64_t changed = 0;  // nanoseconds, the inode's change time
    bool operator==(const Stamp&) const = default;
};

// Nothing when the folder cannot be looked at.
std::optional<Stamp> stampOf(const QString& dir);

// The size in bytes of the folder's own list of entries, when this user may read it.
std::optional<std::int64_t> listBytesIfReadable(const QString& dir);

// Whether anything stands under the path, a symbolic link followed.
bool exists(const QString& path);

// Makes the folder; one that is there already is fine. Throws IoError naming it otherwise.
void makeFolder(const QString& dir);

// Puts what was written through the open file `fd` on the disk; throws IoError naming the
// file when the disk does not take it.
void sync(const QString& fileName, int fd);

} // namespace disk
