/*
 * Searches case-folded copies of the names, one buffer per directory, built once by the
 * constructor. rowsContaining folds the text and passes it to addMatches for each directory in
 * turn, so the rows come out ascending. A text may lie in the directory part, which takes all of
 * its rows, within a name, or across the "/" that joins the two.
 */
#include "wads/pwadmatcher.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

// A null separates the names: no typed text holds one, so no match spans two names.
constexpr QChar kSeparator = QChar(0);

// Folds one UTF-16 unit to one unit, so folded text keeps its length and the offsets of the
// original names still fit.
QChar folded(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return QChar(u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u);
    return QChar(QChar::toCaseFolded(u));
}

QString foldCase(QStringView text) {
    QString result(text.size(), Qt::Uninitialized);
    std::transform(text.begin(), text.end(), result.data(), folded);
    return result;
}

// Where `needle` (not empty) first starts in `haystack` at or after `from`, or -1: Horspool's
// search, its shifts kept by the low byte of each character (a shared byte only shortens
// a shift), set up once for all the hits of one search.
class Search {
  public:
    explicit Search(QStringView needle) : m_needle(needle) {
        // A byte absent from all but the last needle character moves the window by the whole
        // length; others move it by their distance from the end. For "doom2": d 4, o 2 (its last
        // place counts), m 1, anything else 5.
        m_shift.fill(needle.size());
        for (qsizetype i = 0; i + 1 < needle.size(); ++i)
            m_shift[needle[i].unicode() & 0xFF] = needle.size() - 1 - i;
    }

    qsizetype in(QStringView haystack, qsizetype from) const {
        const qsizetype m = m_needle.size();
        if (m == 1)
            return haystack.indexOf(m_needle[0], from);
        const QChar last = m_needle[m - 1];
        const QChar* chars = haystack.data();
        for (qsizetype at = from; at + m <= haystack.size();) {
            const QChar c = chars[at + m - 1];
            if (c == last && std::equal(m_needle.begin(), m_needle.end() - 1, chars + at))
                return at;
            // The character under the window's end picks the shift, which is at least 1, so the
            // loop ends.
            at += m_shift[c.unicode() & 0xFF];
        }
        return -1;
    }

  private:
    QStringView m_needle;
    std::array<qsizetype, 256> m_shift;
};

} // namespace

PwadMatcher::PwadMatcher(const PwadItems& items) {
    for (const PwadItems::Segment& segment : items.segments()) {
        Folded f;
        f.dir = foldCase(segment.dir) + QLatin1Char('/');
        f.first = int(segment.first);
        const qsizetype count = segment.names.size();
        const QStringView text = segment.names.text();
        f.names.resize(text.size() + count);
        f.ends.reserve(std::size_t(count));
        QChar* out = f.names.data();
        qsizetype start = 0;
        for (qsizetype i = 0; i < count; ++i) {
            const qsizetype end = segment.names.endOf(i);
            out = std::transform(text.begin() + start, text.begin() + end, out, folded);
            // Taken before the separator is written, so it is the separator's own index: "a.wad"
            // and "bc.wad" end at 5 and 12, though at 5 and 11 in the source text.
            f.ends.push_back(std::uint32_t(out - f.names.constData()));
            *out++ = kSeparator;
            start = end;
        }
        m_segments.push_back(std::move(f));
    }
}

std::vector<int> PwadMatcher::rowsContaining(QStringView text) const {
    const QString needle = foldCase(text);
    std::vector<int> rows;
    for (const Folded& segment : m_segments)
        addMatches(segment, needle, rows);
    return rows;
}

void PwadMatcher::addMatches(const Folded& segment, QStringView needle,
                             std::vector<int>& rows) const {
    const int count = int(segment.ends.size());
    // Empty text is contained here too, so Search never gets an empty needle.
    if (segment.dir.contains(needle)) {
        for (int i = 0; i < count; ++i)
            rows.push_back(segment.first + i);
        return;
    }
    if (needle.contains(kSeparator))
        return;
    // Within a name, which never holds a "/".
    std::vector<int> inName;
    const QStringView names(segment.names);
    int i = 0;
    if (!needle.contains(QLatin1Char('/'))) {
        const Search search(needle);
        for (qsizetype hit = search.in(names, 0); hit >= 0;) {
            // Hits ascend, so i only moves forward to the name that holds the hit.
            while (segment.ends[std::size_t(i)] <= hit)
                ++i;
            inName.push_back(segment.first + i);
            // Going on behind this name's separator gives one row to a name with several hits.
            hit = search.in(names, segment.ends[std::size_t(i)] + 1);
            ++i;
        }
    }
    // Across the "/": the folder's path ends with the text's beginning, a name starts with
    // the rest.
    std::vector<QStringView> rests;
    // With the folder "wads/doom/" and the text "m/e1", "m/" ends the folder and "e1" is left for
    // the start of a name. Several beginnings can fit, so all are kept.
    for (qsizetype k = 1; k < needle.size(); ++k) {
        if (QStringView(segment.dir).endsWith(needle.first(k)))
            rests.push_back(needle.sliced(k));
    }
    // A fitting beginning ends with the folder's closing "/", so a text without "/" is finished
    // here.
    if (rests.empty()) {
        rows.insert(rows.end(), inName.begin(), inName.end());
        return;
    }
    std::vector<int> across;
    qsizetype start = 0;
    const QChar* chars = names.data();
    for (i = 0; i < count; ++i) {
        const qsizetype end = segment.ends[std::size_t(i)];
        const QChar* name = chars + start;
        if (std::any_of(rests.begin(), rests.end(), [&](QStringView rest) {
                return end - start >= rest.size() && name[0] == rest[0] &&
                       std::equal(rest.begin(), rest.end(), name);
            }))
            across.push_back(segment.first + i);
        start = end + 1;
    }
    std::set_union(inName.begin(), inName.end(), across.begin(), across.end(),
                   std::back_inserter(rows));
}
