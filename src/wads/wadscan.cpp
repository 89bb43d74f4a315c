#include "wads/wadscan.h"

#include "platform/disk.h"
#include "settings/serversettings.h"
#include "wads/commandwords.h"
#include "wads/iwads.h"
#include "wads/nativenames.h"
#include "wads/wadlisting.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>
#include <utility>

namespace wadscan {
namespace {

char16_t asciiUpperChar(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

using NativeName = disk::EntryName;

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

bool isWadName(const QString& name) {
    return name.size() >= 4 && equalIgnoringAsciiCase(name.right(4), QStringLiteral(".WAD"));
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// `name` against `upper`, an upper-cased ASCII name, in the order the listings sort: a to z
// folded, then the shorter first. Any other character sorts after ASCII in both the bytes
// read and the names decoded, so this order holds for every listed name.
int compareUpper(QStringView name, QStringView upper) {
    const qsizetype common = std::min(name.size(), upper.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = asciiUpperChar(name[i].unicode());
        const char16_t y = upper[i].unicode();
        if (x != y)
            return x < y ? -1 : 1;
    }
    return name.size() < upper.size() ? -1 : name.size() > upper.size() ? 1 : 0;
}

// Calls `take` with each of `names` equal to `name` ignoring ASCII case, in listing order;
// stops once it returns true. An ASCII name is found by halving, in a few steps however many
// names there are.
template <typename Take> void forEachEqual(const WadNames& names, QStringView name, Take take) {
    if (!isAscii(name)) {
        for (const QStringView listed : names) {
            if (equalIgnoringAsciiCase(listed, name) && take(listed))
                return;
        }
        return;
    }
    const QString upper = asciiUpper(name.toString());
    qsizetype low = 0;
    qsizetype high = names.size();
    while (low < high) {
        const qsizetype middle = low + (high - low) / 2;
        if (compareUpper(names.at(middle), upper) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    for (qsizetype i = low; i < names.size() && compareUpper(names.at(i), upper) == 0; ++i) {
        if (take(names.at(i)))
            return;
    }
}

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

// The spellings of `part` that differ from it only in the case of a to z and exist in `base`,
// in listing order, each asked of the file system: for a large folder not read yet, a few
// hundred lookups cost far less than reading every entry (a check of 1,000,000 WADs read
// them all to find one IWAD). Nothing when reading costs less, or the folder cannot be
// read (a listing would find nothing there either).
std::optional<QStringList> probeCaseVariants(const QString& base, const QString& part) {
    std::vector<qsizetype> letters;
    for (qsizetype i = 0; i < part.size(); ++i) {
        if (isAsciiLetter(part[i]))
            letters.push_back(i);
    }
    if (letters.size() > 12)
        return std::nullopt;
    const qint64 variants = qint64(1) << letters.size();
    // Directories take some 32 bytes an entry on common file systems (fewer on some, so
    // this errs towards reading), and a lookup costs about what reading 16 entries does.
    const std::optional<std::int64_t> listBytes = disk::listBytesIfReadable(base);
    if (!listBytes || variants * 16 * 32 > *listBytes)
        return std::nullopt;
    QStringList found;
    QString variant = part;
    for (qint64 mask = 0; mask < variants; ++mask) {
        for (std::size_t j = 0; j < letters.size(); ++j) {
            const char16_t c = asciiUpperChar(part[letters[j]].unicode());
            variant[letters[j]] = QChar(mask >> j & 1 ? c : char16_t(c + 32));
        }
        if (disk::exists(joinPath(base, variant)))
            found.append(variant);
    }
    // Equal but for case: code order, as the listing sorts them.
    std::sort(found.begin(), found.end());
    return found;
}

// A "*.wad" name is found among the listing's names, or by asking for its spellings when
// the folder is large and not listed yet; any other name is looked for by reading the
// directory, as the listing keeps no other names.
std::optional<QString> entryIn(const QString& base, const QString& part, bool wantDir,
                               WadListing& listing) {
    const auto fits = [&](const QString& name) {
        const QFileInfo info(joinPath(base, name));
        return info.exists() && info.isDir() == wantDir;
    };
    if (fits(part))
        return part;
    std::optional<QString> found;
    if (isWadName(part) && !listing.hasNames(base)) {
        if (const std::optional<QStringList> probed = probeCaseVariants(base, part)) {
            for (const QString& name : *probed) {
                if (fits(name))
                    return name;
            }
            return std::nullopt;
        }
    }
    if (isWadName(part)) {
        forEachEqual(listing.wadNames(base), part, [&](QStringView name) {
            if (fits(name.toString()))
                found = name.toString();
            return found.has_value();
        });
        return found;
    }
    QStringList names;
    disk::forEachEntry(base, [&](NativeName native) {
        QString name = fromNative(native);
        if (equalIgnoringAsciiCase(name, part))
            names.append(std::move(name));
    });
    sortIgnoringCase(names);
    for (const QString& name : names) {
        if (fits(name))
            return name;
    }
    return std::nullopt;
}

std::optional<QString> lookupThrough(const QString& dir, const QString& name, WadListing& listing) {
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

// The names the server's command line can carry. The names are shared as they are unless
// one of them cannot be: a look at their one buffer costs little against their reading.
WadNames givable(const WadNames& names) {
    if (commandwords::fits(names.text()))
        return names;
    QStringList kept;
    for (const QStringView name : names) {
        if (commandwords::fits(name))
            kept.append(name.toString());
    }
    return WadNames(kept);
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
    disk::forEachEntry(dir, [&](NativeName name) {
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
    WadListing listing;
    return lookupThrough(dir, name, listing);
}

std::optional<QString> lookupFile(const QString& dir, const QString& name, WadListing& listing) {
    return lookupThrough(dir, name, listing);
}

void ScanIWADs(ServerSettings& settings, const QStringList& dirs) {
    WadListing listing;
    ScanIWADs(settings, dirs, listing);
}

void ScanIWADs(ServerSettings& settings, const QStringList& dirs, WadListing& listing) {
    const auto& table = iwads::table();
    std::array<bool, std::tuple_size_v<std::decay_t<decltype(table)>>> found{};
    const auto mark = [&](const QString& dir) {
        const WadNames& names = listing.wadNames(dir);
        for (std::size_t row = 0; row < table.size(); ++row) {
            forEachEqual(names, QString::fromLatin1(table[row].upperName), [&](QStringView) {
                found[row] = true;
                return true;
            });
        }
    };
    mark(QStringLiteral("."));
    for (const QString& dir : iwads::searchDirs(dirs))
        mark(dir);

    settings.cbIWADItems.clear();
    for (std::size_t row = 0; row < table.size(); ++row) {
        if (found[row])
            settings.cbIWADItems.append(QLatin1String(table[row].title));
    }
    settings.cbIWADItems.append(ServerSettings::kCustomItem);
    settings.cbIWAD = 0;
}

PwadItems ScanPWADs(const QStringList& dirs) {
    WadListing listing;
    return ScanPWADs(dirs, listing);
}

PwadItems ScanPWADs(const QStringList& dirs, WadListing& listing) {
    PwadItems items;
    for (const QString& dir : dirs) {
        if (commandwords::fits(dir))
            items.append(dir, givable(listing.wadNames(dir)));
    }
    return items;
}

} // namespace wadscan
