#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

// The WAD names of one directory in their order, all in one UTF-16 buffer: a folder of
// 20,000 WADs costs a few allocations, not one per name. Copies share the names.
class WadNames {
  public:
    WadNames() = default;
    // `names` in the order given.
    explicit WadNames(const QStringList& names);

    qsizetype size() const { return m_data ? qsizetype(m_data->ends.size()) : 0; }
    bool isEmpty() const { return size() == 0; }
    QStringView at(qsizetype i) const;
    // Every name end to end, name i ending at endOf(i).
    QStringView text() const { return m_data ? QStringView(m_data->chars) : QStringView(); }
    qsizetype endOf(qsizetype i) const { return m_data->ends[std::size_t(i)]; }
    QStringList toStringList() const;

    // Equal names in the same order; names shared by copies compare at once.
    friend bool operator==(const WadNames& a, const WadNames& b);

    class const_iterator {
      public:
        const_iterator(const WadNames& names, qsizetype i) : m_names(&names), m_i(i) {}
        QStringView operator*() const { return m_names->at(m_i); }
        const_iterator& operator++() {
            ++m_i;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return m_i == other.m_i; }

      private:
        const WadNames* m_names;
        qsizetype m_i;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, size()}; }

    // Builds names from file names in the system's encoding, each decoded as QFile::decodeName
    // decodes it, straight into the shared buffer.
    class Builder {
      public:
        // Room for `count` names of `bytes` bytes in all; more may follow.
        Builder(qsizetype count, qsizetype bytes);
        void append(QByteArrayView native);
        WadNames take();

      private:
        QString m_chars;
        std::vector<std::uint32_t> m_ends;
        qsizetype m_used = 0;
        QStringDecoder m_decoder;
    };

  private:
    struct Data {
        QString chars;
        std::vector<std::uint32_t> ends; // where each name ends in `chars`
    };
    std::shared_ptr<const Data> m_data;
};
