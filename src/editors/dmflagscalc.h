#pragma once

#include "editors/dmflags.h"

#include <QList>

struct ServerSettings;

// What the DMFLAGS calculator edits: which of the two flag fields, the values last taken
// from them or written back, and the number shown while the calculator is open.
class DMFlagsCalc {
  public:
    explicit DMFlagsCalc(ServerSettings& settings);

    // Takes the number of `edtDMFlags` (or `edtDMFlags2`) and shows it. A field that is no
    // whole number throws ConvertError; the field being edited is still switched.
    void begin(bool flags2);
    bool editingFlags2() const { return m_editingFlags2; }
    std::span<const DMFlag> group() const { return dmflags::group(m_editingFlags2); }
    // The boxes of the edited group that the value taken ticks.
    QList<bool> ticks() const;
    qint64 shown() const { return m_shown; }
    // A box of the group clicked by the user.
    void click(int bitValue, bool nowTicked);
    // Writes the shown number back into the field edited.
    void finish();

  private:
    qint64& stored() { return m_editingFlags2 ? m_dmFlags2Value : m_dmFlagsValue; }
    qint64 stored() const { return m_editingFlags2 ? m_dmFlags2Value : m_dmFlagsValue; }

    ServerSettings& m_settings;
    bool m_editingFlags2 = false;
    qint64 m_dmFlagsValue = 0;
    qint64 m_dmFlags2Value = 0;
    qint64 m_shown = 0;
};
