#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>

class Prompter;

// Whether a file named in the settings may be written without asking. A settings file from
// elsewhere can name a file outside the start-up folder ("../victim/.profile"), and a link
// left in the folder can lead to a file that does not exist yet, which the write would
// create wherever the link points, or to a file of someone else, which a write by a
// privileged user would replace. A link to an existing regular file of the folder's owner
// is written through (it stays a link).
namespace writeplace {

// What this part says to the user, translated under its name.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(writeplace)
};

// The user id owning a file or folder, links followed; none when it cannot be told.
using OwnerOf = std::function<std::optional<uint>(const QString& path)>;
std::optional<uint> ownerOnDisk(const QString& path);

struct Finding {
    QString path;                 // the name as given, made absolute against the start-up folder
    QString target;               // where the bytes would land: `path` with its links followed
    bool outside = false;         // `path` lies outside the start-up folder
    bool link = false;            // `path` is a symbolic link
    bool targetMissing = false;   // a link that leads to nothing, or round in a circle
    bool targetIrregular = false; // a link to a folder, device, pipe or socket
    // A link to a regular file whose owner is not the owner of the folder holding the link.
    bool targetForeign = false;
    uint targetOwner = 0; // set with targetForeign
    uint folderOwner = 0;

    bool doubtful() const { return outside || targetMissing || targetIrregular || targetForeign; }
};

// `fileName` resolves against `startupDir` when relative; nothing is changed on disk.
Finding inspect(const QString& fileName, const QString& startupDir,
                const OwnerOf& ownerOf = ownerOnDisk);

// What makes a doubtful finding doubtful, in sentences that name the files.
QString describe(const Finding& finding, const QString& startupDir);

// Where a file may lie without asking: a name the user picked in a file dialog may lie
// anywhere, and only a link that leads nowhere, to no regular file or to a file of another
// owner is asked about.
enum class Places { StartupFolder, Anywhere };

// True when `fileName` may be written: nothing is doubtful, or the user chose "Write it
// anyway" over "Cancel" (a closed box cancels). Without a prompter (the command line, where
// no one answers) a doubtful file is refused: TervaneError with describe()'s text.
bool confirm(const QString& fileName, const QString& startupDir, Prompter* prompter,
             Places places = Places::StartupFolder, const OwnerOf& ownerOf = ownerOnDisk);

} // namespace writeplace
