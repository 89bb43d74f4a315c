/*
 * Walks the sent commands with one index, m_at, which stays between 0 and m_entries.size(); add()
 * puts it back at the end.
 */
#include "server/commandhistory.h"

void CommandHistory::add(const QString& command) {
    if (!command.isEmpty() && (m_entries.isEmpty() || m_entries.last() != command)) {
        m_entries.append(command);
        if (m_entries.size() > kKept)
            m_entries.removeFirst();
    }
    m_at = m_entries.size();
    m_draft.clear();
}

QString CommandHistory::older(const QString& current) {
    if (m_at == 0)
        return current;
    if (m_at == m_entries.size())
        m_draft = current;
    return m_entries.at(--m_at);
}

QString CommandHistory::newer(const QString& current) {
    if (m_at == m_entries.size())
        return current;
    // With two entries and m_at at 1, the step reaches 2 and returns the draft.
    return ++m_at == m_entries.size() ? m_draft : m_entries.at(m_at);
}
