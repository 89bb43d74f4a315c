#include "wads/wadscan.h"

#include "settings/serversettings.h"
#include "wads/iwads.h"
#include "wads/wadlisting.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <type_traits>

namespace wadscan {
namespace {

char16_t asciiUpperChar(char16_t c) {
    return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
}

using NativeName = std::basic_string_view<std::filesystem::path::value_type>;

template <typename Char> QString fromNative(std::basic_string_view<Char> name) {
    if constexpr (std::is_same_v<Char, wchar_t>)
        return QString::fromWCharArray(name.data(), qsizetype(name.size()));
    else
        return QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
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

// Every entry name of the directory, hidden and system ones included, that `keep` accepts
// by its native spelling. Only the kept names are converted: a WAD folder holds thousands of
// other files.
template <typename Keep> QStringList entryNames(const QString& dir, Keep keep) {
    namespace fs = std::filesystem;
    QStringList names;
    std::error_code error;
    fs::directory_iterator it(fs::path((dir + QLatin1Char('/')).toStdU16String()),
                              fs::directory_options::skip_permission_denied, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const NativeName path = it->path().native();
        const NativeName name = path.substr(path.find_last_of(fs::path::preferred_separator) + 1);
        if (keep(name))
            names.append(fromNative(name));
    }
    return names;
}

// The order a Windows folder listing shows: ignoring case, ties in code order so that the
// result never depends on the file system's own order.
void sortIgnoringCase(QStringList& names) {
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (QString& name : names)
        keyed.emplace_back(asciiUpper(name), std::move(name));
    std::sort(keyed.begin(), keyed.end());
    names.clear();
    for (auto& [key, name] : keyed)
        names.append(std::move(name));
}

bool isWadName(const QString& name) {
    return name.size() >= 4 && equalIgnoringAsciiCase(name.right(4), QStringLiteral(".WAD"));
}

// A "*.wad" name is found among the listing's names; any other name is looked for by reading
// the directory, as the listing keeps no other names.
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
    // An absolute name starts with an empty part; joining to "" then starts at the root.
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
    return dir + QLatin1Char('/') + name;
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
            const QString upper = asciiUpper(name);
            for (std::size_t row = 0; row < table.size(); ++row) {
                if (upper == QLatin1String(table[row].upperName))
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
    for (const QString& dir : dirs) {
        for (const QString& name : listing.wadNames(dir))
            settings.cbPWADSItems.append(joinPath(dir, name));
    }
}

} // namespace wadscan
