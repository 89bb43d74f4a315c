#pragma once

#include "editors/dmflags.h"

#include <QList>
#include <QString>

#include <array>

class ServerDialect;
struct ServerSettings;

// What the DMFLAGS calculator edits: the pages of the server version, the value of each
// flags field last taken or written back, and the numbers shown while it is open.
class DMFlagsCalc {
  public:
    explicit DMFlagsCalc(ServerSettings& settings);

    // Takes the number of the field of `word` (1 to 3, a word the dialect has) and shows its
    // page of the dialect, and those of the pages shown beside it. When the field of `word`
    // is no whole number it throws ConvertError, the word edited already switched; another
    // page whose field is no number is left out (unavailable()).
    void begin(int word, const ServerDialect& dialect);
    // The word of the page shown.
    int editedWord() const { return m_word; }
    // The page shown; begin() must have found it.
    const dmflags::Page& page() const;
    // Shows another page taken by begin().
    void show(int word);
    // Whether begin() took the field of `word`, so that its page shows the number and
    // finish() writes it back.
    bool taken(int word) const;
    // Why the page of `word` cannot be edited now; empty when it can.
    QString unavailable(int word) const { return m_unavailable[slot(word)]; }
    // The boxes of `word`'s page that its value taken ticks; the shown page by default.
    QList<bool> ticks(int word = 0) const;
    qint64 shown() const { return m_shown[slot(m_word)]; }
    // A box of the shown page clicked by the user.
    void click(int bitValue, bool nowTicked);
    // Writes the shown number of every page taken back into its field: the one opened at,
    // and the others shown beside it.
    void finish();

  private:
    static std::size_t slot(int word) { return static_cast<std::size_t>(word - 1); }

    ServerSettings& m_settings;
    QList<dmflags::Page> m_pages;
    int m_word = 1;  // the page shown
    int m_begun = 1; // the page begin() opened at
    // Per word: the value last taken or written back, the number shown, and why it is out.
    std::array<qint64, 3> m_stored{};
    std::array<qint64, 3> m_shown{};
    std::array<QString, 3> m_unavailable;
};
