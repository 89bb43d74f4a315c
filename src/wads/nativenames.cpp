#include "wads/nativenames.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

unsigned char asciiUpperByte(unsigned char c) {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

// Eight bytes of `name` from `from` upper-cased, most significant first; past the end, zero
// bytes, which sort first, as a shorter name does.
std::uint64_t keyAt(std::string_view name, std::size_t from) {
    std::uint64_t key = 0;
    for (std::size_t i = from; i < from + 8; ++i) {
        key <<= 8;
        if (i < name.size())
            key |= asciiUpperByte(static_cast<unsigned char>(name[i]));
    }
    return key;
}

} // namespace

void NativeNames::add(std::string_view name) {
    // The first sixteen bytes as two integers: most names differ there, so most comparisons
    // are integer comparisons, also among names that share their first eight bytes (a
    // folder of "map00001.wad" to "map99999.wad").
    const Span span{static_cast<std::uint32_t>(m_bytes.size()),
                    static_cast<std::uint32_t>(name.size()), keyAt(name, 0), keyAt(name, 8)};
    m_bytes.append(name);
    m_spans.push_back(span);
}

void NativeNames::clear() {
    m_bytes.clear();
    m_spans.clear();
}

WadNames NativeNames::sortedDecoded() {
    sort();
    WadNames::Builder names(qsizetype(m_spans.size()), qsizetype(m_bytes.size()));
    for (const Span& span : m_spans) {
        const std::string_view name = view(span);
        names.append(QByteArrayView(name.data(), qsizetype(name.size())));
    }
    return names.take();
}

std::string_view NativeNames::view(const Span& span) const {
    return std::string_view(m_bytes).substr(span.offset, span.size);
}

bool NativeNames::less(const Span& a, const Span& b) const {
    if (a.key != b.key)
        return a.key < b.key;
    if (a.next != b.next)
        return a.next < b.next;
    const std::string_view x = view(a);
    const std::string_view y = view(b);
    const std::size_t common = std::min(x.size(), y.size());
    for (std::size_t i = 16; i < common; ++i) {
        const unsigned char p = asciiUpperByte(static_cast<unsigned char>(x[i]));
        const unsigned char q = asciiUpperByte(static_cast<unsigned char>(y[i]));
        if (p != q)
            return p < q;
    }
    if (x.size() != y.size())
        return x.size() < y.size();
    return x < y;
}

// A stable radix sort on the keys, a byte at a time from the last, then each run of equal
// keys by the whole names: for a folder of thousands of WADs this is several times faster
// than comparison sorting. A byte that all keys share costs one counting pass.
void NativeNames::sort() {
    const std::size_t n = m_spans.size();
    m_sorting.resize(n);
    for (int shift = 0; shift < 64; shift += 8) {
        std::array<std::size_t, 256> starts{};
        for (const Span& span : m_spans)
            ++starts[(span.key >> shift) & 0xFF];
        if (std::find(starts.begin(), starts.end(), n) != starts.end())
            continue;
        std::size_t next = 0;
        for (std::size_t& start : starts)
            next += std::exchange(start, next);
        for (const Span& span : m_spans)
            m_sorting[starts[(span.key >> shift) & 0xFF]++] = span;
        m_spans.swap(m_sorting);
    }
    const auto lessThan = [this](const Span& a, const Span& b) { return less(a, b); };
    for (auto run = m_spans.begin(); run != m_spans.end();) {
        const auto end = std::find_if(run + 1, m_spans.end(),
                                      [key = run->key](const Span& s) { return s.key != key; });
        if (end - run > 1)
            std::sort(run, end, lessThan);
        run = end;
    }
}
