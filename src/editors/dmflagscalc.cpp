/*
 * Holds two numbers per flags word while the calculator is open: the one read from the settings
 * and the one shown. begin() loads both from the text fields, click() changes only the shown one,
 * and finish() turns it back into text and makes it the stored one. begin() has to come first,
 * because page() dereferences its search result unchecked.
 */
#include "editors/dmflagscalc.h"

#include "platform/convert.h"
#include "platform/errors.h"
#include "settings/serversettings.h"

#include <algorithm>

DMFlagsCalc::DMFlagsCalc(ServerSettings& settings) : m_settings(settings) {}

void DMFlagsCalc::begin(int word, const ServerDialect& dialect) {
    m_word = word;
    m_begun = word;
    m_pages = dmflags::pages(dialect);
    Q_ASSERT(std::any_of(m_pages.cbegin(), m_pages.cend(),
                         [word](const dmflags::Page& p) { return p.word == word; }));
    // Cleared before any conversion, so a message from an earlier opening does not keep a page out
    // of this one.
    m_unavailable.fill(QString());
    // The page asked for first: its field decides whether the window opens at all.
    m_stored[slot(word)] = convert::strToInt(m_settings.*dmflags::field(word));
    m_shown[slot(word)] = m_stored[slot(word)];
    for (const dmflags::Page& page : m_pages) {
        if (page.word == word || page.alone)
            continue;
        try {
            m_stored[slot(page.word)] = convert::strToInt(m_settings.*dmflags::field(page.word));
            m_shown[slot(page.word)] = m_stored[slot(page.word)];
        } catch (const ConvertError& error) {
            m_unavailable[slot(page.word)] = error.message();
        }
    }
}

const dmflags::Page& DMFlagsCalc::page() const {
    return *std::find_if(m_pages.cbegin(), m_pages.cend(),
                         [this](const dmflags::Page& p) { return p.word == m_word; });
}

void DMFlagsCalc::show(int word) {
    m_word = word;
}

// Works from the stored number, so clicks do not alter the result until finish() has run. A word
// without a page gives an empty list.
QList<bool> DMFlagsCalc::ticks(int word) const {
    const int shownWord = word == 0 ? m_word : word;
    for (const dmflags::Page& p : m_pages) {
        if (p.word == shownWord)
            return dmflags::ticks(p, m_stored[slot(shownWord)]);
    }
    return {};
}

bool DMFlagsCalc::taken(int word) const {
    return std::any_of(m_pages.cbegin(), m_pages.cend(), [this, word](const dmflags::Page& p) {
        return p.word == word &&
               (word == m_begun || (!p.alone && m_unavailable[slot(word)].isEmpty()));
    });
}

void DMFlagsCalc::click(int bitValue, bool nowTicked) {
    m_shown[slot(m_word)] = dmflags::click(shown(), bitValue, nowTicked);
}

void DMFlagsCalc::finish() {
    for (const dmflags::Page& page : m_pages) {
        const std::size_t at = slot(page.word);
        // A skipped field keeps its text as it was, even when that is not a number.
        if (!taken(page.word))
            continue;
        m_settings.*dmflags::field(page.word) = QString::number(m_shown[at]);
        m_stored[at] = m_shown[at];
    }
}
