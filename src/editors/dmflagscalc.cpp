/*
 * Carries one number from a settings field through the clicks and back into the same field as
 * decimal text.
 */
#include "editors/dmflagscalc.h"

#include "platform/convert.h"
#include "settings/serversettings.h"

DMFlagsCalc::DMFlagsCalc(ServerSettings& settings) : m_settings(settings) {}

void DMFlagsCalc::begin(bool flags2) {
    // stored() picks its variable by this flag, so the flag must be set before the number is
    // assigned.
    m_editingFlags2 = flags2;
    stored() = convert::strToInt(flags2 ? m_settings.edtDMFlags2 : m_settings.edtDMFlags);
    m_shown = stored();
}

QList<bool> DMFlagsCalc::ticks() const {
    return dmflags::ticks(group(), stored());
}

void DMFlagsCalc::click(int bitValue, bool nowTicked) {
    m_shown = dmflags::click(m_shown, bitValue, nowTicked);
}

void DMFlagsCalc::finish() {
    (m_editingFlags2 ? m_settings.edtDMFlags2 : m_settings.edtDMFlags) = QString::number(m_shown);
    stored() = m_shown;
}
