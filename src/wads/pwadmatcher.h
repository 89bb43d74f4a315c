#pragma once

#include "wads/pwaditems.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

// Finds the PWAD items whose path contains a text, ignoring case as a case-insensitive
// QString::contains does, without making any item's path: the names are case-folded once
// into one buffer, and each search runs over that buffer.
class PwadMatcher {
  public:
    explicit PwadMatcher(const PwadItems& items);

    // The rows, in order, of the items whose path contains `text`.
    std::vector<int> rowsContaining(QStringView text) const;

  private:
    struct Folded {
        QString dir;                     // folded, with the "/" that joins a name to it
        QString names;                   // folded names, each followed by a separator
        std::vector<std::uint32_t> ends; // where each name ends in `names`
        int first = 0;                   // the row of its first name
    };
    void addMatches(const Folded& segment, QStringView needle, std::vector<int>& rows) const;

    std::vector<Folded> m_segments;
};
