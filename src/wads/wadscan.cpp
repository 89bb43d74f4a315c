#include "wads/wadscan.h"

#include "settings/serversettings.h"
#include "wads/iwads.h"
#include "wads/nativenames.h"
#include "wads/standarddirs.h"
#include "wads/wadlisting.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include <dirent.h>

namespace wadscan {
namespace {

char16_t asciiUpperChar(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

using NativeName = std::string_view;

QString fromNative(NativeName name) {
    return QFile::decodeName(QByteArray::fromRawData(name.data(), qsizetype(name.size())));
}

bool endsWithWad(NativeName name) {
    constexpr std::string_view suffix = ".WAD";
    if (name.size() < suffix.size())
        return false;
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        auto c = name[name.size() - suffix.size() + i];
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        if (c != static_cast<decltype(c)>(suffix[i]))
            return false;
    }
    return true;
}

// Calls `take` with every entry name of the directory, hidden and system ones
// included, by its native spelling; a directory that cannot be read has none.
// Read with readdir() itself: a path object per entry cost more than the
// reading.
template <typename Take> void forEachEntry(const QString& dir, Take take) {
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(
        opendir(QFile::encodeName(dir + QLatin1Char('/')).constData()), closedir);
    if (!stream)
        return;
    while (const dirent* entry = readdir(stream.get()))
        take(NativeName(entry->d_name));
}

// The order a Windows folder listing shows: ignoring case, ties in code order
// so that the result never depends on the file system's own order. Compared in
// place: no upper-cased copies.
bool lessIgnoringCase(const QString& a, const QString& b) {
    const qsizetype common = std::min(a.size(), b.size());
    const QChar* p = a.constData();
    const QChar* q = b.constData();
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = asciiUpperChar(p[i].unicode());
        const char16_t y = asciiUpperChar(q[i].unicode());
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

void sortIgnoringCase(QStringList& names) {
    std::sort(names.begin(), names.end(), lessIgnoringCase);
}

// True when `name` upper-cased from a to z is `upper`.
bool equalsUpper(QStringView name, QLatin1StringView upper) {
    if (name.size() != upper.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (asciiUpperChar(name[i].unicode()) != char16_t(upper[i].unicode()))
            return false;
    }
    return true;
}

bool isWadName(const QString& name) {
    return name.size() >= 4 && equalIgnoringAsciiCase(name.right(4), QStringLiteral(".WAD"));
}

// A "*.wad" name is found among the listing's names; any other name is looked
// for by reading the directory, as the listing keeps no other names.
std::optional<QString> entryIn(const QString& base, const QString& part, bool wantDir,
                               WadListing* listing) {
    const auto fits = [&](const QString& name) {
        const QFileInfo info(joinPath(base, name));
        return info.exists() && info.isDir() == wantDir;
    };
    if (fits(part))
        return part;
    QStringList names;
    if (listing && isWadName(part)) {
        for (const QStringView name : listing->wadNames(base)) {
            if (equalIgnoringAsciiCase(name, part))
                names.append(name.toString());
        }
    } else {
        forEachEntry(base, [&](NativeName native) {
            QString name = fromNative(native);
            if (equalIgnoringAsciiCase(name, part))
                names.append(std::move(name));
        });
        sortIgnoringCase(names);
    }
    for (const QString& name : names) {
        if (fits(name))
            return name;
    }
    return std::nullopt;
}

std::optional<QString> lookupThrough(const QString& dir, const QString& name, WadListing* listing) {
    if (name.isEmpty() || name.endsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList parts = name.split(QLatin1Char('/'));
    // An absolute name starts with an empty part; joining to "" then starts at
    // the root.
    QString base = name.startsWith(QLatin1Char('/')) ? QString() : dir;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        const std::optional<QString> real = entryIn(base, parts[i], i + 1 < parts.size(), listing);
        if (!real)
            return std::nullopt;
        parts[i] = *real;
        base = joinPath(base, *real);
    }
    return parts.join(QLatin1Char('/'));
}

} // namespace

QString asciiUpper(const QString& text) {
    QString upper = text;
    for (QChar& c : upper)
        c = QChar(asciiUpperChar(c.unicode()));
    return upper;
}

bool equalIgnoringAsciiCase(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiUpperChar(a[i].unicode()) != asciiUpperChar(b[i].unicode()))
            return false;
    }
    return true;
}

WadNames wadNames(const QString& dir) {
    // Only WAD names are kept and decoded: a WAD folder holds thousands of other files. The
    // buffers stay for the next directory: growing them anew for each cost more than the sort.
    thread_local NativeNames names;
    names.clear();
    forEachEntry(dir, [&](NativeName name) {
        if (endsWithWad(name))
            names.add(name);
    });
    return names.sortedDecoded();
}

QString joinPath(QStringView dir, QStringView name) {
    // Filled in place: a scan joins one path per WAD found.
    QString path(dir.size() + 1 + name.size(), Qt::Uninitialized);
    QChar* out = path.data();
    std::copy_n(dir.constData(), dir.size(), out);
    out[dir.size()] = QLatin1Char('/');
    std::copy_n(name.constData(), name.size(), out + dir.size() + 1);
    return path;
}

std::optional<QString> lookupFile(const QString& dir, const QString& name) {
    return lookupThrough(dir, name, nullptr);
}

std::optional<QString> lookupFile(const QString& dir, const QString& name, WadListing& listing) {
    return lookupThrough(dir, name, &listing);
}

void ScanIWADs(ServerSettings& settings, const QStringList& dirs) {
    WadListing listing;
    ScanIWADs(settings, dirs, listing);
}

void ScanIWADs(ServerSettings& settings, const QStringList& dirs, WadListing& listing) {
    const auto& table = iwads::table();
    std::array<bool, std::tuple_size_v<std::decay_t<decltype(table)>>> found{};
    const auto mark = [&](const QString& dir) {
        for (const QStringView name : listing.wadNames(dir)) {
            for (std::size_t row = 0; row < table.size(); ++row) {
                if (equalsUpper(name, QLatin1StringView(table[row].upperName)))
                    found[row] = true;
            }
        }
    };
    mark(QStringLiteral("."));
    for (const QString& dir : standarddirs::after(dirs))
        mark(dir);

    settings.cbIWADItems.clear();
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (found[row])
            settings.cbIWADItems.append(QLatin1String(table[row].title));
    }
    settings.cbIWADItems.append(ServerSettings::kCustomItem);
    settings.cbIWAD = 0;
}

void ScanPWADs(ServerSettings& settings, const QStringList& dirs) {
    WadListing listing;
    ScanPWADs(settings, dirs, listing);
}

void ScanPWADs(ServerSettings& settings, const QStringList& dirs, WadListing& listing) {
    settings.cbPWADSItems.clear();
    for (const QString& dir : dirs)
        settings.cbPWADSItems.append(dir, listing.wadNames(dir));
}

} // namespace wadscan
