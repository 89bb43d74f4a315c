#pragma once

#include "wads/wadnames.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The names of a directory as read, in one buffer: a folder of WADs costs no allocation per
// entry until the sorted names are decoded.
class NativeNames {
  public:
    void add(std::string_view name);
    // Forgets the names and keeps the room they took.
    void clear();

    // The names decoded as QFile::decodeName decodes them, in the order a Windows folder
    // listing shows: a to z fold, and names equal but for case keep their code order. Other
    // characters compare by code point, since UTF-8 keeps code point order.
    WadNames sortedDecoded();

  private:
    struct Span {
        std::uint32_t offset;
        std::uint32_t size;
        std::uint64_t key;  // bytes 0 to 7, upper-cased
        std::uint64_t next; // bytes 8 to 15
    };

    std::string_view view(const Span& span) const;
    bool less(const Span& a, const Span& b) const;
    void sort();

    std::string m_bytes;
    std::vector<Span> m_spans;
    std::vector<Span> m_sorting;
};
