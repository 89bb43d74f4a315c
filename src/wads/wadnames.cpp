#include "wads/wadnames.h"

#include <algorithm>

WadNames::WadNames(const QStringList& names) {
    if (names.isEmpty())
        return;
    auto data = std::make_shared<Data>();
    data->ends.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        data->chars.append(name);
        data->ends.push_back(std::uint32_t(data->chars.size()));
    }
    m_data = std::move(data);
}

QStringView WadNames::at(qsizetype i) const {
    const std::uint32_t start = i == 0 ? 0 : m_data->ends[std::size_t(i - 1)];
    return QStringView(m_data->chars).sliced(start, m_data->ends[std::size_t(i)] - start);
}

QStringList WadNames::toStringList() const {
    QStringList list;
    list.reserve(size());
    for (const QStringView name : *this)
        list.append(name.toString());
    return list;
}

bool operator==(const WadNames& a, const WadNames& b) {
    if (a.m_data == b.m_data || (a.isEmpty() && b.isEmpty()))
        return true;
    return a.size() == b.size() && a.m_data->ends == b.m_data->ends &&
           a.m_data->chars == b.m_data->chars;
}

// Stateless: each name decodes on its own, a sequence cut at a name's end gives replacement
// characters, and a byte order mark at a name's start is dropped, all as decodeName does.
WadNames::Builder::Builder(qsizetype count, qsizetype bytes)
    : m_chars(bytes, Qt::Uninitialized),
      m_decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless) {
    m_ends.reserve(std::size_t(count));
}

void WadNames::Builder::append(QByteArrayView native) {
    const qsizetype room = m_decoder.requiredSpace(native.size());
    if (m_used + room > m_chars.size())
        m_chars.resize(std::max(m_used + room, 2 * m_chars.size()));
    QChar* const start = m_chars.data() + m_used;
    // Most names are plain ASCII, which decodes byte for byte; the decoder's own call costs
    // more than such a name's copy.
    unsigned char high = 0;
    for (const char c : native)
        high |= static_cast<unsigned char>(c);
    if (high < 0x80) {
        std::transform(native.begin(), native.end(), start,
                       [](char c) { return QChar(static_cast<unsigned char>(c)); });
        m_used += native.size();
    } else {
        m_used += m_decoder.appendToBuffer(start, native) - start;
    }
    m_ends.push_back(std::uint32_t(m_used));
}

WadNames WadNames::Builder::take() {
    WadNames names;
    if (m_ends.empty())
        return names;
    m_chars.truncate(m_used);
    names.m_data = std::make_shared<const Data>(Data{std::move(m_chars), std::move(m_ends)});
    m_chars.clear();
    m_ends.clear();
    m_used = 0;
    return names;
}
