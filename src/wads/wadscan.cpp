#include "wads/wadscan.h"

#include "settings/serversettings.h"
#include "wads/iwads.h"
#include "wads/wadlisting.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <string_view>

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

// Every entry name of the directory, hidden and system ones included, that
// `keep` accepts by its native spelling. Only the kept names are converted: a
// WAD folder holds thousands of other files. Read with readdir() itself: a path
// object per entry cost more than the reading.
template <typename Keep> QStringList entryNames(const QString& dir, Keep keep) {
    QStringList names;
    const std::unique_ptr<DIR, int (*)(DIR*)> stream(
        opendir(QFile::encodeName(dir + QLatin1Char('/')).constData()), closedir);
    if (!stream)
        return names;
    while (const dirent* entry = readdir(stream.get())) {
        const NativeName name(entry->d_name);
        if (keep(name))
            names.append(fromNative(name));
    }
    return names;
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
bool equalsUpper(const QString& name, QLatin1StringView upper) {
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
        for (const QString& name : listing->wadNames(base)) {
            if (equalIgnoringAsciiCase(name, part))
                names.append(name);
        }
    } else {
        names = entryNames(
            base, [&](NativeName name) { return equalIgnoringAsciiCase(fromNative(name), part); });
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

bool equalIgnoringAsciiCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiUpperChar(a[i].unicode()) != asciiUpperChar(b[i].unicode()))
            return false;
    }
    return true;
}

QStringList wadNames(const QString& dir) {
    QStringList names = entryNames(dir, endsWithWad);
    sortIgnoringCase(names);
    return names;
}

QString joinPath(const QString& dir, const QString& name) {
    QString path;
    path.reserve(dir.size() + 1 + name.size());
    path.append(dir).append(QLatin1Char('/')).append(name);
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
        for (const QString& name : listing.wadNames(dir)) {
            for (std::size_t row = 0; row < table.size(); ++row) {
                if (equalsUpper(name, QLatin1StringView(table[row].upperName)))
                    found[row] = true;
            }
        }
    };
    mark(QStringLiteral("."));
    for (const QString& dir : dirs)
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
    qsizetype count = 0;
    for (const QString& dir : dirs)
        count += listing.wadNames(dir).size();
    settings.cbPWADSItems.reserve(count);
    for (const QString& dir : dirs) {
        for (const QString& name : listing.wadNames(dir))
            settings.cbPWADSItems.append(joinPath(dir, name));
    }
}

} // namespace wadscan
