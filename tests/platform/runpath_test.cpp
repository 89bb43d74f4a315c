// Every program and module the build made finds its libraries in absolute folders only: an
// empty or relative RUNPATH entry is searched from the current folder, so a library left in
// the folder Tervane starts in would run its code.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <elf.h>

#include <optional>

namespace {

// Copies the bytes at an offset straight into an ELF structure. The result is false when fewer
// bytes are left than the structure takes, so a truncated file is not judged by a half-filled
// header.
template <typename T> bool readAt(QFile& file, qint64 offset, T& value) {
    return file.seek(offset) &&
           file.read(reinterpret_cast<char*>(&value), sizeof value) == qint64(sizeof value);
}

// The search paths (DT_RUNPATH and DT_RPATH) of a 64-bit executable or shared object;
// nullopt when the file is none.
std::optional<QList<QByteArray>> searchPaths(const QString& fileName) {
    QFile file(fileName);
    Elf64_Ehdr header{};
    // The read stands before the checks because they look at the header it fills. Relocatable
    // objects (ET_REL), such as a compiler's .o files, fail the type check.
    if (!file.open(QIODevice::ReadOnly) || !readAt(file, 0, header) ||
        QByteArray(reinterpret_cast<const char*>(header.e_ident), SELFMAG) != ELFMAG ||
        header.e_ident[EI_CLASS] != ELFCLASS64 ||
        (header.e_type != ET_EXEC && header.e_type != ET_DYN))
        return std::nullopt;
    QList<Elf64_Phdr> segments;
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        // The file states its own distance between two program headers, so e_phentsize is the
        // step, not the size of the structure.
        if (!readAt(file, qint64(header.e_phoff + i * header.e_phentsize), segment))
            return std::nullopt;
        segments.append(segment);
    }
    QList<QByteArray> paths;
    for (const Elf64_Phdr& dynamic : segments) {
        if (dynamic.p_type != PT_DYNAMIC)
            continue;
        // DT_STRTAB may come after the entries that point into its table, so the offsets are only
        // collected here and resolved once the loop has ended.
        std::optional<Elf64_Addr> strings;
        QList<Elf64_Xword> offsets;
        for (Elf64_Off at = dynamic.p_offset;
             at + sizeof(Elf64_Dyn) <= dynamic.p_offset + dynamic.p_filesz;
             at += sizeof(Elf64_Dyn)) {
            Elf64_Dyn entry{};
            // DT_NULL closes the table, even when the segment has room for more entries.
            if (!readAt(file, qint64(at), entry) || entry.d_tag == DT_NULL)
                break;
            if (entry.d_tag == DT_STRTAB)
                strings = entry.d_un.d_ptr;
            else if (entry.d_tag == DT_RUNPATH || entry.d_tag == DT_RPATH)
                offsets.append(entry.d_un.d_val);
        }
        for (const Elf64_Phdr& load : segments) {
            // DT_STRTAB holds a memory address, which the loaded segment around it turns into a
            // file offset. With the table at 0x1400 in a segment whose p_vaddr is 0x1000 and
            // p_offset 0x800, the strings begin at 0x1400 - 0x1000 + 0x800 = 0xC00, and a path
            // lies at its own offset from there.
            if (!strings || load.p_type != PT_LOAD || *strings < load.p_vaddr ||
                *strings >= load.p_vaddr + load.p_filesz)
                continue;
            for (const Elf64_Xword offset : offsets) {
                if (!file.seek(qint64(*strings - load.p_vaddr + load.p_offset + offset)))
                    return std::nullopt;
                // The read takes in the strings that follow as well; the path ends at its first
                // NUL.
                QByteArray text = file.read(4096);
                text.truncate(text.indexOf('\0'));
                paths.append(text);
            }
        }
    }
    // An empty list means an ELF file without a search path, unlike nullopt.
    return paths;
}

// The entries of a search path that name no absolute folder: empty ones, and ones that
// begin with neither "/" nor the executable's own folder.
QList<QByteArray> unsafeEntries(const QByteArray& path) {
    // split keeps empty parts: "/build/lib::::" gives five entries, four of them empty, and an
    // empty path gives one empty entry.
    QList<QByteArray> unsafe;
    for (const QByteArray& entry : path.split(':')) {
        // The name must end there or be followed by a slash: "$ORIGINAL/lib" begins with the same
        // letters but is another word.
        const bool origin = entry == "$ORIGIN" || entry.startsWith("$ORIGIN/") ||
                            entry == "${ORIGIN}" || entry.startsWith("${ORIGIN}/");
        if (!entry.startsWith('/') && !origin)
            unsafe.append(entry);
    }
    return unsafe;
}

TEST(SearchPath, EmptyAndRelativeEntriesAreUnsafe) {
    const struct {
        QByteArray path;
        QList<QByteArray> unsafe;
    } cases[] = {
        {"/build/lib", {}},
        {"$ORIGIN/../lib/tervane", {}},
        {"${ORIGIN}:/usr/lib", {}},
        {"/build/lib::::", {"", "", "", ""}},
        {"", {""}},
        {"lib:./x:$ORIGINAL/lib:$LIB/x", {"lib", "./x", "$ORIGINAL/lib", "$LIB/x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(unsafeEntries(c.path), c.unsafe) << c.path.toStdString();
}

TEST(SearchPath, EveryProgramAndModuleOfTheBuildSearchesAbsoluteFoldersOnly) {
    QStringList checked;
    QDirIterator files(QStringLiteral(TERVANE_BUILD_DIR), QDir::Files | QDir::NoSymLinks,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = files.next();
        const std::optional<QList<QByteArray>> paths = searchPaths(name);
        if (!paths)
            continue;
        // Recorded even when the file has no search path. The check after the loop needs these
        // names: a walk that met no program at all would otherwise pass.
        checked.append(QFileInfo(name).fileName());
        for (const QByteArray& path : *paths)
            EXPECT_EQ(unsafeEntries(path), QList<QByteArray>())
                << name.toStdString() << " searches \"" << path.toStdString() << "\"";
    }
    // The programs that matter were among those read.
    for (const char* name : {"tervane", "libtervane-services.so", "test_runpath"})
        EXPECT_TRUE(checked.contains(QLatin1String(name))) << name << " was not found";
}

TEST(SearchPath, TheExecutableFindsTheModuleBesideItsOwnFolder) {
    const std::optional<QList<QByteArray>> paths =
        searchPaths(QStringLiteral(TERVANE_BUILD_DIR "/src/tervane"));
    // Both checks are ASSERTs because the lines below use the optional's value and its first path.
    ASSERT_TRUE(paths);
    ASSERT_EQ(paths->size(), 1);
    // sizeof counts the closing NUL, so 8 - 1 = 7 characters are cut: "$ORIGIN/../lib" leaves
    // "/../lib", ready to join to the folder of the executable. The path must hold this one entry,
    // since a colon and a second entry would become part of the folder name.
    const QByteArray folder = paths->front().mid(qsizetype(sizeof "$ORIGIN") - 1);
    ASSERT_TRUE(paths->front().startsWith("$ORIGIN/")) << paths->front().toStdString();
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(TERVANE_BUILD_DIR "/src") +
                                  QString::fromUtf8(folder) +
                                  QStringLiteral("/libtervane-services.so")))
        << folder.toStdString();
}

} // namespace
